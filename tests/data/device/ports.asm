; Ports: an output pin reads its latch, also when the latch was written while the pin was
; an input; PORTA and PORTE made digital through ADCON1. Inputs are left out: gpsim and the
; board differ on what drives them.
; oracle-cycles: 30 200
        include "oracle.inc"
        org     0
        movlw   0xA5
        movwf   PORTB           ; the latch takes it while the pins are inputs
        movwf   PORTC
        movwf   PORTD
        bsf     STATUS,RP0
        movlw   0x06
        movwf   ADCON1
        clrf    TRISB
        clrf    TRISC
        clrf    TRISD
        movlw   0x10            ; RA4 is open drain: left as input
        movwf   TRISA
        clrf    TRISE
        bcf     STATUS,RP0
        movlw   0x0F
        movwf   PORTA
        movlw   0x05
        movwf   PORTE
        movf    PORTA,w
        movwf   0x20
        movf    PORTB,w
        movwf   0x21
        movf    PORTC,w
        movwf   0x22
        movf    PORTD,w
        movwf   0x23
        movf    PORTE,w
        movwf   0x24
        bsf     PORTB,7
        bcf     PORTB,0
        comf    PORTD,f
        movf    PORTB,w
        movwf   0x25
        goto    $
        end

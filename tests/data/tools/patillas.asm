; For the pins: copies PORTA to PORTB all the time and counts on PORTD, one step every
; 2 × 256 × 256 turns of the copy (about a tenth of a second at 20 MHz).
; gpasm -a inhx8m patillas.asm
        processor 16f877
STATUS  equ     0x03
PORTA   equ     0x05
PORTB   equ     0x06
PORTD   equ     0x08
TRISA   equ     0x85
TRISB   equ     0x86
TRISD   equ     0x88
ADCON1  equ     0x9F
RP0     equ     5
FINO    equ     0x20
MEDIO   equ     0x21
GRUESO  equ     0x22

        org     0x0004
        bsf     STATUS, RP0
        movlw   0x06            ; PORTA digital
        movwf   ADCON1 & 0x7F
        movlw   0x3F
        movwf   TRISA & 0x7F
        clrf    TRISB & 0x7F
        clrf    TRISD & 0x7F
        bcf     STATUS, RP0
        clrf    PORTD
paso    movlw   2
        movwf   GRUESO
copia   movf    PORTA, W
        movwf   PORTB
        decfsz  FINO, F
        goto    copia
        decfsz  MEDIO, F
        goto    copia
        decfsz  GRUESO, F
        goto    copia
        incf    PORTD, F
        goto    paso
        end

; Timer 1 on the instruction clock with each prescaler: TMR1L and TMR1H sampled every eight
; cycles, then TMR1 written to 0xFFF0 (the prescaler cleared) and TMR1IF at the overflow,
; counted in polls; T1CON written again on the way (the count goes on).
; oracle-cycles: 50 200 600 1500 4000
; oracle-define: T1=0x01 T1=0x11 T1=0x21 T1=0x31
        include "oracle.inc"
        org     0
        movlw   T1
        movwf   T1CON
        movlw   0x20
        movwf   FSR
loop    movf    TMR1L,w
        movwf   INDF
        incf    FSR,f
        movf    TMR1H,w
        movwf   INDF
        incf    FSR,f
        btfss   FSR,6
        goto    loop
        bcf     PIR1,TMR1IF
        movlw   0xFF
        movwf   TMR1H
        movlw   0xF0
        movwf   TMR1L
        movf    TMR1L,w
        movwf   0x40
        movlw   T1
        movwf   T1CON
        clrf    0x41
wait    incf    0x41,f
        btfss   PIR1,TMR1IF
        goto    wait
        movf    TMR1L,w
        movwf   0x42
        movf    TMR1H,w
        movwf   0x43
        goto    $
        end

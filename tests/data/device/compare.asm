; CCP1 in compare mode on Timer 1: the special event trigger (CCPR1 = 0x0040) sets CCP1IF and
; brings TMR1 back to 0, over and over; then CCP2 with a software interrupt at 0x0030, which
; leaves TMR1 counting on. The matches are counted in polls.
; oracle-cycles: 60 300 1000 2500
        include "oracle.inc"
        org     0
        clrf    CCPR1H
        movlw   0x40
        movwf   CCPR1L
        movlw   0x0B
        movwf   CCP1CON
        movlw   0x01
        movwf   T1CON
        clrf    0x20
wait    incf    0x20,f
        btfss   PIR1,CCP1IF
        goto    wait
        movf    TMR1L,w
        movwf   0x21
        bcf     PIR1,CCP1IF
        clrf    0x22
wait1   incf    0x22,f
        btfss   PIR1,CCP1IF
        goto    wait1
        movf    TMR1L,w
        movwf   0x23
        clrf    CCP1CON
        clrf    CCPR2H
        movlw   0x30
        movwf   CCPR2L
        clrf    TMR1L
        movlw   0x0A
        movwf   CCP2CON
        clrf    0x24
wait2   incf    0x24,f
        btfss   PIR2,CCP2IF
        goto    wait2
        movf    TMR1L,w
        movwf   0x25
        movf    TMR1H,w
        movwf   0x26
        goto    $
        end

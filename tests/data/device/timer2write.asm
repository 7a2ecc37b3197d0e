; Writes to Timer 2 while it counts, PR2 = 9: T2CON written again (the prescaler and the
; postscaler cleared, TMR2 kept), then TMR2 written above PR2 (it counts on to 0xFF and rolls
; over to 0 with no match, then matches PR2 as ever).
; oracle-cycles: 30 80 200 400
; oracle-define: T2=0x04 T2=0x05
        include "oracle.inc"
        org     0
        bsf     STATUS,RP0
        movlw   9
        movwf   PR2
        bcf     STATUS,RP0
        movlw   T2
        movwf   T2CON
        movlw   5
        movwf   0x20
delay   decfsz  0x20,f
        goto    delay
        movlw   T2
        movwf   T2CON
        movf    TMR2,w
        movwf   0x21
        nop
        nop
        movf    TMR2,w
        movwf   0x22
        bcf     PIR1,TMR2IF
        movlw   0xFD
        movwf   TMR2
        movf    TMR2,w
        movwf   0x23
        nop
        nop
        nop
        nop
        movf    TMR2,w
        movwf   0x24
        movf    PIR1,w
        movwf   0x25
        clrf    0x26
wait    incf    0x26,f
        btfss   PIR1,TMR2IF
        goto    wait
        movf    TMR2,w
        movwf   0x27
        goto    $
        end

; Timer 2 with each prescaler and a postscaler, PR2 = 9: TMR2 sampled every six cycles, then
; TMR2IF from the postscaler, counted in polls.
; oracle-cycles: 40 150 400 1200 3000 9000
; oracle-define: T2=0x04 T2=0x05 T2=0x06 T2=0x1C T2=0x7D
        include "oracle.inc"
        org     0
        bsf     STATUS,RP0
        movlw   9
        movwf   PR2
        bcf     STATUS,RP0
        movlw   T2
        movwf   T2CON
        movlw   0x20
        movwf   FSR
loop    movf    TMR2,w
        movwf   INDF
        incf    FSR,f
        btfss   FSR,6
        goto    loop
        ; Wait for TMR2IF, counting the polls in 0x41.
        bcf     PIR1,TMR2IF
        clrf    0x41
wait    incf    0x41,f
        btfss   PIR1,TMR2IF
        goto    wait
        movf    TMR2,w
        movwf   0x42
        goto    $
        end

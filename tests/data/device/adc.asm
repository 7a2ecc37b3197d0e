; The A/D converter with nothing on its inputs (0 V): each conversion clock, GO/DONE polled
; until it clears (the polls counted from 0x30 on), ADIF, both justifications of the result.
; oracle-cycles: 30 120 400 1500 4000
; oracle-define: AD=0x01 AD=0x41 AD=0x81
        include "oracle.inc"
        org     0
        bsf     STATUS,RP0
        movlw   0x80
        movwf   ADCON1
        bcf     STATUS,RP0
        movlw   AD
        movwf   ADCON0
        movlw   0x30
        movwf   FSR
next    clrf    INDF
        bsf     ADCON0,GO
poll    incf    INDF,f
        btfsc   ADCON0,GO
        goto    poll
        movf    ADRESH,w
        movwf   0x40
        movf    PIR1,w
        movwf   0x41
        bcf     PIR1,ADIF
        incf    FSR,f
        btfss   FSR,3
        goto    next
        goto    $
        end

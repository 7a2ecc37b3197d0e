; The data EEPROM: a write through the 0x55/0xAA sequence, EEIF at its end, a read back,
; and a read of program memory through EEPGD.
; oracle-cycles: 20 60 200000 400000
        include "oracle.inc"
        org     0
        ; A sequenced write of 0xA5 to 0x10.
        bsf     STATUS,RP1
        movlw   0x10
        movwf   EEADR
        movlw   0xA5
        movwf   EEDATA
        bsf     STATUS,RP0
        bcf     EECON1,EEPGD
        bsf     EECON1,WREN
        movlw   0x55
        movwf   EECON2
        movlw   0xAA
        movwf   EECON2
        bsf     EECON1,WR
        bcf     EECON1,WREN
wait1   btfsc   EECON1,WR
        goto    wait1
        bcf     STATUS,RP0
        bcf     STATUS,RP1
        movf    PIR2,w
        movwf   0x20            ; EEIF set
        bcf     PIR2,EEIF
        ; Read back 0x10 and 0x11.
        bcf     STATUS,RP0
        bsf     STATUS,RP1
        movlw   0x10
        movwf   EEADR
        bsf     STATUS,RP0
        bsf     EECON1,RD
        bcf     STATUS,RP0
        movf    EEDATA,w
        movwf   0x20            ; 0x120
        incf    EEADR,f
        bsf     STATUS,RP0
        bsf     EECON1,RD
        bcf     STATUS,RP0
        movf    EEDATA,w
        movwf   0x21            ; 0x121
        ; Program memory at 0x0001 through EEPGD.
        movlw   0x01
        movwf   EEADR
        clrf    EEADRH
        bsf     STATUS,RP0
        bsf     EECON1,EEPGD
        bsf     EECON1,RD
        nop
        nop
        bcf     EECON1,EEPGD
        bcf     STATUS,RP0
        movf    EEDATA,w
        movwf   0x22            ; 0x122
        movf    EEDATH,w
        movwf   0x23            ; 0x123
        bcf     STATUS,RP1
        goto    $
        end

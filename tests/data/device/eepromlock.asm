; Writes of the data EEPROM that must do nothing: WR set without the 0x55/0xAA sequence, and
; the sequence without WREN; then a read of the cell shows it untouched.
; oracle-cycles: 20 60 200000
        include "oracle.inc"
        org     0
        ; WR set with WREN but without the sequence.
        bsf     STATUS,RP1
        movlw   0x11
        movwf   EEADR
        movlw   0x3C
        movwf   EEDATA
        bsf     STATUS,RP0
        bsf     EECON1,WREN
        bsf     EECON1,WR
        movf    EECON1,w
        movwf   0x21            ; 0x1A1
        bcf     EECON1,WREN
        ; The sequence without WREN.
        movlw   0x55
        movwf   EECON2
        movlw   0xAA
        movwf   EECON2
        bsf     EECON1,WR
        movf    EECON1,w
        movwf   0x22            ; 0x1A2
        ; Read back 0x11 (EEADR still holds it).
        bsf     EECON1,RD
        bcf     STATUS,RP0
        movf    EEDATA,w
        movwf   0x20            ; 0x120
        bcf     STATUS,RP1
        goto    $
        end

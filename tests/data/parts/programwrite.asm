; Writes four program words, 0x1520 to 0x1523, from the address the test puts in
; EEADRH:EEADR, one word after another through EECON1/EECON2.
        list    p=16f877a
        errorlevel -302
        include <p16f877a.inc>
        __CONFIG _HS_OSC & _WDT_OFF & _LVP_OFF

cnt     equ     0x70

        org     0
        movlw   0x20                    ; 0x00
        movwf   cnt
        bsf     STATUS,RP1
        bcf     STATUS,RP0
loop                                    ; 0x04, bank 2
        movf    cnt,w
        movwf   EEDATA
        movlw   0x15
        movwf   EEDATH
        bsf     STATUS,RP0              ; bank 3
        bsf     EECON1,EEPGD
        bsf     EECON1,WREN
        movlw   0x55
        movwf   EECON2
        movlw   0xAA
        movwf   EECON2
        bsf     EECON1,WR
        nop                             ; not executed: the write takes them
        nop
        bcf     EECON1,WREN
        bcf     STATUS,RP0              ; bank 2
written                                 ; 0x14: one more word written
        incf    EEADR,f
        incf    cnt,f
        movf    cnt,w
        xorlw   0x24
        btfss   STATUS,Z
        goto    loop
done                                    ; 0x1A
        goto    done
        end

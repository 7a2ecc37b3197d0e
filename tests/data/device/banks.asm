; Bank selection by RP1:RP0, the registers seen in every bank, the shared 0x70-0x7F,
; unimplemented locations and bits that read as 0.
; oracle-cycles: 80 300 1500
        include "oracle.inc"
        org     0
        ; A different value at offset 0x20 of each bank, and in the shared area from each bank.
        movlw   0x11
        movwf   0x20
        movwf   0x71
        bsf     STATUS,RP0
        movlw   0x22
        movwf   0x20            ; 0xA0
        movwf   0x72            ; 0xF2 = 0x72
        bsf     STATUS,RP1
        movlw   0x44
        movwf   0x20            ; 0x1A0
        movwf   0x74
        bcf     STATUS,RP0
        movlw   0x33
        movwf   0x20            ; 0x120
        movwf   0x73
        movlw   0x10
        movwf   0x10            ; 0x110, the first general purpose register of bank 2
        ; FSR, PCLATH and INTCON written from bank 2, read from every bank.
        movlw   0x5A
        movwf   FSR
        movlw   0x07
        movwf   PCLATH
        movlw   0x02            ; INTF only: no enable, nothing happens
        movwf   INTCON
        bcf     STATUS,RP1
        movf    FSR,w
        movwf   0x21
        movf    PCLATH,w
        movwf   0x22
        movf    INTCON,w
        movwf   0x23
        bsf     STATUS,RP0
        movf    0x20,w          ; 0xA0
        movwf   0x24            ; 0xA4
        movf    FSR,w
        movwf   0x25            ; 0xA5
        ; Unimplemented locations read 0 and ignore writes.
        movlw   0xFF
        movwf   0x0F            ; 0x8F
        movf    0x0F,w
        movwf   0x26            ; 0xA6
        bsf     STATUS,RP1
        movwf   0x05            ; 0x185
        movlw   0xFF
        movwf   0x07            ; 0x187
        movf    0x07,w
        movwf   0x27            ; 0x1A7
        bcf     STATUS,RP0
        movlw   0xFF
        movwf   0x05            ; 0x105
        movf    0x05,w
        movwf   0x28            ; 0x128
        bcf     STATUS,RP1
        ; PCLATH keeps only five bits.
        movlw   0xFF
        movwf   PCLATH
        movf    PCLATH,w
        movwf   0x29
        clrf    PCLATH
        clrf    INTCON
        ; STATUS written through every bank's mirror.
        movlw   0x60
        movwf   STATUS          ; RP1:RP0 = 3
        movlw   0x00
        movwf   0x03 ^ 0x80     ; STATUS from bank 3 is STATUS
        movf    STATUS,w
        movwf   0x2A
        goto    $
        end

; ANDWF, IORWF, XORWF, MOVF, CLRF, CLRW, COMF, SWAPF and the logical literals: Z only, C and DC kept.
; oracle-cycles: 150 2000
        include "oracle.inc"
        org     0
        LOGINIT 0x20
        OPF     andwf, 0xF0, 0x0F, 1
        OPF     andwf, 0x3C, 0x0F, 0
        OPF     iorwf, 0x00, 0x00, 1
        OPF     iorwf, 0x50, 0x05, 0
        OPF     xorwf, 0xAA, 0xAA, 1
        OPF     xorwf, 0xAA, 0x55, 0
        OPF     movf,  0x12, 0x00, 1
        OPF     movf,  0x00, 0x80, 0
        OPF     comf,  0x00, 0xFF, 1
        OPF     comf,  0x00, 0x5A, 0
        OPF     swapf, 0x00, 0x00, 1
        OPF     swapf, 0x00, 0xA5, 0
        movlw   0x44
        movwf   tf
        movlw   0x33
        clrf    tf
        LOGF
        movlw   0x12
        clrw
        LOG
        movlw   0x00
        iorlw   0x00
        LOG
        movlw   0x0F
        iorlw   0xF0
        LOG
        movlw   0x0F
        andlw   0xF0
        LOG
        movlw   0xFF
        andlw   0x81
        LOG
        movlw   0x3C
        xorlw   0x3C
        LOG
        movlw   0x3C
        xorlw   0xC3
        LOG
        movlw   0x99
        movwf   tf
        movwf   0x7A            ; MOVWF and MOVLW leave every flag
        LOG
        goto    $
        end

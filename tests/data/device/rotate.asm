; RLF and RRF through carry, INCF/DECF at the wrap, INCFSZ/DECFSZ with and without the skip.
; oracle-cycles: 100 400 2000
        include "oracle.inc"
        org     0
        LOGINIT 0x20
        OPF     rlf, 0x00, 0x80, 0
        OPF     rlf, 0x00, 0x01, 1
        OPF     rlf, 0x00, 0x00, 0
        OPF     rrf, 0x00, 0x01, 0
        OPF     rrf, 0x00, 0x80, 1
        OPF     rrf, 0x00, 0x00, 1
        OPF     incf, 0x00, 0xFF, 1
        OPF     incf, 0x00, 0x7F, 0
        OPF     decf, 0x00, 0x01, 1
        OPF     decf, 0x00, 0x00, 0
        ; The skips: a counter in 0x70 counts the instructions that were not skipped.
        clrf    0x70
        movlw   0xFF
        movwf   tf
        incfsz  tf,f
        incf    0x70,f
        incfsz  tf,f
        incf    0x70,f
        movlw   0x02
        movwf   tf
        decfsz  tf,f
        incf    0x70,f
        decfsz  tf,f
        incf    0x70,f
        decfsz  tf,w
        incf    0x70,f
        incfsz  tf,w
        incf    0x70,f
        LOG
        ; A loop counted down by DECFSZ: 3 cycles a turn, 2 on the last one.
        movlw   0x20
        movwf   0x71
dly     decfsz  0x71,f
        goto    dly
        incf    0x72,f
        goto    $
        end

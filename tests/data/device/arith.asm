; ADDWF, SUBWF, ADDLW, SUBLW: carry, digit carry and zero at every boundary.
; oracle-cycles: 150 600 3000
        include "oracle.inc"
        org     0
        LOGINIT 0x20
        OPF     addwf, 0x00, 0x00, 0
        OPF     addwf, 0x01, 0xFF, 0
        OPF     addwf, 0x0F, 0x01, 1
        OPF     addwf, 0x08, 0x08, 0
        OPF     addwf, 0x80, 0x80, 0
        OPF     addwf, 0x7F, 0x01, 0
        OPF     addwf, 0xF0, 0x20, 1
        OPF     subwf, 0x01, 0x00, 0
        OPF     subwf, 0x00, 0x00, 0
        OPF     subwf, 0x05, 0x03, 1
        OPF     subwf, 0x03, 0x05, 0
        OPF     subwf, 0x01, 0x10, 0
        OPF     subwf, 0x10, 0x0F, 1
        OPF     subwf, 0x80, 0x7F, 0
        OPF     subwf, 0xFF, 0xFF, 0
        LOGINIT 0xA0
        OPL     addlw, 0x00, 0x00, 1
        OPL     addlw, 0x01, 0xFF, 0
        OPL     addlw, 0x0F, 0x01, 0
        OPL     addlw, 0x88, 0x88, 0
        OPL     addlw, 0x7F, 0x81, 1
        OPL     sublw, 0x01, 0x00, 0
        OPL     sublw, 0x00, 0x00, 0
        OPL     sublw, 0x05, 0x03, 1
        OPL     sublw, 0x03, 0x05, 0
        OPL     sublw, 0x01, 0x10, 0
        OPL     sublw, 0x0F, 0x10, 1
        OPL     sublw, 0xFF, 0x00, 0
        OPL     sublw, 0x80, 0x80, 1
        goto    $
        end

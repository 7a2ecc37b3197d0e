; BCF, BSF, BTFSC and BTFSS on every bit, with and without the skip, and on STATUS itself.
; oracle-cycles: 60 250 1000
        include "oracle.inc"
        org     0
        clrf    0x20
        clrf    0x21
bit     set     0
        while bit < 8
        bsf     0x20,bit
        btfsc   0x20,bit
        incf    0x21,f
        btfss   0x20,bit
        incf    0x22,f
        bcf     0x20,bit
        btfsc   0x20,bit
        incf    0x23,f
        btfss   0x20,bit
        incf    0x24,f
        movf    0x20,w
        bsf     0x25,bit
        bcf     0x26,bit
bit     set     bit + 1
        endw
        bsf     0x26,7
        bsf     0x26,0
        bcf     0x25,3
        ; Bits of STATUS: C, DC and Z are writable, TO and PD are not.
        bsf     STATUS,C
        bsf     STATUS,DC
        bsf     STATUS,Z
        swapf   STATUS,w
        movwf   0x27
        bcf     STATUS,Z
        bcf     STATUS,NOT_TO
        bcf     STATUS,NOT_PD
        swapf   STATUS,w
        movwf   0x28
        movlw   0x00
        movwf   STATUS          ; MOVWF writes C, DC and Z as given
        swapf   STATUS,w
        movwf   0x29
        clrf    STATUS          ; CLRF sets Z over the cleared value
        swapf   STATUS,w
        movwf   0x2A
        goto    $
        end

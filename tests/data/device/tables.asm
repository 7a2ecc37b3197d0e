; Computed GOTO through PCL with PCLATH, RETLW tables across a 256-word boundary,
; GOTO and CALL into other pages through PCLATH<4:3>.
; oracle-cycles: 100 500 3000
        include "oracle.inc"
        org     0
        clrf    0x20
        clrf    0x21
idx     movf    0x21,w
        call    table
        addwf   0x20,f          ; the sum of the table's eight values
        incf    0x21,f
        movf    0x21,w
        xorlw   0x08
        btfss   STATUS,Z
        goto    idx
        ; Computed goto inside the same 256 words.
        clrf    PCLATH
        clrf    0x24
        movlw   2
        call    jump
        movlw   0
        call    jump
        ; Long calls to pages 1, 2 and 3.
        movlw   HIGH page1
        movwf   PCLATH
        call    page1
        movlw   HIGH page2
        movwf   PCLATH
        call    page2
        movlw   HIGH page3
        movwf   PCLATH
        goto    page3
back    clrf    PCLATH
        movf    PCLATH,w
        movwf   0x27
        goto    $

jump    addwf   PCL,f
        goto    j0
        goto    j1
        goto    j2
j0      incf    0x24,f
j1      incf    0x24,f
j2      incf    0x24,f
        return

        org     0x0F5
table   movwf   0x7A
        movlw   HIGH tbl
        movwf   PCLATH
        movf    0x7A,w
        addlw   LOW tbl
        btfsc   STATUS,C
        incf    PCLATH,f
        movwf   PCL
tbl     retlw   0x10            ; the table crosses 0x100: PCLATH carries the page
        retlw   0x21
        retlw   0x32
        retlw   0x43
        retlw   0x54
        retlw   0x65
        retlw   0x76
        retlw   0x87

        org     0x800
page1   incf    0x25,f
        return
        org     0x1000
page2   incf    0x26,f
        retlw   0x99
        org     0x1800
page3   movlw   0x3C
        movwf   0x28
        movlw   HIGH back
        movwf   PCLATH
        goto    back
        end

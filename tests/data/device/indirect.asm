; INDF through FSR and IRP: a fill of every bank's registers, a read back, INDF through FSR=0.
; oracle-cycles: 200 2000 9000
        include "oracle.inc"
        org     0
        ; Fill 0x20-0x6F of bank 0 and 0xA0-0xEF of bank 1 with their own addresses.
        movlw   0x20
        movwf   FSR
fill0    movf    FSR,w
        movwf   INDF
        incf    FSR,f
        movlw   0x70
        subwf   FSR,w
        btfss   STATUS,Z
        goto    fill0
        movlw   0xA0
        movwf   FSR
fill1   movf    FSR,w
        xorlw   0xFF
        movwf   INDF
        incf    FSR,f
        movlw   0xF0
        subwf   FSR,w
        btfss   STATUS,Z
        goto    fill1
        ; The general purpose registers of banks 2 and 3 through IRP.
        bsf     STATUS,IRP
        movlw   0x10
        movwf   FSR
fill2   swapf   FSR,w
        movwf   INDF
        incf    FSR,f
        movlw   0x70
        subwf   FSR,w
        btfss   STATUS,Z
        goto    fill2
        movlw   0x90
        movwf   FSR
fill3   comf    FSR,w
        movwf   INDF
        incf    FSR,f
        movlw   0xF0
        subwf   FSR,w
        btfss   STATUS,Z
        goto    fill3
        ; A sum of bank 2 read back through INDF into 0x70:0x71 (shared).
        clrf    0x70
        clrf    0x71
        movlw   0x10
        movwf   FSR
sum     movf    INDF,w
        addwf   0x70,f
        btfsc   STATUS,C
        incf    0x71,f
        incf    FSR,f
        movlw   0x70
        subwf   FSR,w
        btfss   STATUS,Z
        goto    sum
        bcf     STATUS,IRP
        ; INDF through FSR=0 reads 0 and a write to it does nothing.
        clrf    FSR
        movlw   0x55
        movwf   INDF
        movf    INDF,w
        movwf   0x72
        swapf   STATUS,w
        movwf   0x73
        ; INDF read through FSR pointing at STATUS, and written to bank 1's TRISA.
        movlw   STATUS
        movwf   FSR
        movf    INDF,w
        movwf   0x74
        movlw   0x85
        movwf   FSR
        movlw   0x0F
        movwf   INDF
        incf    INDF,f
        movf    INDF,w
        movwf   0x75
        goto    $
        end

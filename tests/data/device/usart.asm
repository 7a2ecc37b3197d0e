; The USART transmitting at 8 cycles a bit (SPBRG 1, BRGH): TXIF after each write to TXREG, the
; second byte waiting for the first's stop bit, then TRMT; the polls counted in 0x70-0x72, with
; and without nine bits.
; oracle-cycles: 20 60 120 200 400
; oracle-define: TXS=0x24 TXS=0x65
        include "oracle.inc"
        org     0
        bsf     STATUS,RP0
        movlw   1
        movwf   SPBRG
        movlw   TXS
        movwf   TXSTA
        bcf     STATUS,RP0
        movlw   0x80
        movwf   RCSTA
        movlw   0x55
        movwf   TXREG
        clrf    0x70
        clrf    0x71
        clrf    0x72
w1      incf    0x70,f
        btfss   PIR1,TXIF
        goto    w1
        movlw   0xF0
        movwf   TXREG
w2      incf    0x71,f
        btfss   PIR1,TXIF
        goto    w2
        bsf     STATUS,RP0
w3      incf    0x72,f
        btfss   TXSTA,TRMT
        goto    w3
        bcf     STATUS,RP0
        goto    $
        end

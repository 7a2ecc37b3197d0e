; A write to TMR0 holds it for two cycles and clears the prescaler; a read-modify-write
; of TMR0 is a write too. Prescaler 1:1 (PSV 8) and 1:4 (PSV 1).
; oracle-cycles: 20 60 150 400
; oracle-define: PSV=8 PSV=1
        include "oracle.inc"
        if PSV == 8
OPT     equ     0xC8
        else
OPT     equ     0xC0 | PSV
        endif
        org     0
        bsf     STATUS,RP0
        movlw   OPT
        movwf   OPTION_REG
        bcf     STATUS,RP0
        movlw   0x10
        movwf   TMR0
        movf    TMR0,w          ; first cycle after the write
        movwf   0x20
        movf    TMR0,w
        movwf   0x21
        movf    TMR0,w
        movwf   0x22
        nop
        nop
        nop
        movlw   0x40
        movwf   TMR0
        nop
        nop
        movf    TMR0,w
        movwf   0x23
        incf    TMR0,f          ; read-modify-write
        movf    TMR0,w
        movwf   0x24
        nop
        movf    TMR0,w
        movwf   0x25
        ; A write in the middle of a prescaler count clears it.
        movlw   0x80
        movwf   TMR0
        nop
        nop
        nop
        nop
        nop
        movlw   0x80
        movwf   TMR0
        movf    TMR0,w
        movwf   0x26
        nop
        nop
        nop
        nop
        movf    TMR0,w
        movwf   0x27
        ; TMR0 written with 0xFF overflows into T0IF.
        bcf     INTCON,T0IF
        movlw   0xFE
        movwf   TMR0
        movf    INTCON,w
        movwf   0x28
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        movf    INTCON,w
        movwf   0x29
        movf    TMR0,w
        movwf   0x2A
        goto    $
        end

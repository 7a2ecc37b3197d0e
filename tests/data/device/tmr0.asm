; TMR0 on the instruction clock with each prescaler (PSV 0-7 is PS2:PS0 with the prescaler
; on TMR0, PSV 8 is the prescaler on the watchdog, TMR0 at 1:1), sampled every six cycles;
; then the overflow into T0IF. TMR0 is never written: it counts on from its power-on 0.
; oracle-cycles: 30 200 700 3000 70000
; oracle-define: PSV=0 PSV=1 PSV=2 PSV=3 PSV=4 PSV=5 PSV=6 PSV=7 PSV=8
        include "oracle.inc"
        if PSV == 8
OPT     equ     0xC8            ; T0CS=0, PSA=1
        else
OPT     equ     0xC0 | PSV      ; T0CS=0, PSA=0, PS2:PS0
        endif
        org     0
        bsf     STATUS,RP0
        movlw   OPT
        movwf   OPTION_REG
        bcf     STATUS,RP0
        movlw   0x20
        movwf   FSR
loop    movf    TMR0,w
        movwf   INDF
        incf    FSR,f
        btfss   FSR,7
        goto    loop
        ; Wait for the overflow and count the polls in 0x7A:0x79.
        bcf     INTCON,T0IF
        clrf    0x79
        clrf    0x7A
wait    incf    0x79,f
        btfsc   STATUS,Z
        incf    0x7A,f
        btfss   INTCON,T0IF
        goto    wait
        movf    TMR0,w
        movwf   0x78
        goto    $
        end

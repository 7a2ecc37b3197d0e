; TMR0 interrupts with the context saved and restored, RETFIE, GIE cleared inside the
; routine; then INTF and RBIF set by the program, each taking its own interrupt.
; The main program only waits in loops where running one instruction more or less before an
; interrupt changes nothing: gpsim and the data sheet differ on that (see the test).
; oracle-cycles: 500 1000 6000 20000
        include "oracle.inc"
w_save  equ     0x70
s_save  equ     0x71
ticks   equ     0x72
seen    equ     0x73            ; INTCON as the routine finds it, last time
which   equ     0x75            ; a bit for each kind of interrupt taken
        org     0
        goto    start
        org     4
        movwf   w_save
        swapf   STATUS,w
        movwf   s_save
        bcf     STATUS,RP0
        bcf     STATUS,RP1
        movf    INTCON,w
        movwf   seen
        btfss   INTCON,T0IF
        goto    not_t0
        bcf     INTCON,T0IF
        incf    ticks,f
        bsf     which,0
not_t0  btfss   INTCON,INTF
        goto    not_int
        bcf     INTCON,INTF
        bsf     which,1
not_int btfss   INTCON,RBIF
        goto    not_rb
        bcf     INTCON,RBIF
        bsf     which,2
not_rb  swapf   s_save,w
        movwf   STATUS
        swapf   w_save,f
        swapf   w_save,w
        retfie

start   bsf     STATUS,RP0
        movlw   0xC1            ; internal clock, 1:4: an interrupt every 1024 cycles
        movwf   OPTION_REG
        bcf     STATUS,RP0
        movlw   (1 << GIE) | (1 << T0IE)
        movwf   INTCON
        bsf     STATUS,RP0      ; the routine must give back bank 1 and W
        movlw   0x33
wait4   btfss   ticks,2         ; four ticks
        goto    wait4
        movwf   0x20            ; 0xA0 = 0x33 if W came back
        swapf   STATUS,w
        movwf   0x21            ; 0xA1: RP0 still set
        ; Now the external and port-change interrupts, set by the program.
        bcf     INTCON,T0IE
        bsf     INTCON,INTE
        bsf     INTCON,INTF
        nop
        nop
        nop
        bsf     INTCON,RBIE
        bsf     INTCON,RBIF
        nop
        nop
        nop
        bcf     INTCON,GIE
        bsf     INTCON,T0IE     ; T0IF comes with GIE clear: no interrupt
        goto    $
        end

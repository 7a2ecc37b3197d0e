; Counts on four multiplexed 7-segment digits (segments a-g on RD0-RD6, digits RA2-RA5 high to
; select, the leftmost first): each digit lit for about 1 ms in turn, the count one up every
; 50 turns of the four (about 0.2 s at 20 MHz).
        list    p=16f877
        errorlevel -302
        include <p16f877.inc>

cnt1    equ     0x20
cnt2    equ     0x21
turns   equ     0x22
digit   equ     0x23            ; the digit lit, 0-3
sel     equ     0x24            ; its select bit on PORTA
d0      equ     0x30            ; thousands ... d3 units, 0-9 each
d1      equ     0x31
d2      equ     0x32
d3      equ     0x33

        org     0x0004
        goto    main
seg7    addwf   PCL,f
        retlw   0x3F
        retlw   0x06
        retlw   0x5B
        retlw   0x4F
        retlw   0x66
        retlw   0x6D
        retlw   0x7D
        retlw   0x07
        retlw   0x7F
        retlw   0x6F

main    bsf     STATUS,RP0
        movlw   0x06            ; PORTA digital
        movwf   ADCON1
        clrf    TRISA
        clrf    TRISD
        bcf     STATUS,RP0
        clrf    PORTA
        clrf    PORTD
        clrf    d0
        clrf    d1
        clrf    d2
        clrf    d3
        movlw   d'50'
        movwf   turns
frame   clrf    digit
        movlw   0x04
        movwf   sel
next    clrf    PORTD           ; blank while the digit changes
        movf    sel,w
        movwf   PORTA
        movlw   d0
        addwf   digit,w
        movwf   FSR
        movf    INDF,w
        call    seg7
        movwf   PORTD
        call    delay
        bcf     STATUS,C
        rlf     sel,f
        incf    digit,f
        btfss   digit,2
        goto    next
        decfsz  turns,f
        goto    frame
        movlw   d'50'
        movwf   turns
        ; one up, decimal, the units first
        movlw   d3
        movwf   FSR
up      incf    INDF,f
        movlw   d'10'
        subwf   INDF,w
        btfss   STATUS,Z
        goto    frame
        clrf    INDF
        decf    FSR,f
        movlw   d0-1
        subwf   FSR,w
        btfss   STATUS,Z
        goto    up
        goto    frame

; About 1 ms at 20 MHz.
delay   movlw   d'7'
        movwf   cnt2
dl2     clrf    cnt1
dl1     decfsz  cnt1,f
        goto    dl1
        decfsz  cnt2,f
        goto    dl2
        return
        end

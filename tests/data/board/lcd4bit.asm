; An HD44780 in 4 bits on RD4-RD7, RS on RE0, R/W on RE1, E on RE2: the data sheet's
; initialisation by instruction, then every instruction after a busy-flag poll; a custom
; character in CGRAM 0, "Hola" and it on the first line, "A" on the second, and the DDRAM
; byte at 01 read back into `readback`. `polls` counts the polls that found it busy.
        list    p=16f877
        errorlevel -302
        include <p16f877.inc>
        __CONFIG _HS_OSC & _WDT_OFF & _LVP_OFF

cnt1    equ     0x20
cnt2    equ     0x21
cnt3    equ     0x22
tmp     equ     0x23
rs      equ     0x24
bfsave  equ     0x25
polls   equ     0x26
readback equ    0x27

        org     0
        bsf     STATUS,RP0
        movlw   0x06
        movwf   ADCON1          ; PORTA and PORTE digital
        clrf    TRISE
        movlw   0x0F
        movwf   TRISD
        bcf     STATUS,RP0
        clrf    PORTE
        clrf    PORTD
        clrf    polls
        movlw   d'20'           ; more than 15 ms after power-on
        call    delay_ms
        movlw   0x30
        call    nibble
        movlw   d'5'            ; more than 4.1 ms
        call    delay_ms
        movlw   0x30
        call    nibble
        movlw   d'1'            ; more than 100 us
        call    delay_ms
        movlw   0x30
        call    nibble
        movlw   d'1'
        call    delay_ms
        movlw   0x20            ; 4 bits from here on
        call    nibble
        movlw   0x28            ; 4 bits, two lines, 5x8
        call    command
        movlw   0x08            ; display off
        call    command
        movlw   0x01            ; clear
        call    command
        movlw   0x06            ; increment, no shift
        call    command
        movlw   0x0C            ; display on, no cursor
        call    command
        movlw   0x40            ; CGRAM 0: a bell
        call    command
        movlw   0x04
        call    putchar
        movlw   0x0E
        call    putchar
        movlw   0x0E
        call    putchar
        movlw   0x0E
        call    putchar
        movlw   0x1F
        call    putchar
        movlw   0x00
        call    putchar
        movlw   0x04
        call    putchar
        movlw   0x00
        call    putchar
        movlw   0x80
        call    command
        movlw   'H'
        call    putchar
        movlw   'o'
        call    putchar
        movlw   'l'
        call    putchar
        movlw   'a'
        call    putchar
        movlw   0x00
        call    putchar
        movlw   0x81
        call    command
        call    readdata
        movwf   readback
        movlw   0xC0
        call    command
        movlw   'A'
        call    putchar
done    goto    done

command clrf    rs
        goto    byte
putchar clrf    rs
        incf    rs,f
byte    movwf   tmp
        call    waitbf
        btfsc   rs,0
        bsf     PORTE,0
        movf    tmp,w
        andlw   0xF0
        call    nibble
        swapf   tmp,w
        andlw   0xF0
        ; falls into nibble
nibble  movwf   PORTD
        bsf     PORTE,2
        nop
        bcf     PORTE,2
        return

; Polls the busy flag until it is clear; leaves RS and R/W low and RD4-RD7 outputs.
waitbf  bcf     PORTE,0
        call    busin
        bsf     PORTE,1
poll    bsf     PORTE,2
        nop
        movf    PORTD,w
        movwf   bfsave
        bcf     PORTE,2
        nop
        bsf     PORTE,2
        nop
        bcf     PORTE,2
        btfss   bfsave,7
        goto    ready
        incf    polls,f
        goto    poll
ready   bcf     PORTE,1
        goto    busout

; Reads the byte at the address counter into W (two nibbles, high first).
readdata call   waitbf
        call    busin
        bsf     PORTE,0
        bsf     PORTE,1
        bsf     PORTE,2
        nop
        movf    PORTD,w
        andlw   0xF0
        movwf   tmp
        bcf     PORTE,2
        nop
        bsf     PORTE,2
        nop
        swapf   PORTD,w
        andlw   0x0F
        iorwf   tmp,f
        bcf     PORTE,2
        bcf     PORTE,1
        bcf     PORTE,0
        call    busout
        movf    tmp,w
        return

busin   bsf     STATUS,RP0
        movlw   0xFF
        movwf   TRISD
        bcf     STATUS,RP0
        return
busout  bsf     STATUS,RP0
        movlw   0x0F
        movwf   TRISD
        bcf     STATUS,RP0
        return

; About W milliseconds at 20 MHz (each pass at least 5000 cycles).
delay_ms movwf  cnt3
dl3     movlw   d'7'
        movwf   cnt2
dl2     clrf    cnt1
dl1     decfsz  cnt1,f
        goto    dl1
        decfsz  cnt2,f
        goto    dl2
        decfsz  cnt3,f
        goto    dl3
        return
        end

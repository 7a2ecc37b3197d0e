; A classroom program: "Hola" on the LCD (8 bits on PORTD, RS/RW/E on RE0-RE2), then it scans
; the keypad on PORTB (rows RB0-RB3 driven low one at a time, columns RB4-RB7 with the weak
; pull-ups), echoes each key on the LCD's second line and logs it to the 24LC256 on RC3/RC4
; (bit-banged I2C, byte writes from address 0000 on).
; gpasm -a inhx8m aula.asm
        list    p=16f877
        errorlevel -302
        include <p16f877.inc>

cnt1    equ     0x20
cnt2    equ     0x21
cnt3    equ     0x22
key     equ     0x23
addr    equ     0x24
rowmask equ     0x25
base    equ     0x26
idx     equ     0x27
cols    equ     0x28
shift   equ     0x29
bitc    equ     0x2A

SDA_H   macro
        bsf     STATUS,RP0
        bsf     TRISC,4
        bcf     STATUS,RP0
        endm
SDA_L   macro
        bsf     STATUS,RP0
        bcf     TRISC,4
        bcf     STATUS,RP0
        endm
SCL_H   macro
        bsf     STATUS,RP0
        bsf     TRISC,3
        bcf     STATUS,RP0
        endm
SCL_L   macro
        bsf     STATUS,RP0
        bcf     TRISC,3
        bcf     STATUS,RP0
        endm

        org     0x0004
        bsf     STATUS,RP0
        movlw   0x06
        movwf   ADCON1
        clrf    TRISE
        clrf    TRISD
        movlw   0xF0
        movwf   TRISB
        bcf     OPTION_REG,NOT_RBPU
        movlw   0xFF
        movwf   TRISC
        bcf     STATUS,RP0
        clrf    PORTE
        clrf    PORTB
        clrf    PORTC
        clrf    addr
        movlw   d'20'
        call    delay_ms
        movlw   0x38
        call    command
        movlw   0x38
        call    command
        movlw   0x38
        call    command
        movlw   0x0C
        call    command
        movlw   0x01
        call    command
        movlw   0x06
        call    command
        movlw   'H'
        call    putchar
        movlw   'o'
        call    putchar
        movlw   'l'
        call    putchar
        movlw   'a'
        call    putchar
        movlw   0xC0
        call    command
scan    call    getkey
        iorlw   0
        btfsc   STATUS,Z
        goto    scan
        movwf   key
        call    putchar
        call    logkey
        incf    addr,f
release call    getkey
        iorlw   0
        btfss   STATUS,Z
        goto    release
        goto    scan

; The label of the key pressed, or 0.
getkey  clrf    base
        movlw   0xFE
        movwf   rowmask
row     movf    rowmask,w
        movwf   PORTB
        nop
        swapf   PORTB,w
        andlw   0x0F
        movwf   cols
        movf    base,w
        movwf   idx
        btfss   cols,0
        goto    found
        incf    idx,f
        btfss   cols,1
        goto    found
        incf    idx,f
        btfss   cols,2
        goto    found
        incf    idx,f
        btfss   cols,3
        goto    found
        movlw   4
        addwf   base,f
        bsf     STATUS,C
        rlf     rowmask,f
        movlw   d'16'
        subwf   base,w
        btfss   STATUS,Z
        goto    row
        retlw   0
found   movf    idx,w
        addwf   PCL,f
        dt      "123A456B789C*0#D"

command movwf   PORTD
        bcf     PORTE,0
        bsf     PORTE,2
        nop
        bcf     PORTE,2
        movlw   d'2'
        goto    delay_ms
putchar movwf   PORTD
        bsf     PORTE,0
        bsf     PORTE,2
        nop
        bcf     PORTE,2
        bcf     PORTE,0
        movlw   d'1'
        goto    delay_ms

; key to the 24LC256 at 00:addr, then the write cycle waited out.
logkey  call    istart
        movlw   0xA0
        call    ibyte
        movlw   0x00
        call    ibyte
        movf    addr,w
        call    ibyte
        movf    key,w
        call    ibyte
        call    istop
        movlw   d'6'
        goto    delay_ms
istart  SDA_H
        SCL_H
        SDA_L
        SCL_L
        return
istop   SDA_L
        SCL_H
        SDA_H
        return
ibyte   movwf   shift
        movlw   8
        movwf   bitc
ibit    rlf     shift,f
        btfsc   STATUS,C
        goto    ione
        SDA_L
        goto    iclock
ione    SDA_H
iclock  SCL_H
        SCL_L
        decfsz  bitc,f
        goto    ibit
        SDA_H                   ; the memory's acknowledge
        SCL_H
        SCL_L
        return

; About W milliseconds at 20 MHz.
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

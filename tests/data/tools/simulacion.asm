; For vireoctl simulate: a value in 0x20, a byte written to the EEPROM at 0x05, then a loop that
; counts in 0x21. 16 cycles before the loop, 3 cycles a turn.
; gpasm -a inhx8m simulacion.asm
        processor 16f877
STATUS  equ     0x03
RP0     equ     5
RP1     equ     6
EEDATA  equ     0x0C            ; bank 2
EEADR   equ     0x0D            ; bank 2
EECON1  equ     0x0C            ; bank 3
EECON2  equ     0x0D            ; bank 3
EEPGD   equ     7
WREN    equ     2
WR      equ     1

        org     0x0004
        movlw   0x2A
        movwf   0x20
        bsf     STATUS, RP1
        movlw   0x05
        movwf   EEADR
        movlw   0x99
        movwf   EEDATA
        bsf     STATUS, RP0
        bcf     EECON1, EEPGD
        bsf     EECON1, WREN
        movlw   0x55
        movwf   EECON2
        movlw   0xAA
        movwf   EECON2
        bsf     EECON1, WR
        clrf    STATUS
bucle   incf    0x21, f
        goto    bucle
        end

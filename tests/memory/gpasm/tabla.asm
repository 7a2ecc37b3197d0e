; A lookup table, and the last words of the user area. Rebuild: gpasm -a inhx8m -o ../../data/hex/gpasm_tabla.hex tabla.asm
        list p=16f877
        include "p16f877.inc"
        org 0x0004
        addwf PCL, f
        retlw 0x00
        retlw 0x11
        retlw 0x22
        retlw 0x33
        retlw 0x44
        retlw 0x55
        retlw 0x66
        retlw 0x77
        retlw 0x88
        retlw 0x99
        retlw 0xAA
        org 0x0FFC
        sleep
        clrwdt
        nop
        retfie
        end

; A configuration word lies beyond the user area (byte address 0x400E). Rebuild:
; gpasm -a inhx8m -o ../../data/hex/gpasm_configuracion.hex configuracion.asm
        list p=16f877
        include "p16f877.inc"
        __CONFIG _CP_OFF & _WDT_OFF & _HS_OSC & _LVP_OFF
        org 0x0004
        movlw 0x0F
        andlw 0x03
        iorlw 0x80
        xorlw 0xFF
        sublw 0x10
        addlw 0x01
        return
        end

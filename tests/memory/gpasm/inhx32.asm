; A textbook program as gpasm writes it by default (INHX32: an extended linear address record
; first): code for the board from org 4, the configuration word, ID locations and EEPROM
; data. Rebuild:
; gpasm -o ../../data/hex/gpasm_inhx32.hex inhx32.asm
        list p=16f877
        include "p16f877.inc"
        __CONFIG _CP_OFF & _WDT_OFF & _XT_OSC & _PWRTE_ON & _LVP_OFF
        __IDLOCS 0x1234
        org 4
inicio  movlw 0x5A
        movwf 0x20
        goto $
        org 0x2100
        de 0x11, 0x22, 0x33
        end

; Blinks PORTB from the user area. Rebuild: gpasm -a inhx8m -o ../../data/hex/gpasm_parpadeo.hex parpadeo.asm
        list p=16f877
        include "p16f877.inc"
        org 0x0004
inicio  bsf STATUS, RP0
        clrf TRISB
        bcf STATUS, RP0
bucle   movlw 0x55
        movwf PORTB
        call espera
        comf PORTB, f
        goto bucle
espera  decfsz 0x20, f
        goto espera
        return
        end

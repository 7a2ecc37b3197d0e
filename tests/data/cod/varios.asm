; Code in several places, data words, a macro and an include by a relative path.
        list p=16f877
        #include <p16f877.inc>
        #include "inc/defs.inc"
doble   macro reg
        bcf STATUS,C
        rlf reg,f
        endm
        org 4
        goto principal
        org 0x10
principal
        movlw VALOR
        movwf cuenta
        doble cuenta
        call lejos
        goto principal
datos   dw 0x1234, 0x0567
        dt "ab"
        org 0x800
lejos   bsf PORTB,0
        return
        org 0x1FFF
final   nop
        end

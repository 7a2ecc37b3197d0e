; Instructions whose operands the program's names describe, for the named disassembly.
        list    p=16f877
        include <p16f877.inc>
        errorlevel -302
        cblock  0x20
        contador
        endc
        cblock  0xA0
        copia
        endc
        org     4
inicio  bsf     STATUS,RP0
        bcf     TRISB,0
        movwf   copia
        bcf     STATUS,RP0
bucle   incf    contador,f
        movf    contador,w
        call    rutina
        goto    bucle
        movlw   0x2a
        clrf    0x7F
        goto    $+1
        btfss   PORTB,7
rutina  return
        clrw
        org     0x800
lejos   goto    lejos
        end

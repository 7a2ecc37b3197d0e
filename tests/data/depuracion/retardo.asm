; A delay loop and a table lookup; on the sixth turn a routine that calls itself too deep.
        list p=16f877
        #include <p16f877.inc>
contador equ 0x20
        cblock 0x21
        d1
        resultado
        endc
        org 4
inicio  clrf contador
bucle   incf contador,f
        movf contador,w
        andlw 0x03
        call tabla
        movwf resultado
        call retardo
        movf contador,w
        xorlw 6
        btfsc STATUS,Z
        call hondo
        goto bucle
tabla   addwf PCL,f
        retlw 0x11
        retlw 0x22
        retlw 0x33
        retlw 0x44
retardo movlw 3
        movwf d1
r1      decfsz d1,f
        goto r1
        return
hondo   call hondo
        return
        end

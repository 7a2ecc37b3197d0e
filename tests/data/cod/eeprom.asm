; Copies PORTB into RAM and writes a count to the EEPROM, one address after another, with the
; unlock sequence: a program whose past depends on its pins and leaves traces in the EEPROM.
        list p=16f877
        #include <p16f877.inc>
        cblock 0x70          ; shared by the four banks
        n
        copia
        endc
        org 0
        clrf n
bucle   movf PORTB,w
        movwf copia
        incf n,f
        bsf STATUS,RP1
        movf n,w
        movwf EEDATA
        movwf EEADR
        bsf STATUS,RP0
        bcf EECON1,EEPGD
        bsf EECON1,WREN
        movlw 0x55
        movwf EECON2
        movlw 0xAA
        movwf EECON2
        bsf EECON1,WR
espera  btfsc EECON1,WR
        goto espera
        bcf EECON1,WREN
        bcf STATUS,RP0
        bcf STATUS,RP1
        goto bucle
        end

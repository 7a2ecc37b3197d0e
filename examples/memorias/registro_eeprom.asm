; Un registro de datos en la EEPROM: cada 210 ms guarda la lectura de AN0 (0 a 255) en la
; EEPROM de datos del PIC, en las direcciones 00 a 07. Con las ocho guardadas enciende el LED
; de RB0 y se para. La EEPROM no se borra al quitar la corriente: "LEER EEPROM" la muestra.

        list    p=16f877
        include <p16f877.inc>
        errorlevel -302

        cblock  0x70                    ; 0x70-0x7F: se ven igual desde los cuatro bancos,
        direccion                       ; así que sirven en los bancos 2 y 3 de la EEPROM
        dato
        periodos                        ; desbordamientos del temporizador 1 por muestra
        endc

MUESTRAS equ    d'8'

        org     0x0004
inicio
        bsf     STATUS,RP0              ; banco 1
        movlw   0x0E                    ; AN0 analógica; ADRESH con los 8 bits altos
        movwf   ADCON1
        bcf     TRISB,0                 ; el LED de "terminado"
        bcf     STATUS,RP0              ; banco 0
        bcf     PORTB,0
        movlw   b'10000001'             ; convertidor encendido, canal AN0, reloj Fosc/32
        movwf   ADCON0
        movlw   b'00110001'             ; temporizador 1 en marcha, divisor 1:8: 105 ms
        movwf   T1CON
        clrf    direccion

muestra
        movlw   d'2'                    ; dos desbordamientos: 210 ms
        movwf   periodos
espera
        btfss   PIR1,TMR1IF
        goto    espera
        bcf     PIR1,TMR1IF
        decfsz  periodos,f
        goto    espera

        bsf     ADCON0,GO               ; lee AN0
espera_ad
        btfsc   ADCON0,GO
        goto    espera_ad
        movf    ADRESH,w
        movwf   dato
        call    graba                   ; dato en la EEPROM, en "direccion"
        incf    direccion,f
        movlw   MUESTRAS                ; ¿ya están todas?
        subwf   direccion,w
        btfss   STATUS,Z
        goto    muestra
        bsf     PORTB,0                 ; sí: LED encendido
fin
        goto    fin

; Escribe dato en la EEPROM, en direccion.
graba
        bsf     STATUS,RP1              ; banco 2: EEADR y EEDATA
        bcf     STATUS,RP0
        movf    direccion,w
        movwf   EEADR
        movf    dato,w
        movwf   EEDATA
        bsf     STATUS,RP0              ; banco 3: EECON1 y EECON2
        bcf     EECON1,EEPGD            ; la memoria de datos, no la de programa
        bsf     EECON1,WREN             ; permite escribir
        movlw   0x55                    ; la secuencia de desbloqueo, tal cual: sin ella
        movwf   EECON2                  ; el PIC no escribe (protege de escrituras por error)
        movlw   0xAA
        movwf   EECON2
        bsf     EECON1,WR               ; empieza la escritura: unos 4 ms
graba_espera
        btfsc   EECON1,WR               ; WR vuelve a 0 al terminar
        goto    graba_espera
        bcf     EECON1,WREN             ; vuelve a proteger la EEPROM
        bcf     STATUS,RP0              ; banco 0
        bcf     STATUS,RP1
        return

        end

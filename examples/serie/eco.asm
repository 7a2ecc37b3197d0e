; Eco: saluda por la línea serie y devuelve cada byte que recibe. Abra el "Terminal"
; (Ejecución, Ctrl+T), arranque el programa y escriba: lo que envía vuelve.

        list    p=16f877
        include <p16f877.inc>
        errorlevel -302

        cblock  0x20
        indice
        recibido                        ; el último byte recibido
        endc

        org     0x0004
        goto    inicio

saludo
        addwf   PCL,f
        dt      "Eco listo", 0x0D, 0x0A, 0  ; CR y LF: fin de línea en el terminal

inicio
        call    serie_iniciar
        clrf    indice
escribe_saludo
        movf    indice,w
        call    saludo
        iorlw   0
        btfsc   STATUS,Z
        goto    espera
        call    envia
        incf    indice,f
        goto    escribe_saludo

espera
        btfss   PIR1,RCIF               ; ¿ha llegado un byte?
        goto    espera
        btfss   RCSTA,OERR              ; si se perdió alguno, la recepción se para:
        goto    sin_error
        bcf     RCSTA,CREN              ; se reinicia apagándola y encendiéndola
        bsf     RCSTA,CREN
sin_error
        movf    RCREG,w                 ; leerlo borra RCIF
        movwf   recibido
        call    envia                   ; y vuelve por donde vino
        goto    espera

; ---- La línea serie: la USART del PIC, TX en RC6 y RX en RC7, 38400 baudios 8N1 a 20 MHz.
serie_iniciar
        bsf     STATUS,RP0              ; banco 1
        movlw   d'32'                   ; SPBRG = 20 MHz / (16 x 38400) - 1 = 32 (con BRGH = 1)
        movwf   SPBRG
        movlw   b'00100100'             ; TXSTA: transmisor activado (TXEN), alta velocidad (BRGH)
        movwf   TXSTA
        bcf     STATUS,RP0              ; banco 0
        movlw   b'10010000'             ; RCSTA: puerto serie activado (SPEN), recepción (CREN)
        movwf   RCSTA
        return

envia                                   ; envía el byte de W
        btfss   PIR1,TXIF               ; espera a que TXREG quede libre
        goto    envia
        movwf   TXREG                   ; la USART lo envía sola, bit a bit
        return

        end

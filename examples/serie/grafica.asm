; Dos curvas para la gráfica: unas diez veces por segundo envía las lecturas de los
; potenciómetros AN0 y AN1 (0 a 255) como "an0:128,an1:51" y fin de línea. La pestaña "Gráfica"
; del terminal dibuja cada número con nombre como una curva: mueva los potenciómetros.
; El ritmo lo marca el temporizador 1: con divisor 1:8 desborda cada 8 x 65536 ciclos = 105 ms.

        list    p=16f877
        include <p16f877.inc>
        errorlevel -302

        cblock  0x20
        indice
        numero
        cifra
        escrito                         ; bit 0: ya se escribió una cifra del número
        espera_adq                      ; cuenta el tiempo de adquisición
        endc

        org     0x0004
        goto    inicio

textos
        addwf   PCL,f
t_an0   dt      "an0:", 0
t_an1   dt      ",an1:", 0

inicio
        bsf     STATUS,RP0              ; banco 1
        movlw   0x04                    ; AN0, AN1 y AN3 analógicas; ADRESH con los 8 bits altos
        movwf   ADCON1
        bcf     STATUS,RP0              ; banco 0
        call    serie_iniciar
        movlw   b'00110001'             ; temporizador 1 en marcha, divisor 1:8
        movwf   T1CON

bucle
        btfss   PIR1,TMR1IF             ; espera el siguiente desbordamiento (105 ms)
        goto    bucle
        bcf     PIR1,TMR1IF
        movlw   t_an0 - t_an0
        call    envia_texto
        movlw   b'10000001'             ; canal AN0 (CHS = 000), reloj Fosc/32, encendido
        call    convierte
        call    envia_decimal
        movlw   t_an1 - t_an0
        call    envia_texto
        movlw   b'10001001'             ; canal AN1 (CHS = 001)
        call    convierte
        call    envia_decimal
        movlw   0x0D                    ; fin de línea: una muestra
        call    envia
        movlw   0x0A
        call    envia
        goto    bucle

; Convierte con el ADCON0 de W y devuelve ADRESH en W.
convierte
        movwf   ADCON0
        movlw   d'40'                   ; 40 x 3 ciclos = 24 us: el condensador del
        movwf   espera_adq              ; convertidor se carga con la tensión del canal
cv_espera
        decfsz  espera_adq,f
        goto    cv_espera
        bsf     ADCON0,GO
cv_fin
        btfsc   ADCON0,GO
        goto    cv_fin
        movf    ADRESH,w
        return

envia_texto                             ; el texto que empieza en el desplazamiento W
        movwf   indice
et_letra
        movf    indice,w
        call    textos
        iorlw   0
        btfsc   STATUS,Z
        return
        call    envia
        incf    indice,f
        goto    et_letra

envia_decimal                           ; W (0 a 255) en decimal, sin ceros a la izquierda
        movwf   numero
        clrf    escrito                 ; aún no se ha escrito ninguna cifra
        movlw   d'100'
        call    cifra_de                ; las centenas
        movlw   d'10'
        call    cifra_de                ; las decenas
        movf    numero,w                ; lo que queda son las unidades,
        movwf   cifra
        bsf     escrito,0               ; que se escriben siempre (también un 0)
        goto    escribe_cifra
cifra_de                                ; cuántas veces cabe W en numero
        clrf    cifra
cd_resta
        subwf   numero,f                ; numero -= W; C = 0 si no cabía
        btfss   STATUS,C
        goto    cd_fin
        incf    cifra,f
        goto    cd_resta
cd_fin
        addwf   numero,f                ; devuelve lo restado de más
        movf    cifra,f                 ; una cifra distinta de 0...
        btfss   STATUS,Z
        bsf     escrito,0               ; ...hace que se escriban ella y las siguientes
escribe_cifra
        btfss   escrito,0               ; un 0 a la izquierda no se escribe
        return
        movf    cifra,w
        addlw   '0'
        goto    envia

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

; Un menú desde el terminal: el PIC envía las opciones y obedece a la tecla que llega.
;   1 enciende el LED de RB0, 2 lo apaga, 3 envía la lectura de AN0 (0 a 255).
; Abra el "Terminal" (Ctrl+T), arranque el programa y escriba 1, 2 o 3.

        list    p=16f877
        include <p16f877.inc>
        errorlevel -302

        cblock  0x20
        indice                          ; la letra del texto que toca
        orden                           ; el byte recibido
        numero                          ; lo que queda por escribir de la lectura
        cifra
        endc

        org     0x0004
        goto    inicio

; Todos los textos en una tabla, cada uno terminado en 0; se elige con su desplazamiento.
textos
        addwf   PCL,f
t_menu  dt      "Menu: 1 enciende el LED, 2 lo apaga, 3 lee AN0", 0x0D, 0x0A, 0
t_on    dt      "LED encendido", 0x0D, 0x0A, 0
t_off   dt      "LED apagado", 0x0D, 0x0A, 0
t_an0   dt      "AN0 = ", 0
t_otra  dt      "Pulse 1, 2 o 3", 0x0D, 0x0A, 0

inicio
        bsf     STATUS,RP0              ; banco 1
        movlw   0x0E                    ; AN0 analógica; ADRESH con los 8 bits altos
        movwf   ADCON1
        bcf     TRISB,0                 ; RB0 salida: el LED
        bcf     STATUS,RP0              ; banco 0
        bcf     PORTB,0
        movlw   b'10000001'             ; convertidor encendido, canal AN0, reloj Fosc/32
        movwf   ADCON0
        call    serie_iniciar
        movlw   t_menu - t_menu
        call    envia_texto

espera
        btfss   PIR1,RCIF               ; ¿ha llegado una orden?
        goto    espera
        btfss   RCSTA,OERR
        goto    sin_error
        bcf     RCSTA,CREN              ; se perdieron bytes: reinicia la recepción
        bsf     RCSTA,CREN
sin_error
        movf    RCREG,w
        movwf   orden
        movlw   '1'                     ; ¿es un 1?
        subwf   orden,w
        btfsc   STATUS,Z
        goto    enciende
        movlw   '2'
        subwf   orden,w
        btfsc   STATUS,Z
        goto    apaga
        movlw   '3'
        subwf   orden,w
        btfsc   STATUS,Z
        goto    lee
        movlw   0x0D                    ; el Intro del terminal no es una orden
        subwf   orden,w
        btfsc   STATUS,Z
        goto    espera
        movlw   0x0A
        subwf   orden,w
        btfsc   STATUS,Z
        goto    espera
        movlw   t_otra - t_menu         ; cualquier otra cosa: recuerda las opciones
        call    envia_texto
        goto    espera

enciende
        bsf     PORTB,0
        movlw   t_on - t_menu
        call    envia_texto
        goto    espera
apaga
        bcf     PORTB,0
        movlw   t_off - t_menu
        call    envia_texto
        goto    espera
lee
        bsf     ADCON0,GO
espera_ad
        btfsc   ADCON0,GO
        goto    espera_ad
        movlw   t_an0 - t_menu
        call    envia_texto
        movf    ADRESH,w
        call    envia_decimal
        movlw   0x0D
        call    envia
        movlw   0x0A
        call    envia
        goto    espera

; Envía el texto que empieza en el desplazamiento W de la tabla, hasta su 0.
envia_texto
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

; Envía W (0 a 255) en decimal, con sus tres cifras.
envia_decimal
        movwf   numero
        movlw   d'100'
        call    envia_cifra
        movlw   d'10'
        call    envia_cifra
        movf    numero,w                ; las unidades
        addlw   '0'
        goto    envia
envia_cifra                             ; cuántas veces cabe W en numero, en ASCII
        clrf    cifra
ec_resta
        subwf   numero,f                ; numero -= W; C = 0 si no cabía
        btfss   STATUS,C
        goto    ec_fin
        incf    cifra,f
        goto    ec_resta
ec_fin
        addwf   numero,f                ; devuelve lo restado de más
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

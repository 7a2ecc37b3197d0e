; LCD "Hola": escribe "Hola" en la primera línea del LCD y "desde Vireo" en la segunda.
; El LCD es un HD44780 de 16x2 a 8 bits, conectado como viene en la placa (PORTD y RE0-RE2).

        list    p=16f877
        include <p16f877.inc>
        errorlevel -302

        cblock  0x20
        indice                          ; la letra del texto que toca
        ms                              ; contadores de espera_ms
        vueltas1
        vueltas2
        endc

        org     0x0004
        goto    inicio

; Los textos, terminados en 0. "addwf PCL" salta a la letra W-ésima; cada "retlw" (lo que
; escribe dt) vuelve con ella en W. Van al principio, para no cruzar una página de 256 palabras.
linea1
        addwf   PCL,f
        dt      "Hola", 0
linea2
        addwf   PCL,f
        dt      "desde Vireo", 0

inicio
        bsf     STATUS,RP0              ; banco 1
        movlw   0x06                    ; PORTA y PORTE digitales (no analógicos)
        movwf   ADCON1
        clrf    TRISD                   ; PORTD salidas: los datos del LCD
        clrf    TRISE                   ; RE0-RE2 salidas: RS, R/W y E
        bcf     STATUS,RP0              ; banco 0
        clrf    PORTE                   ; E a 0, R/W a 0 (escribir)
        call    lcd_iniciar

        clrf    indice                  ; la primera línea, letra a letra
escribe1
        movf    indice,w
        call    linea1                  ; W = la letra número "indice"
        iorlw   0                       ; ¿es el 0 del final?
        btfsc   STATUS,Z
        goto    segunda
        call    lcd_caracter
        incf    indice,f
        goto    escribe1

segunda
        movlw   0xC0                    ; el cursor al principio de la segunda línea (0x40)
        call    lcd_orden
        clrf    indice
escribe2
        movf    indice,w
        call    linea2
        iorlw   0
        btfsc   STATUS,Z
        goto    fin
        call    lcd_caracter
        incf    indice,f
        goto    escribe2

fin
        goto    fin                     ; el texto se queda en la pantalla

; ---- El LCD: datos D0-D7 en RD0-RD7, RS en RE0, R/W en RE1 (siempre 0: solo escribimos),
; ---- E en RE2, como viene conectado en la placa.
lcd_iniciar
        movlw   d'20'                   ; tras encenderse, el LCD necesita 15 ms
        call    espera_ms
        movlw   0x38                    ; 8 bits de datos, 2 líneas, caracteres de 5x8 puntos
        call    lcd_orden
        movlw   0x38                    ; se repite, como pide la hoja del HD44780
        call    lcd_orden
        movlw   0x0C                    ; pantalla encendida, sin cursor
        call    lcd_orden
        movlw   0x01                    ; borra la pantalla y vuelve al principio
        call    lcd_orden
        movlw   0x06                    ; cada carácter mueve el cursor a la derecha
        goto    lcd_orden               ; su return vuelve a quien nos llamó

lcd_orden                               ; envía la orden de W (RS = 0)
        bcf     PORTE,0
        goto    lcd_enviar
lcd_caracter                            ; escribe el carácter de W (RS = 1)
        bsf     PORTE,0
lcd_enviar
        movwf   PORTD                   ; el byte en las líneas de datos
        bsf     PORTE,2                 ; E a 1...
        nop                             ; ...durante más de 450 ns...
        nop
        bcf     PORTE,2                 ; ...y al bajar el LCD lee el byte
        movlw   d'2'                    ; 2 ms bastan para cualquier orden
        goto    espera_ms

; Espera unos W milisegundos (W de 1 a 255).
espera_ms
        movwf   ms
em_ms                                   ; 1 ms = 5000 ciclos de 200 ns
        movlw   d'5'                    ; 5 vueltas de 1000 ciclos
        movwf   vueltas2
em_1000
        movlw   d'249'                  ; 249 vueltas de 4 ciclos, y 4 ciclos más
        movwf   vueltas1
em_4
        nop
        decfsz  vueltas1,f              ; resta 1 y salta la siguiente si llega a 0
        goto    em_4
        decfsz  vueltas2,f
        goto    em_1000
        decfsz  ms,f
        goto    em_ms
        return

        end

; Teclado: cada tecla pulsada en el teclado 4x4 se escribe en la segunda línea del LCD.
; Filas en RB0-RB3 (salidas; se pone a 0 una cada vez) y columnas en RB4-RB7 (entradas con las
; resistencias de pull-up de PORTB): una tecla pulsada une su fila con su columna, así que la
; columna lee 0 solo mientras su fila está a 0.
;     RB4 RB5 RB6 RB7
; RB0  1   2   3   A
; RB1  4   5   6   B
; RB2  7   8   9   C
; RB3  *   0   #   D

        list    p=16f877
        include <p16f877.inc>
        errorlevel -302

        cblock  0x20
        tecla                           ; la tecla encontrada (su carácter), 0 si ninguna
        fila                            ; la máscara de la fila a 0
        posicion                        ; número de la tecla en la tabla: fila x 4 + columna
        columnas                        ; las columnas leídas, en los bits 0-3
        cursor                          ; dónde va la siguiente tecla en la segunda línea
        indice
        ms
        vueltas1
        vueltas2
        endc

        org     0x0004
        goto    inicio

titulo
        addwf   PCL,f
        dt      "Teclado:", 0
caracteres                              ; el carácter de cada tecla, fila a fila
        addwf   PCL,f
        dt      "123A456B789C*0#D"

inicio
        bsf     STATUS,RP0              ; banco 1
        movlw   0x06                    ; PORTE digital
        movwf   ADCON1
        clrf    TRISD
        clrf    TRISE
        movlw   b'11110000'             ; RB0-RB3 salidas (filas), RB4-RB7 entradas (columnas)
        movwf   TRISB
        bcf     OPTION_REG,NOT_RBPU     ; pull-ups de PORTB: una columna suelta lee 1
        bcf     STATUS,RP0              ; banco 0
        clrf    PORTE
        call    lcd_iniciar
        clrf    indice
escribe_titulo
        movf    indice,w
        call    titulo
        iorlw   0
        btfsc   STATUS,Z
        goto    listo
        call    lcd_caracter
        incf    indice,f
        goto    escribe_titulo
listo
        clrf    cursor

espera_tecla
        call    lee_teclado
        movwf   tecla
        movf    tecla,f                 ; ¿alguna?
        btfsc   STATUS,Z
        goto    espera_tecla
        movf    cursor,w                ; sí: el cursor en la segunda línea, posición "cursor"
        iorlw   0xC0
        call    lcd_orden
        movf    tecla,w
        call    lcd_caracter
        incf    cursor,f
        movlw   0x0F                    ; tras 16 teclas vuelve al principio de la línea
        andwf   cursor,f
espera_suelta
        movlw   d'20'                   ; 20 ms entre lecturas: los rebotes del contacto pasan
        call    espera_ms
        call    lee_teclado
        iorlw   0                       ; ¿sigue pulsada?
        btfss   STATUS,Z
        goto    espera_suelta
        goto    espera_tecla

; Recorre las cuatro filas; devuelve en W el carácter de la tecla pulsada, o 0.
lee_teclado
        clrf    posicion
        movlw   b'11111110'             ; la fila de RB0 a 0 primero
        movwf   fila
otra_fila
        movf    fila,w
        movwf   PORTB
        nop                             ; deja que la patilla cambie antes de leer
        swapf   PORTB,w                 ; las columnas RB4-RB7 pasan a los bits 0-3
        movwf   columnas
        btfss   columnas,0              ; una columna a 0 es la tecla pulsada
        goto    encontrada
        incf    posicion,f
        btfss   columnas,1
        goto    encontrada
        incf    posicion,f
        btfss   columnas,2
        goto    encontrada
        incf    posicion,f
        btfss   columnas,3
        goto    encontrada
        incf    posicion,f
        bsf     STATUS,C                ; la fila siguiente: el 0 se mueve un bit a la izquierda
        rlf     fila,f
        btfsc   fila,4                  ; ¿ya pasó por las cuatro?
        goto    otra_fila
        retlw   0                       ; ninguna tecla
encontrada
        movf    posicion,w
        goto    caracteres              ; su retlw vuelve con el carácter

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

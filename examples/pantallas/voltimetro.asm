; Voltímetro: lee la tensión del potenciómetro de AN0 (RA0) diez veces por segundo y la
; escribe en el LCD con dos decimales: "AN0 = 2.50 V".
; El convertidor da 10 bits; usamos los 8 de arriba (ADRESH): 0 a 255 para 0 a 5 V, así que
; centésimas de voltio = ADRESH x 500 / 256 = ADRESH x 125 / 64.
; Pruébelo moviendo el potenciómetro AN0 de la ventana "Placa virtual".

        list    p=16f877
        include <p16f877.inc>
        errorlevel -302

        cblock  0x20
        lectura                         ; ADRESH: la tensión en 256 pasos
        cent_alto                       ; centésimas de voltio, 16 bits (0 a 498)
        cent_bajo
        vueltas                         ; para multiplicar y dividir
        voltios                         ; las tres cifras: 2 . 5 0
        decimas
        indice
        ms                              ; contadores de espera_ms
        vueltas1
        vueltas2
        endc

        org     0x0004
        goto    inicio

rotulo
        addwf   PCL,f
        dt      "AN0 = ", 0

inicio
        bsf     STATUS,RP0              ; banco 1
        movlw   0x0E                    ; AN0 analógica, el resto digital; ADRESH con los 8 bits altos
        movwf   ADCON1
        clrf    TRISD                   ; datos del LCD
        clrf    TRISE                   ; RS, R/W y E del LCD
        bcf     STATUS,RP0              ; banco 0
        clrf    PORTE
        movlw   b'10000001'             ; convertidor encendido, canal AN0, reloj Fosc/32
        movwf   ADCON0
        call    lcd_iniciar

medir
        bsf     ADCON0,GO               ; empieza una conversión...
espera_ad
        btfsc   ADCON0,GO               ; ...que termina cuando GO vuelve a 0
        goto    espera_ad
        movf    ADRESH,w
        movwf   lectura

        ; lectura x 125, sumándola 125 veces en 16 bits
        clrf    cent_alto
        clrf    cent_bajo
        movlw   d'125'
        movwf   vueltas
multiplica
        movf    lectura,w
        addwf   cent_bajo,f             ; suma al byte bajo...
        btfsc   STATUS,C                ; ...y si se pasa de 255, lleva 1 al alto
        incf    cent_alto,f
        decfsz  vueltas,f
        goto    multiplica

        ; / 64: seis desplazamientos a la derecha de los 16 bits
        movlw   d'6'
        movwf   vueltas
divide
        bcf     STATUS,C                ; entra un 0 por arriba
        rrf     cent_alto,f             ; el bit 0 del alto pasa por C...
        rrf     cent_bajo,f             ; ...al bit 7 del bajo
        decfsz  vueltas,f
        goto    divide

        ; Las cifras: cuántas veces caben 100 (voltios) y luego 10 (décimas); queda la centésima
        clrf    voltios
resta_cien
        movlw   d'100'
        subwf   cent_bajo,f             ; C = 0 si hubo que pedir prestado...
        btfss   STATUS,C
        decf    cent_alto,f             ; ...al byte alto
        btfsc   cent_alto,7             ; ¿negativo? entonces no cabía
        goto    deshaz_cien
        incf    voltios,f
        goto    resta_cien
deshaz_cien
        movlw   d'100'                  ; devuelve los 100 de más: queda de 0 a 99
        addwf   cent_bajo,f
        clrf    decimas
resta_diez
        movlw   d'10'
        subwf   cent_bajo,w             ; W = resto - 10, C = 1 si no es negativo
        btfss   STATUS,C
        goto    escribe
        movwf   cent_bajo
        incf    decimas,f
        goto    resta_diez

escribe
        movlw   0x80                    ; el cursor al principio de la primera línea
        call    lcd_orden
        clrf    indice
escribe_rotulo
        movf    indice,w
        call    rotulo
        iorlw   0
        btfsc   STATUS,Z
        goto    escribe_cifras
        call    lcd_caracter
        incf    indice,f
        goto    escribe_rotulo
escribe_cifras
        movf    voltios,w
        addlw   '0'                     ; la cifra en ASCII
        call    lcd_caracter
        movlw   '.'
        call    lcd_caracter
        movf    decimas,w
        addlw   '0'
        call    lcd_caracter
        movf    cent_bajo,w             ; lo que queda son las centésimas
        addlw   '0'
        call    lcd_caracter
        movlw   ' '
        call    lcd_caracter
        movlw   'V'
        call    lcd_caracter
        movlw   d'100'                  ; la siguiente medida dentro de 100 ms
        call    espera_ms
        goto    medir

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

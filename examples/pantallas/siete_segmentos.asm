; Cuatro displays de 7 segmentos multiplexados: cuentan los segundos de 0000 a 9999.
; Los segmentos a-g y el punto van en RD0-RD7 y cada dígito se enciende con su patilla a 1
; (RA2 el de la izquierda ... RA5 el de la derecha). Como comparten PORTD con el LCD, en la
; ventana "Placa virtual" abra "Conexiones...", desconecte el LCD y conecte los displays.
; Solo se enciende un dígito cada vez, 1,6 ms cada uno: el ojo los ve los cuatro fijos.

        list    p=16f877
        include <p16f877.inc>
        errorlevel -302

        cblock  0x20
        miles                           ; las cuatro cifras, de izquierda a derecha
        centenas
        decenas
        unidades
        digito                          ; el dígito encendido ahora: 0 a 3
        ticks                           ; desbordamientos de TMR0 que faltan para 0,1 s
        decimas                         ; décimas que faltan para un segundo
        endc

TICKS   equ     d'61'                   ; 61 x 1,64 ms = 0,1 s

        org     0x0004
        goto    inicio

; Los segmentos que encienden cada cifra: bit 0 = a ... bit 6 = g (cátodo común: 1 = encendido)
segmentos
        addwf   PCL,f
        retlw   b'00111111'             ; 0
        retlw   b'00000110'             ; 1
        retlw   b'01011011'             ; 2
        retlw   b'01001111'             ; 3
        retlw   b'01100110'             ; 4
        retlw   b'01101101'             ; 5
        retlw   b'01111101'             ; 6
        retlw   b'00000111'             ; 7
        retlw   b'01111111'             ; 8
        retlw   b'01101111'             ; 9
; La patilla de PORTA que enciende cada dígito
seleccion
        addwf   PCL,f
        retlw   b'00000100'             ; RA2
        retlw   b'00001000'             ; RA3
        retlw   b'00010000'             ; RA4 (la placa le pone una resistencia de pull-up)
        retlw   b'00100000'             ; RA5

inicio
        bsf     STATUS,RP0              ; banco 1
        movlw   0x06                    ; PORTA digital
        movwf   ADCON1
        clrf    TRISD                   ; segmentos
        movlw   b'11000011'             ; RA2-RA5 salidas: los dígitos
        movwf   TRISA
        movlw   b'10000100'             ; TMR0 con el reloj de instrucción, divisor 1:32:
        movwf   OPTION_REG              ; desborda cada 8192 ciclos (1,64 ms)
        bcf     STATUS,RP0              ; banco 0
        clrf    miles
        clrf    centenas
        clrf    decenas
        clrf    unidades
        clrf    digito
        movlw   TICKS
        movwf   ticks
        movlw   d'10'
        movwf   decimas
        bcf     INTCON,T0IF

bucle
        btfss   INTCON,T0IF             ; espera el siguiente desbordamiento de TMR0
        goto    bucle
        bcf     INTCON,T0IF
        call    refresca                ; el dígito siguiente
        decfsz  ticks,f                 ; ¿ha pasado una décima?
        goto    bucle
        movlw   TICKS
        movwf   ticks
        decfsz  decimas,f               ; ¿y un segundo?
        goto    bucle
        movlw   d'10'
        movwf   decimas
        call    cuenta                  ; un segundo más
        goto    bucle

; Apaga el dígito encendido y enciende el siguiente con su cifra.
refresca
        clrf    PORTA                   ; todos apagados mientras cambian los segmentos
        incf    digito,f
        movlw   0x03
        andwf   digito,f                ; 0, 1, 2, 3, 0...
        movlw   miles                   ; FSR apunta a la cifra de ese dígito
        addwf   digito,w
        movwf   FSR
        movf    INDF,w                  ; W = la cifra
        call    segmentos
        movwf   PORTD
        movf    digito,w
        call    seleccion
        movwf   PORTA                   ; enciende solo ese dígito
        return

; Suma 1 a las cuatro cifras, llevando como en papel.
cuenta
        incf    unidades,f
        movlw   d'10'
        subwf   unidades,w              ; ¿ha llegado a 10?
        btfss   STATUS,Z
        return
        clrf    unidades
        incf    decenas,f
        movlw   d'10'
        subwf   decenas,w
        btfss   STATUS,Z
        return
        clrf    decenas
        incf    centenas,f
        movlw   d'10'
        subwf   centenas,w
        btfss   STATUS,Z
        return
        clrf    centenas
        incf    miles,f
        movlw   d'10'
        subwf   miles,w
        btfsc   STATUS,Z
        clrf    miles                   ; tras 9999, 0000
        return

        end

; Cronómetro con el temporizador 1 y la captura de CCP1: cada flanco de subida en RC2 copia
; el temporizador en CCPR1 en ese mismo instante; la diferencia entre dos capturas es el
; tiempo entre dos flancos, que se envía por la línea serie en milisegundos: "t = 60 ms".
; Pruébelo con el interruptor RC2 de la ventana "Placa virtual" (0 -> 1 arranca, el siguiente
; 0 -> 1 da el tiempo) y el "Terminal" abierto. Mide hasta 13 s.
; El temporizador 1 con divisor 1:8 cuenta cada 8 ciclos: 1,6 us, así que 1 ms son 625 cuentas.

        list    p=16f877
        include <p16f877.inc>
        errorlevel -302

        cblock  0x20
        desbordes                       ; el byte de arriba del tiempo: desbordamientos de TMR1
        antes0                          ; la captura anterior, 24 bits
        antes1
        antes2
        t0                              ; el tiempo entre capturas, 24 bits (t2 el alto)
        t1
        t2
        cl                              ; lo que resta resta24 (16 bits)
        ch
        ms_bajo                         ; el resultado en milisegundos
        ms_alto
        cifra
        escrito                         ; bit 0: ya se escribió una cifra; bit 1: hubo captura
        indice
        endc

        org     0x0004
        goto    inicio

textos
        addwf   PCL,f
t_t     dt      "t = ", 0
t_ms    dt      " ms", 0x0D, 0x0A, 0

inicio
        bsf     STATUS,RP0              ; banco 1
        bsf     TRISC,2                 ; RC2 (CCP1) entrada: la que se mide
        bcf     STATUS,RP0              ; banco 0
        call    serie_iniciar
        clrf    desbordes
        clrf    escrito
        movlw   b'00000101'             ; CCP1 captura cada flanco de subida
        movwf   CCP1CON
        movlw   b'00110001'             ; temporizador 1 en marcha, divisor 1:8
        movwf   T1CON
        bcf     PIR1,CCP1IF
        bcf     PIR1,TMR1IF

bucle
        btfss   PIR1,TMR1IF             ; cada desbordamiento (105 ms) suma 1 arriba
        goto    mira_captura
        bcf     PIR1,TMR1IF
        incf    desbordes,f
mira_captura
        btfss   PIR1,CCP1IF             ; ¿un flanco?
        goto    bucle
        bcf     PIR1,CCP1IF
        ; Un desbordamiento aún sin contar con una captura pequeña llegó antes que el flanco
        btfss   PIR1,TMR1IF
        goto    al_dia
        btfsc   CCPR1H,7
        goto    al_dia
        bcf     PIR1,TMR1IF
        incf    desbordes,f
al_dia
        ; t = ahora - antes, y antes = ahora
        movf    CCPR1L,w
        movwf   t0
        movf    CCPR1H,w
        movwf   t1
        movf    desbordes,w
        movwf   t2
        movf    antes0,w
        movwf   cl
        movf    antes1,w
        movwf   ch
        movf    t0,w                    ; guarda "ahora" antes de restar
        movwf   antes0
        movf    t1,w
        movwf   antes1
        movf    t2,w
        movwf   cifra                   ; (de paso: cifra guarda el byte alto de ahora)
        call    resta24                 ; t = ahora - antes, 16 bits de abajo...
        movf    antes2,w
        subwf   t2,f                    ; ...y el byte de arriba
        movf    cifra,w
        movwf   antes2
        btfss   escrito,1               ; el primer flanco solo arranca
        goto    primer_flanco

        ; ms = (t + 312) / 625, redondeado: cabe 313 una vez y luego 625 cada vez
        clrf    ms_bajo
        clrf    ms_alto
        movlw   HIGH d'313'
        movwf   ch
        movlw   LOW d'313'
        movwf   cl
        call    resta24
        btfss   STATUS,C
        goto    escribe
cuenta_ms
        incf    ms_bajo,f
        btfsc   STATUS,Z
        incf    ms_alto,f
        movlw   HIGH d'625'
        movwf   ch
        movlw   LOW d'625'
        movwf   cl
        call    resta24
        btfsc   STATUS,C
        goto    cuenta_ms

escribe
        movlw   t_t - t_t
        call    envia_texto
        movf    ms_bajo,w               ; t = ms, para sacar sus cifras
        movwf   t0
        movf    ms_alto,w
        movwf   t1
        clrf    t2
        bcf     escrito,0
        movlw   HIGH d'10000'
        movwf   ch
        movlw   LOW d'10000'
        call    cifra16
        movlw   HIGH d'1000'
        movwf   ch
        movlw   LOW d'1000'
        call    cifra16
        clrf    ch
        movlw   d'100'
        call    cifra16
        clrf    ch
        movlw   d'10'
        call    cifra16
        bsf     escrito,0               ; las unidades siempre
        movf    t0,w
        addlw   '0'
        call    envia
        movlw   t_ms - t_t
        call    envia_texto
        goto    bucle
primer_flanco
        bsf     escrito,1
        goto    bucle

; t2:t1:t0 -= ch:cl, con t por debajo de 2^23. C = 0 si el resultado es negativo (bit 7 de t2).
resta24
        movf    cl,w
        subwf   t0,f                    ; C = 0: hubo que pedir prestado...
        btfsc   STATUS,C
        goto    r24_medio
        movlw   1                       ; ...a t2:t1
        subwf   t1,f
        btfss   STATUS,C
        decf    t2,f
r24_medio
        movf    ch,w
        subwf   t1,f
        btfss   STATUS,C
        decf    t2,f
        bsf     STATUS,C                ; C = 1 salvo que haya quedado negativo
        btfsc   t2,7
        bcf     STATUS,C
        return

; La cifra de la potencia ch:W en t (t < 65536), enviada si no es un 0 de la izquierda.
cifra16
        movwf   cl
        clrf    cifra
c16_resta
        call    resta24
        btfss   STATUS,C
        goto    c16_fin
        incf    cifra,f
        goto    c16_resta
c16_fin
        movf    cl,w                    ; devuelve lo restado de más
        addwf   t0,f
        btfsc   STATUS,C
        incf    t1,f
        movf    ch,w
        addwf   t1,f
        clrf    t2
        movf    cifra,f
        btfss   STATUS,Z
        bsf     escrito,0
        btfss   escrito,0
        return
        movf    cifra,w
        addlw   '0'
        goto    envia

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

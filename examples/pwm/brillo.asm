; Brillo de un LED con PWM: el potenciómetro de AN0 fija el ciclo de trabajo de la salida PWM
; de RC2 (CCP1). Con 0 V el LED está apagado; con 5 V, casi siempre encendido.
; La ventana "Placa virtual" muestra el LED de RC2 con su brillo y el porcentaje al lado.
; PWM a 19,5 kHz: periodo = (PR2 + 1) x 4 x Tosc; con PR2 = 255, sin divisor y Tosc = 50 ns,
; 256 ciclos de instrucción = 51,2 us. Ciclo de trabajo = CCPR1L / 256 (los 8 bits altos).

        list    p=16f877
        include <p16f877.inc>
        errorlevel -302

        org     0x0004
inicio
        bsf     STATUS,RP0              ; banco 1
        movlw   0x0E                    ; AN0 analógica; ADRESH con los 8 bits altos
        movwf   ADCON1
        bcf     TRISC,2                 ; RC2 salida: la del PWM
        movlw   0xFF                    ; periodo del PWM: 256 ciclos
        movwf   PR2
        bcf     STATUS,RP0              ; banco 0
        clrf    CCPR1L                  ; empieza apagado
        movlw   b'00001100'             ; CCP1 en modo PWM
        movwf   CCP1CON
        movlw   b'00000100'             ; Timer 2 en marcha, sin divisor: marca el periodo
        movwf   T2CON
        movlw   b'10000001'             ; convertidor encendido, canal AN0, reloj Fosc/32
        movwf   ADCON0

bucle
        bsf     ADCON0,GO               ; convierte...
espera_ad
        btfsc   ADCON0,GO               ; ...hasta que GO vuelve a 0
        goto    espera_ad
        movf    ADRESH,w                ; 0 a 255...
        movwf   CCPR1L                  ; ...es el ciclo de trabajo, del 0 al 99,6 %
        goto    bucle

        end

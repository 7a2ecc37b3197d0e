; Contador con interrupción: el temporizador 0 interrumpe cada 13 ms y, cada 38 interrupciones
; (medio segundo), el contador de los LED de PORTB (RB0-RB7) sube en 1.
; En esta placa la interrupción y el arranque comparten la dirección 0004: el programa mira
; T0IE para saber por cuál ha llegado (al arrancar está a 0; solo lo pone a 1 el programa).

        list    p=16f877
        include <p16f877.inc>
        errorlevel -302

        cblock  0x20
        contador                        ; lo que muestran los LED
        ticks                           ; interrupciones que faltan para el siguiente medio segundo
        endc
        cblock  0x70                    ; 0x70-0x7F se ven desde los cuatro bancos
        guarda_w                        ; W y STATUS del programa durante la interrupción
        guarda_status
        endc

TICKS   equ     d'38'                   ; 38 x 13,1 ms = 0,5 s

        org     0x0004
        btfsc   INTCON,T0IE             ; ¿interrupciones ya activadas? entonces es una
        goto    interrupcion
        goto    inicio                  ; si no, es el arranque

inicio
        bsf     STATUS,RP0              ; banco 1
        clrf    TRISB                   ; PORTB entero como salidas: ocho LED
        movlw   b'10000111'             ; OPTION_REG: TMR0 con el reloj de instrucción y
        movwf   OPTION_REG              ; divisor 1:256 -> desborda cada 256 x 256 ciclos
        bcf     STATUS,RP0              ; banco 0
        clrf    contador
        clrf    PORTB
        movlw   TICKS
        movwf   ticks
        clrf    TMR0                    ; empieza a contar desde 0
        bcf     INTCON,T0IF             ; olvida un desbordamiento anterior
        bsf     INTCON,T0IE             ; interrupción del temporizador 0...
        bsf     INTCON,GIE              ; ...y las interrupciones en general
principal
        goto    principal               ; el trabajo lo hace la interrupción

interrupcion
        movwf   guarda_w                ; guarda W y STATUS sin cambiar STATUS
        swapf   STATUS,w
        movwf   guarda_status
        bcf     STATUS,RP0              ; la rutina trabaja en el banco 0
        bcf     INTCON,T0IF             ; atendida: sin esto volvería a entrar enseguida
        decfsz  ticks,f                 ; ¿ha pasado medio segundo?
        goto    salir
        movlw   TICKS                   ; sí: vuelve a contar
        movwf   ticks
        incf    contador,f              ; sube el contador...
        movf    contador,w
        movwf   PORTB                   ; ...y lo muestra en los LED
salir
        swapf   guarda_status,w         ; recupera STATUS y W
        movwf   STATUS
        swapf   guarda_w,f
        swapf   guarda_w,w
        retfie                          ; vuelve y reactiva GIE

        end

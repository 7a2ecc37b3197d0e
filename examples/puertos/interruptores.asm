; Interruptores con la interrupción de cambio de PORTB: cada vez que cambia RB4-RB7 (los
; interruptores de la ventana "Placa virtual"), la interrupción copia su estado en los LED
; RB0-RB3 y cuenta el cambio. El programa principal no hace nada: no hace falta preguntar.

        list    p=16f877
        include <p16f877.inc>
        errorlevel -302

        cblock  0x20
        cambios                         ; cuántas veces han cambiado los interruptores
        lectura                         ; el último valor leído de PORTB
        endc
        cblock  0x70
        guarda_w
        guarda_status
        endc

        org     0x0004
        btfsc   INTCON,RBIE             ; ¿interrupción de cambio activada? entonces es una
        goto    interrupcion
        goto    inicio                  ; si no, es el arranque

inicio
        bsf     STATUS,RP0              ; banco 1
        movlw   b'11110000'             ; RB4-RB7 entradas (interruptores), RB0-RB3 salidas (LED)
        movwf   TRISB
        bcf     STATUS,RP0              ; banco 0
        clrf    cambios
        clrf    PORTB                   ; LED apagados
        movf    PORTB,w                 ; leer PORTB fija el valor con el que se compara
        bcf     INTCON,RBIF
        bsf     INTCON,RBIE             ; interrupción por cambio en RB4-RB7
        bsf     INTCON,GIE
principal
        goto    principal

interrupcion
        movwf   guarda_w
        swapf   STATUS,w
        movwf   guarda_status
        bcf     STATUS,RP0
        movf    PORTB,w                 ; leer PORTB termina el cambio (si no, RBIF volvería)
        movwf   lectura
        bcf     INTCON,RBIF             ; atendida
        incf    cambios,f
        swapf   lectura,w               ; RB7-RB4 pasan a los bits 3-0
        andlw   0x0F
        movwf   PORTB                   ; LED RB0-RB3 = interruptores RB4-RB7
        swapf   guarda_status,w
        movwf   STATUS
        swapf   guarda_w,f
        swapf   guarda_w,w
        retfie

        end

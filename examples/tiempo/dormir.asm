; Dormir y despertar: el PIC duerme (SLEEP) hasta que el botón "INT" de la ventana "Placa
; virtual" pone RB0 a 1; entonces despierta, cambia el LED de RC0, cuenta la vez y vuelve a
; dormir. Dormido, el PIC para su reloj y apenas consume: así ahorra pila un aparato.
; (El perro guardián también despertaría al PIC, pero la palabra de configuración de la placa lo
; deja desactivado: aquí despierta la interrupción externa de RB0.)

        list    p=16f877
        include <p16f877.inc>
        errorlevel -302

        cblock  0x20
        despertares                     ; cuántas veces ha despertado
        endc

        org     0x0004
inicio
        bsf     STATUS,RP0              ; banco 1
        bcf     TRISC,0                 ; RC0 salida: el LED
        bsf     OPTION_REG,INTEDG       ; RB0/INT: despierta con el flanco de subida
        bcf     STATUS,RP0              ; banco 0
        clrf    despertares
        bcf     PORTC,0
        bcf     INTCON,INTF             ; ningún flanco pendiente
        bsf     INTCON,INTE             ; RB0/INT puede despertar al PIC; con GIE a 0 no
                                        ; salta a la interrupción: sigue tras el SLEEP
duerme
        sleep                           ; aquí se para hasta el flanco
        nop                             ; la instrucción que sigue a SLEEP se ejecuta al despertar
        bcf     INTCON,INTF             ; atendido: si no, volvería a despertar enseguida
        incf    despertares,f
        movlw   b'00000001'             ; cambia el LED de RC0
        xorwf   PORTC,f
        goto    duerme

        end

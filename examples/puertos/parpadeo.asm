; Parpadeo: el LED de RB0 se enciende y se apaga dos veces por segundo.
; Placa: PIC16F877 a 20 MHz (5 millones de instrucciones por segundo). El monitor de la placa
; ocupa 0000-0003: nuestro programa empieza en 0004.
; Pruébelo: Ensamblar, ESCR PROG, Ejecución (F9) y mire RB0 en la ventana "Placa virtual".

        list    p=16f877                ; el procesador de la placa
        include <p16f877.inc>           ; los nombres de sus registros (PORTB, STATUS...)
        errorlevel -302                 ; ya sabemos que TRISB está en el banco 1

        cblock  0x20                    ; variables en la RAM de uso general
        cuenta1                         ; contadores del retardo
        cuenta2
        cuenta3
        endc

        org     0x0004                  ; la primera palabra del área de usuario
inicio
        bsf     STATUS,RP0              ; banco 1, donde están los TRIS
        bcf     TRISB,0                 ; RB0 salida: un 0 en TRIS es una salida
        bcf     STATUS,RP0              ; de vuelta al banco 0
bucle
        bsf     PORTB,0                 ; LED encendido
        call    espera_250ms            ; un cuarto de segundo
        bcf     PORTB,0                 ; LED apagado
        call    espera_250ms            ; otro cuarto de segundo
        goto    bucle                   ; y otra vez, para siempre

; Espera 250 ms: 250 vueltas de 1 ms; 1 ms son 5000 ciclos de 200 ns.
espera_250ms
        movlw   d'250'
        movwf   cuenta3
em_ms
        movlw   d'5'                    ; 5 vueltas de 1000 ciclos
        movwf   cuenta2
em_1000
        movlw   d'249'                  ; 249 vueltas de 4 ciclos, y 4 ciclos más
        movwf   cuenta1
em_4
        nop
        decfsz  cuenta1,f               ; resta 1 y salta la siguiente si llega a 0
        goto    em_4
        decfsz  cuenta2,f
        goto    em_1000
        decfsz  cuenta3,f
        goto    em_ms
        return

        end

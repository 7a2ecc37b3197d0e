; Una página en la 24LC256: escribe "Hola desde Vireo" (16 bytes) en la memoria I2C de la placa
; a partir de la dirección 0000, espera a que termine de grabar y lo vuelve a leer en la RAM
; (0x30-0x3F). El MSSP del PIC hace el I2C: SCL en RC3 y SDA en RC4, a 100 kHz.
; La pestaña "Memoria 24LC256" de la ventana "Placa virtual" muestra lo escrito.

        list    p=16f877
        include <p16f877.inc>
        errorlevel -302

        cblock  0x20
        indice
        endc
leido   equ     0x30                    ; aquí vuelve lo leído: 16 bytes
DISPOSITIVO equ b'10100000'             ; 1010 (una 24LCxx), A2-A1-A0 = 000, escribir

        org     0x0004
        goto    inicio

texto
        addwf   PCL,f
        dt      "Hola desde Vireo"      ; 16 letras, una página cabe entera

inicio
        bsf     STATUS,RP0              ; banco 1
        bsf     TRISC,3                 ; SCL y SDA como entradas: el MSSP las maneja
        bsf     TRISC,4
        movlw   d'49'                   ; 100 kHz = 20 MHz / (4 x (49 + 1))
        movwf   SSPADD
        bsf     SSPSTAT,SMP             ; sin control de pendiente: lo propio de 100 kHz
        bcf     STATUS,RP0              ; banco 0
        movlw   b'00101000'             ; MSSP activado, I2C maestro
        movwf   SSPCON

        ; La escritura de una página: START, dispositivo, dirección (2 bytes), datos, STOP
        call    i2c_start
        movlw   DISPOSITIVO
        call    i2c_envia
        movlw   0x00                    ; dirección, byte alto
        call    i2c_envia
        movlw   0x00                    ; y bajo
        call    i2c_envia
        clrf    indice
escribe
        movf    indice,w
        call    texto
        call    i2c_envia
        incf    indice,f
        movlw   d'16'
        subwf   indice,w
        btfss   STATUS,Z
        goto    escribe
        call    i2c_stop                ; con el STOP empieza a grabar (hasta 5 ms)

        ; Mientras graba no contesta: se le llama hasta que reconoce su dirección
sondea
        call    i2c_start
        movlw   DISPOSITIVO
        call    i2c_envia
        bsf     STATUS,RP0
        btfss   SSPCON2,ACKSTAT         ; ACKSTAT = 0: ha contestado
        goto    grabado
        bcf     STATUS,RP0
        call    i2c_stop
        goto    sondea
grabado
        bcf     STATUS,RP0

        ; La lectura: la dirección como al escribir, otro START y el dispositivo para leer
        movlw   0x00
        call    i2c_envia
        movlw   0x00
        call    i2c_envia
        call    i2c_reinicio
        movlw   DISPOSITIVO | 1         ; el bit 0 a 1: leer
        call    i2c_envia
        movlw   leido                   ; FSR apunta donde va cada byte
        movwf   FSR
lee
        call    i2c_recibe
        movwf   INDF
        incf    FSR,f
        movlw   leido + d'16'           ; ¿el último?
        subwf   FSR,w
        btfsc   STATUS,Z
        goto    ultimo
        call    i2c_ack                 ; no: ACK, quiero otro
        goto    lee
ultimo
        call    i2c_nack                ; sí: NACK, basta
        call    i2c_stop
fin
        goto    fin

; ---- El I2C con el MSSP: cada paso empieza con un bit de SSPCON2 (banco 1) o escribiendo
; ---- SSPBUF, y el MSSP avisa con SSPIF al terminarlo.
i2c_start
        bsf     STATUS,RP0
        bsf     SSPCON2,SEN
        goto    i2c_espera
i2c_reinicio
        bsf     STATUS,RP0
        bsf     SSPCON2,RSEN
        goto    i2c_espera
i2c_stop
        bsf     STATUS,RP0
        bsf     SSPCON2,PEN
        goto    i2c_espera
i2c_envia                               ; el byte de W; ACKSTAT dice si lo reconocieron
        movwf   SSPBUF
        goto    i2c_espera
i2c_recibe                              ; un byte, en W
        bsf     STATUS,RP0
        bsf     SSPCON2,RCEN
        call    i2c_espera
        movf    SSPBUF,w
        return
i2c_ack
        bsf     STATUS,RP0
        bcf     SSPCON2,ACKDT           ; ACK: un 0
        bsf     SSPCON2,ACKEN
        goto    i2c_espera
i2c_nack
        bsf     STATUS,RP0
        bsf     SSPCON2,ACKDT           ; NACK: un 1
        bsf     SSPCON2,ACKEN
i2c_espera                              ; vuelve al banco 0 y espera a SSPIF
        bcf     STATUS,RP0
ie_bucle
        btfss   PIR1,SSPIF
        goto    ie_bucle
        bcf     PIR1,SSPIF
        return

        end

; The MSSP as I2C master (100 kHz at 20 MHz) with a 24LC256 on RC3/RC4: a page write of four
; bytes at 0x0120, acknowledge polling while the memory writes (the tries counted in 0x7D),
; then a random read of 0x0122 through a repeated START into 0x7E; 0x55 in 0x7F at the end.
        list    p=16f877
        include <p16f877.inc>
        errorlevel -302
        __CONFIG _HS_OSC & _WDT_OFF & _PWRTE_OFF & _LVP_OFF

polls   equ     0x7D
result  equ     0x7E
done    equ     0x7F

        org     0
        clrf    done
        clrf    polls
        bsf     STATUS,RP0
        movlw   0xFF
        movwf   TRISC
        movlw   d'49'
        movwf   SSPADD
        bcf     STATUS,RP0
        movlw   0x28            ; SSPEN, I2C master
        movwf   SSPCON

        call    start
        movlw   0xA0
        call    send
        movlw   0x01
        call    send
        movlw   0x20
        call    send
        movlw   0x10
        call    send
        movlw   0x11
        call    send
        movlw   0x12
        call    send
        movlw   0x13
        call    send
        call    stop

poll    incf    polls,f
        call    start
        movlw   0xA0
        call    send
        bsf     STATUS,RP0
        btfss   SSPCON2,ACKSTAT
        goto    acked
        bcf     STATUS,RP0
        call    stop
        goto    poll
acked   bcf     STATUS,RP0

        movlw   0x01
        call    send
        movlw   0x22
        call    send
        call    restart
        movlw   0xA1
        call    send
        bsf     STATUS,RP0
        bsf     SSPCON2,RCEN
        bcf     STATUS,RP0
        call    waitsp
        movf    SSPBUF,w
        movwf   result
        bsf     STATUS,RP0
        bsf     SSPCON2,ACKDT   ; the last byte: not acknowledged
        bsf     SSPCON2,ACKEN
        bcf     STATUS,RP0
        call    waitsp
        call    stop
        movlw   0x55
        movwf   done
        goto    $

start   bsf     STATUS,RP0
        bsf     SSPCON2,SEN
        bcf     STATUS,RP0
        goto    waitsp
restart bsf     STATUS,RP0
        bsf     SSPCON2,RSEN
        bcf     STATUS,RP0
        goto    waitsp
stop    bsf     STATUS,RP0
        bsf     SSPCON2,PEN
        bcf     STATUS,RP0
        goto    waitsp
send    movwf   SSPBUF
waitsp  btfss   PIR1,SSPIF
        goto    waitsp
        bcf     PIR1,SSPIF
        return
        end

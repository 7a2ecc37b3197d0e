; A practical that does a little of everything a scenario checks: "Hola" and CR LF on the
; serial line at 38400 baud, 0x55 into the EEPROM at 0x10, contador = 0x2A, a 20 kHz PWM at
; 25 % on RC2, RB1 following RB7, Timer 0 counting RA4's edges into pulsos, and "ok" with CR LF
; for each 'r' received. 20 MHz, from the reset vector.
        list    p=16f877
        errorlevel -302
        include <p16f877.inc>

contador equ    0x20
pulsos  equ     0x21
letra   equ     0x22

        org     0
inicio  bsf     STATUS,RP0
        movlw   0x80
        movwf   TRISB
        movlw   0xC0            ; RC6/RC7 for the USART, RC2 out for the PWM
        movwf   TRISC
        movlw   0x28            ; Timer 0 counts RA4's rising edges, no prescaler
        movwf   OPTION_REG
        movlw   d'32'           ; 37 879 baud with BRGH
        movwf   SPBRG
        movlw   0x24            ; TXEN, BRGH
        movwf   TXSTA
        movlw   d'249'          ; PWM period 250 cycles: 20 kHz
        movwf   PR2
        bcf     STATUS,RP0
        movlw   0x90            ; SPEN, CREN
        movwf   RCSTA
        movlw   d'62'           ; duty 62.5/250: 25 %
        movwf   CCPR1L
        movlw   0x2C            ; PWM mode, duty LSBs 10
        movwf   CCP1CON
        movlw   0x04            ; Timer 2 on, no prescaler
        movwf   T2CON
        clrf    PORTB
        clrf    TMR0
        movlw   0x2A
        movwf   contador
        movlw   'H'
        call    enviar
        movlw   'o'
        call    enviar
        movlw   'l'
        call    enviar
        movlw   'a'
        call    enviar
        call    fin_linea
        ; 0x55 into EEPROM 0x10.
        movlw   0x10
        bsf     STATUS,RP1
        movwf   EEADR
        movlw   0x55
        movwf   EEDATA
        bsf     STATUS,RP0
        bcf     EECON1,EEPGD
        bsf     EECON1,WREN
        movlw   0x55
        movwf   EECON2
        movlw   0xAA
        movwf   EECON2
        bsf     EECON1,WR
espera  btfsc   EECON1,WR
        goto    espera
        bcf     EECON1,WREN
        bcf     STATUS,RP0
        bcf     STATUS,RP1
bucle   movf    TMR0,w
        movwf   pulsos
        btfss   PORTB,7
        bcf     PORTB,1
        btfsc   PORTB,7
        bsf     PORTB,1
        btfss   PIR1,RCIF
        goto    bucle
        movf    RCREG,w
        movwf   letra
        xorlw   'r'
        btfss   STATUS,Z
        goto    bucle
responde movlw  'o'
        call    enviar
        movlw   'k'
        call    enviar
        call    fin_linea
hecho   goto    bucle

fin_linea movlw 0x0D
        call    enviar
        movlw   0x0A
enviar  btfss   PIR1,TXIF
        goto    enviar
        movwf   TXREG
        return
        end

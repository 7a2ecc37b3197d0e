; A course program that talks to the PC: ten times a second (each Timer 1 overflow, 1:8 at
; 20 MHz: 104.9 ms) it reads the potentiometer on AN0, sets the PWM duty on RC2 from the reading
; and sends it as "AN0:128" and CR LF at 38400 baud; a byte from the PC comes back as it is, but
; "r", which it answers with "r ok". For the user area (org 4), as the board runs it. Rebuild:
; gpasm -o lectura.hex lectura.asm; gpasm -D LENTO -o lectura9600.hex lectura.asm
        list p=16f877
        include "p16f877.inc"
        errorlevel -302
        ifdef LENTO
BAUD    equ     .129            ; SPBRG with BRGH: 9 615 baud at 20 MHz
        else
BAUD    equ     .32             ; SPBRG with BRGH: 37 879 baud at 20 MHz
        endif
valor   equ     0x20
cent    equ     0x21
dece    equ     0x22
        org 4
inicio  bsf STATUS, RP0
        movlw 0x0E              ; AN0 analog, left justified
        movwf ADCON1
        bcf TRISC, 2            ; CCP1 output; RC7:RC6 stay inputs for the USART
        movlw 0xFF
        movwf PR2
        movlw BAUD
        movwf SPBRG
        movlw 0x24              ; TXEN, BRGH
        movwf TXSTA
        bcf STATUS, RP0
        movlw 0x90              ; SPEN, CREN
        movwf RCSTA
        movlw 0x0C              ; CCP1 as PWM
        movwf CCP1CON
        movlw 0x04              ; Timer 2 on
        movwf T2CON
        movlw 0x81              ; Fosc/32, AN0, on
        movwf ADCON0
        movlw 0x31              ; Timer 1 on, 1:8
        movwf T1CON
bucle   btfsc PIR1, RCIF
        call recibir
        btfss PIR1, TMR1IF
        goto bucle
        bcf PIR1, TMR1IF
        call leer
        goto bucle

recibir btfss RCSTA, OERR
        goto sinerror
        bcf RCSTA, CREN
        bsf RCSTA, CREN
sinerror movf RCREG, w
        xorlw 'r'
        btfsc STATUS, Z
        goto responder
        xorlw 'r'
        goto enviar
responder movlw 'r'
        call enviar
        movlw ' '
        call enviar
        movlw 'o'
        call enviar
        movlw 'k'
        call enviar
        goto fin_linea

leer    bsf ADCON0, GO
espera  btfsc ADCON0, GO
        goto espera
        movf ADRESH, w
        movwf CCPR1L
        movwf valor
        movlw 'A'
        call enviar
        movlw 'N'
        call enviar
        movlw '0'
        call enviar
        movlw ':'
        call enviar
        clrf cent
cien    movlw .100
        subwf valor, w
        btfss STATUS, C
        goto decenas
        movwf valor
        incf cent, f
        goto cien
decenas clrf dece
diez    movlw .10
        subwf valor, w
        btfss STATUS, C
        goto cifras
        movwf valor
        incf dece, f
        goto diez
cifras  movf cent, w
        addlw '0'
        call enviar
        movf dece, w
        addlw '0'
        call enviar
        movf valor, w
        addlw '0'
        call enviar
fin_linea movlw 0x0D
        call enviar
        movlw 0x0A
enviar  btfss PIR1, TXIF
        goto enviar
        movwf TXREG
        return
        end

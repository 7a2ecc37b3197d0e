; A course program as gpasm writes it by default (INHX32, __CONFIG, org 0): reads the
; potentiometer on AN0, sets the PWM duty on RC2 from the reading, keeps the reading in 0x20
; and counts its conversions in 0x21; an EEPROM byte from DE. Rebuild:
; gpasm -o potenciometro.hex potenciometro.asm
        list p=16f877
        include "p16f877.inc"
        errorlevel -302
        __CONFIG _CP_OFF & _WDT_OFF & _HS_OSC & _PWRTE_OFF & _LVP_OFF
        org 0
        goto inicio
        org 4
inicio  bsf STATUS, RP0
        movlw 0x0E              ; AN0 analog, left justified
        movwf ADCON1
        bcf TRISC, 2            ; CCP1 output
        movlw 0xFF              ; PWM period: 256 instruction cycles
        movwf PR2
        bcf STATUS, RP0
        movlw 0x0C              ; CCP1 as PWM
        movwf CCP1CON
        movlw 0x04              ; Timer 2 on, prescaler 1
        movwf T2CON
        movlw 0x81              ; Fosc/32, AN0, on
        movwf ADCON0
        clrf 0x21
bucle   bsf ADCON0, GO
espera  btfsc ADCON0, GO
        goto espera
        movf ADRESH, w          ; the 8 high bits: duty = reading / 4 of the period
        movwf 0x20
        movwf CCPR1L
        incf 0x21, f
        goto bucle
        org 0x2100
        de 0x5A
        end

; SLEEP woken by the end of an EEPROM write (EEIE with PEIE, GIE clear: no vector, the
; program goes on after SLEEP); then the same with GIE set, through the vector and RETFIE.
; oracle-cycles: 20 300000 600000
        include "oracle.inc"
        org     0
        goto    start
        org     4
        incf    0x70,f
        bcf     STATUS,RP0
        bcf     STATUS,RP1
        bcf     PIR2,EEIF
        retfie

EEWRITE macro   addr, value
        bsf     STATUS,RP1
        bcf     STATUS,RP0
        movlw   addr
        movwf   EEADR
        movlw   value
        movwf   EEDATA
        bsf     STATUS,RP0
        bcf     EECON1,EEPGD
        bsf     EECON1,WREN
        movlw   0x55
        movwf   EECON2
        movlw   0xAA
        movwf   EECON2
        bsf     EECON1,WR
        bcf     EECON1,WREN
        bcf     STATUS,RP0
        bcf     STATUS,RP1
        endm

start   bsf     STATUS,RP0
        bsf     PIE2,EEIE
        bcf     STATUS,RP0
        bsf     INTCON,PEIE
        EEWRITE 0x20, 0x5A
        sleep
        nop
        swapf   STATUS,w        ; PD clear after the sleep
        movwf   0x20
        movf    PIR2,w
        movwf   0x21
        bcf     PIR2,EEIF
        bsf     INTCON,GIE
        EEWRITE 0x21, 0xA5
        sleep
        nop
        incf    0x71,f
        goto    $
        end

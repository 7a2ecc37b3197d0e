; The register file of the small parts: banks 2 and 3 reach banks 0 and 1 again, 0x110-0x11F
; and 0x190-0x19F are not there, and 0x70-0x7F is bank 0's alone. The 28-pin parts have no
; TRISD or TRISE; the A parts have CMCON and CVRCON at 0x9C and 0x9D. The 16F877A shows the
; same program on a large part.
; oracle-cycles: 60 200
; oracle-part: 16f874 16f873a 16f877a
        errorlevel -302
        __CONFIG 0x3F7A         ; HS, no watchdog, no low-voltage programming

INDF    equ     0x00
STATUS  equ     0x03
FSR     equ     0x04
RP0     equ     5
RP1     equ     6
IRP     equ     7

        org     0
        movlw   0x11
        movwf   0x20
        movlw   0x12
        movwf   0x70
        bsf     STATUS,RP0      ; bank 1
        movlw   0x21
        movwf   0x20            ; 0xA0
        movlw   0x22
        movwf   0x70            ; 0xF0: 0x70 on the large parts
        movlw   0x07
        movwf   0x1C            ; CMCON: comparators off
        movlw   0xA5
        movwf   0x1D            ; CVRCON
        movlw   0x5A
        movwf   0x08            ; TRISD
        movlw   0x05
        movwf   0x09            ; TRISE
        bsf     STATUS,RP1      ; bank 3
        movlw   0x31
        movwf   0x30            ; 0x1B0: 0xB0 on the small parts
        movlw   0x32
        movwf   0x10            ; 0x190
        movf    0x20,w          ; 0x1A0
        bcf     STATUS,RP0      ; bank 2
        movwf   0x40            ; 0x140
        movlw   0x41
        movwf   0x10            ; 0x110
        movlw   0x42
        movwf   0x21            ; 0x121
        movf    0x70,w          ; 0x170
        movwf   0x41            ; 0x141
        bsf     STATUS,IRP      ; 0x130 through FSR
        movlw   0x30
        movwf   FSR
        movlw   0x55
        movwf   INDF
        clrf    STATUS          ; bank 0
loop    goto    loop
        end

; Faults gpasm reports: an unknown opcode, a literal out of range, an undefined
; label, an included file with faults of its own, a bank message, no END.
	list	p=16f877
	#include <p16f877.inc>
	org	0x0004
inicio	movlw	0x1F
	movwf	PORTB
	bsf	STATUS, RP0
	foo	1
	movlw	300
	goto	ninguna
	#include "gpasm_mensajes.inc"
	bcf	TRISB, 3
	goto	inicio

; Parpadeo de un LED en el puerto B
	list p=16f877
	org 0x0004
inicio
	bsf 0x03,5
	clrf 0x06
	bcf 0x03,5
bucle
	movlw 0x55
	movwf 0x06
	goto bucle
	end
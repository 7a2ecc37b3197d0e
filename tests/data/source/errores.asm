	list p=16f877
	org 0x0004
	movlw
	saltar bucle
	end

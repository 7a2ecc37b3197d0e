; lineas con LF
	movlw 0x01

	end

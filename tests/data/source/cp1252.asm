; Configuración del puerto: señal «año» € –  ÿ
	movlw 0x0A	; cañón
	end

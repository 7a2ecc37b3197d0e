; Configuración — señal «año» € ✓
	movlw 0x0A
	end

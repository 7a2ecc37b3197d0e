#pragma once
// An instruction written with the program's own names, as its source has them: BSF STATUS,RP0,
// INCF contador,F, GOTO bucle. The special registers are named as the processor's include file
// names them, the program's registers by its cblock and equ names, and CALL/GOTO targets by
// their labels; what has no name stays as the plain disassembly writes it.

#include "memory/ArchivoCod.h"

#include <QString>
#include <cstdint>

namespace vireo {

// The bank (STATUS RP1:RP0) an instruction ran in, when it is not known.
constexpr int kBancoDesconocido = -1;

// The operands of `palabra` fetched at `direccion` and run in `banco` (0-3); with an unknown
// bank a register is named by what it is in each bank, "PORTB/TRISB". Without a .cod the
// plain disassembly's operands.
QString OperandosConNombres(std::uint16_t palabra, int direccion, int banco, const ArchivoCod* cod);
// The mnemonic and the operands, one space between them ("CLRW" alone).
QString InstruccionConNombres(std::uint16_t palabra, int direccion, int banco,
                              const ArchivoCod* cod);

} // namespace vireo

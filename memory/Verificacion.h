#pragma once
// The comparison after a program write: the words a record table puts in the user area of
// program memory against the words read back from the board.

#include "memory/AreaUsuario.h"
#include "memory/Memoria.h"

#include <QString>

#include <bitset>
#include <cstdint>
#include <vector>

namespace vireo {

// What a program write leaves in the user area: one 14-bit word for every word a data record
// of the table touches. A word with only one byte in the records keeps the other byte erased,
// as the PIC does when the board writes that word.
struct ProgramaEsperado {
    std::array<std::uint16_t, kPalabrasUsuario> palabra{};
    std::bitset<kPalabrasUsuario> escrita;
};

struct DiferenciaPalabra {
    int direccion = 0;          // word address, 0x0004..0x0FFF
    std::uint16_t esperada = 0; // 14 bits
    std::uint16_t leida = 0;    // 14 bits
    friend bool operator==(const DiferenciaPalabra&, const DiferenciaPalabra&) = default;
};

struct ResultadoVerificacion {
    int comparadas = 0;                         // words the table writes
    std::vector<DiferenciaPalabra> diferencias; // in address order
    bool correcta() const { return diferencias.empty(); }
};

// The words of TablaHex, later records winning as they do in the image. End records and bytes
// outside the user area write nothing on the board and count for nothing.
ProgramaEsperado ProgramaDeTabla(const std::array<LineaHex, kSlotsTablaHex>& tabla);

// Compares word by word with a program image as a dump leaves it (index = byte address - 8,
// each word high byte first). Only the 14 bits the PIC keeps are compared.
ResultadoVerificacion Verificar(const ProgramaEsperado& esperado,
                                const std::array<std::uint8_t, kTamImagenPrograma>& leida);

// "Verificación correcta", or how many words differ: the one wording for the GUI and vireoctl.
QString TextoResultado(const ResultadoVerificacion& resultado);

// A word disassembled as the mnemonic grid shows it, mnemonic and operands: "MOVLW 0x1f".
QString TextoInstruccion(std::uint16_t palabra);

} // namespace vireo

#include "memory/Desensamblador.h"

#include "base/Hex.h"

namespace vireo {

namespace {

// How an instruction's operands are laid out in the word and printed.
enum class Formato {
    Ninguno,     // no operand
    RegistroD,   // f, d
    Registro,    // f
    RegistroBit, // f, b
    Literal8,    // 8-bit k
    Literal11,   // 11-bit k
};

struct Opcode {
    const char* nombre;
    int patron;
    int bits; // opcode bits, counted from bit 13 down
    Formato formato;
};

// Tested in this order; the first row that matches decides.
// clang-format off
constexpr Opcode kOpcodes[] = {
    {"ADDWF",  0x0700,  6, Formato::RegistroD},
    {"ANDWF",  0x0500,  6, Formato::RegistroD},
    {"CLRF",   0x0180,  7, Formato::Registro},
    {"CLRW",   0x0100,  7, Formato::Ninguno},
    {"COMF",   0x0900,  6, Formato::RegistroD},
    {"DECF",   0x0300,  6, Formato::RegistroD},
    {"DECFSZ", 0x0B00,  6, Formato::RegistroD},
    {"INCF",   0x0A00,  6, Formato::RegistroD},
    {"INCFSZ", 0x0F00,  6, Formato::RegistroD},
    {"IORWF",  0x0400,  6, Formato::RegistroD},
    {"MOVF",   0x0800,  6, Formato::RegistroD},
    {"MOVWF",  0x0080,  7, Formato::Registro},
    {"RLF",    0x0D00,  6, Formato::RegistroD},
    {"RRF",    0x0C00,  6, Formato::RegistroD},
    {"SUBWF",  0x0200,  6, Formato::RegistroD},
    {"SWAPF",  0x0E00,  6, Formato::RegistroD},
    {"XORWF",  0x0600,  6, Formato::RegistroD},
    {"BCF",    0x1000,  4, Formato::RegistroBit},
    {"BSF",    0x1400,  4, Formato::RegistroBit},
    {"BTFSC",  0x1800,  4, Formato::RegistroBit},
    {"BTFSS",  0x1C00,  4, Formato::RegistroBit},
    {"ADDLW",  0x3E00,  5, Formato::Literal8},
    {"ANDLW",  0x3900,  6, Formato::Literal8},
    {"CALL",   0x2000,  3, Formato::Literal11},
    {"CLRWDT", 0x0064, 14, Formato::Ninguno},
    {"GOTO",   0x2800,  3, Formato::Literal11},
    {"IORLW",  0x3800,  6, Formato::Literal8},
    {"MOVLW",  0x3000,  4, Formato::Literal8},
    {"RETFIE", 0x0009, 14, Formato::Ninguno},
    {"RETLW",  0x3400,  4, Formato::Literal8},
    {"RETURN", 0x0008, 14, Formato::Ninguno},
    {"SLEEP",  0x0063, 14, Formato::Ninguno},
    {"SUBLW",  0x3C00,  5, Formato::Literal8},
    {"XORLW",  0x3A00,  6, Formato::Literal8},
};
// clang-format on

char* EscribirOperando(char* destino, int valor) {
    *destino++ = '0';
    *destino++ = 'x';
    // Lower case without leading zeros, as "%x" prints it.
    return EscribirHex(destino, static_cast<unsigned>(valor), 0, Letras::Minusculas);
}

char* EscribirTexto(char* destino, const char* texto) {
    while (*texto != 0)
        *destino++ = *texto++;
    return destino;
}

} // namespace

void Desensamblar(std::uint8_t alto, std::uint8_t bajo, char* nemonico, char* operandos) {
    const int palabra = alto * 256 + bajo;
    const int f = BitsBajos(palabra, 6);
    for (const Opcode& op : kOpcodes) {
        if (!CompararOpcode(palabra, op.patron, op.bits)) continue;
        *EscribirTexto(nemonico, op.nombre) = 0;
        char* fin = operandos;
        switch (op.formato) {
        case Formato::Ninguno:
            break;
        case Formato::RegistroD:
            fin = EscribirOperando(fin, f);
            *fin++ = ',';
            fin = EscribirOperando(fin, LeerBit(bajo, 7));
            break;
        case Formato::Registro:
            fin = EscribirOperando(fin, f);
            break;
        case Formato::RegistroBit:
            fin = EscribirOperando(fin, f);
            *fin++ = ',';
            fin = EscribirOperando(fin, BitsBajos(palabra / 128, 2));
            break;
        case Formato::Literal8:
            fin = EscribirOperando(fin, BitsBajos(palabra, 7));
            break;
        case Formato::Literal11:
            fin = EscribirOperando(fin, BitsBajos(palabra, 10));
            break;
        }
        *fin = 0;
        return;
    }
    // NOP leaves bits 5 and 6 free; any other word is shown as its plain value.
    if ((palabra & 0x3F9F) == 0)
        *EscribirTexto(nemonico, "NOP") = 0;
    else
        *EscribirHex(nemonico, static_cast<unsigned>(palabra), 0, Letras::Minusculas) = 0;
    operandos[0] = 0;
}

int CompararOpcode(int palabra, int patron, int bits) {
    if (bits >= 14) return palabra == patron ? 1 : 0;
    if (bits <= 0) return 1;
    const int desplazamiento = 14 - bits;
    const unsigned mascara = (1u << bits) - 1;
    const unsigned a = (static_cast<unsigned>(palabra) >> desplazamiento) & mascara;
    const unsigned b = (static_cast<unsigned>(patron) >> desplazamiento) & mascara;
    return a == b ? 1 : 0;
}

int BitsBajos(int valor, int n) {
    if (n < 0) return 0;
    if (n >= 31) return valor;
    const unsigned mascara = (1u << (n + 1)) - 1;
    return static_cast<int>(static_cast<unsigned>(valor) & mascara);
}

int LeerBit(std::uint8_t byte, int n) {
    if (n < 0 || n > 7) return 0;
    return (byte >> n) & 1;
}

} // namespace vireo

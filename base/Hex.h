#pragma once
// Hexadecimal digits and numbers: the one digit test and the one formatter of the program.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>

namespace vireo {

// The value of a hexadecimal digit of either case; -1 when c is none.
constexpr int ValorDigitoHex(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}
constexpr int ValorDigitoHex(char c) {
    return ValorDigitoHex(static_cast<char16_t>(static_cast<unsigned char>(c)));
}
constexpr int ValorDigitoHex(QChar c) {
    return ValorDigitoHex(c.unicode());
}

constexpr bool EsDigitoHex(char16_t c) {
    return ValorDigitoHex(c) >= 0;
}
constexpr bool EsDigitoHex(QChar c) {
    return ValorDigitoHex(c) >= 0;
}

enum class Letras { Minusculas, Mayusculas };

// Writes valor in hexadecimal at destino, with leading zeros up to digitos digits (at most 8)
// and no terminating zero; returns the end. The files and the disassembler write lower case.
char* EscribirHex(char* destino, unsigned valor, int digitos, Letras letras);
// valor in upper-case hexadecimal, with leading zeros up to digitos digits: the texts shown.
QString TextoHex(unsigned valor, int digitos);
// A byte as two upper-case hexadecimal digits.
inline QString TextoByte(int valor) {
    return TextoHex(unsigned(valor) & 0xFF, 2);
}
// Bytes typed in hexadecimal, one or two digits each, separated by spaces or commas, each with
// or without 0x ("72 0D", "0x72,0x0d"); nothing when a piece is no byte or there is none.
std::optional<QByteArray> LeerBytesHex(const QString& texto);

} // namespace vireo

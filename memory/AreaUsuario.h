#pragma once
// The user area of program memory: the words a program of the board's user may occupy, below
// the monitor at 0x1000 and after the reset vector that the monitor keeps, and where each word
// sits in ImagenPrograma (its high byte first, the image starting at byte address 8).

namespace vireo {

constexpr int kPrimeraPalabraUsuario = 0x0004;
constexpr int kUltimaPalabraUsuario = 0x0FFF;
constexpr int kPalabrasUsuario = kUltimaPalabraUsuario - kPrimeraPalabraUsuario + 1; // 4092

constexpr bool EnAreaUsuario(int palabra) {
    return palabra >= kPrimeraPalabraUsuario && palabra <= kUltimaPalabraUsuario;
}

// The index in ImagenPrograma of a user word's high byte; the low byte follows it.
constexpr int IndiceEnImagen(int palabra) {
    return 2 * palabra - 2 * kPrimeraPalabraUsuario;
}
// The same from a byte address of a HEX file (twice the word address).
constexpr int IndiceDeByte(int direccionByte) {
    return direccionByte - 2 * kPrimeraPalabraUsuario;
}

} // namespace vireo

#pragma once
// The PC-side copies of the PIC's memories and the table of Intel HEX records.
// One object holds all four; the application owns it and hands it to whoever needs it.

#include <array>
#include <cstdint>

namespace vireo {

constexpr int kTamImagenPrograma = 16468;
constexpr int kTamImagenEeprom = 616;
constexpr int kTamImagenRam = 1124;
constexpr int kSlotsTablaHex = 4100;
constexpr int kTamLineaHex = 25;

// One record of an Intel HEX file: [0] ':' or 0 (end of table), [1] count, [2..3] address
// (high, low), [4] type, [5..4+n] data with each word high byte first, [5+n] checksum.
using LineaHex = std::array<std::uint8_t, kTamLineaHex>;

struct Memoria {
    std::array<std::uint8_t, kTamImagenPrograma> ImagenPrograma{};
    std::array<std::uint8_t, kTamImagenEeprom> ImagenEeprom{};
    std::array<std::uint8_t, kTamImagenRam> ImagenRam{};
    std::array<LineaHex, kSlotsTablaHex> TablaHex{};

    // Indexes 0..16383 become erased words (0x3F, 0xFF).
    void BorrarImagenPrograma();
    // Swaps the two bytes of every pair over the whole program image.
    void IntercambiarBytes();
    // Copies the data of every record of TablaHex into ImagenPrograma, in table order.
    void TablaHexAImagen();
};

} // namespace vireo

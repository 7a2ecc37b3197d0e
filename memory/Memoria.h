#pragma once
// The PC-side copies of the PIC's memories and the table of Intel HEX records.
// One object holds all four; the application owns it and hands it to whoever needs it.

#include "memory/AreaUsuario.h"

#include <array>
#include <cstdint>

namespace vireo {

constexpr int kTamImagenPrograma = 16468;
constexpr int kTamImagenEeprom = 616;
constexpr int kTamImagenRam = 1124;
constexpr int kSlotsTablaHex = 4100;
// The bytes of one slot of the table.
constexpr int kTamLineaHex = 25;
// The data bytes a record may hold: what a slot has room for, behind its five header bytes and
// before its checksum, in whole words. A larger count is a damaged record wherever it is met.
constexpr int kMaxDatosRegistro = 18;
static_assert(5 + kMaxDatosRegistro + 1 <= kTamLineaHex);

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

// The walk over the table that everything reading records by their data shares: visita(registro,
// indice, valor) for each data byte of each record up to the end of the table, in table order.
// indice is the byte's place in ImagenPrograma (the record's address less 8); it may lie outside
// the image, since an end-of-file record escapes the reader's address tests. A count larger than
// a record may hold is cut to what it may hold, so nothing past the slot's data is ever read.
template <typename Visita> void RecorrerTablaHex(const Memoria& memoria, Visita&& visita) {
    for (const LineaHex& registro : memoria.TablaHex) {
        if (registro[0] == 0) break;
        const int indice = IndiceDeByte(registro[2] * 256 + registro[3]);
        const int n = registro[1] < kMaxDatosRegistro ? registro[1] : kMaxDatosRegistro;
        for (int j = 0; j < n; ++j)
            visita(registro, indice + j, registro[5 + j]);
    }
}

} // namespace vireo

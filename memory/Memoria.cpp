#include "memory/Memoria.h"

#include <utility>

namespace vireo {

namespace {
constexpr int kBytesBorrados = 16384;
// Data bytes a slot can hold: everything after the record type.
constexpr int kDatosPorSlot = kTamLineaHex - 5;
} // namespace

void Memoria::BorrarImagenPrograma() {
    std::uint8_t* p = ImagenPrograma.data();
    for (int i = 0; i < kBytesBorrados; i += 2) {
        p[i] = 0x3F;
        p[i + 1] = 0xFF;
    }
}

void Memoria::IntercambiarBytes() {
    std::uint8_t* p = ImagenPrograma.data();
    for (int i = 0; i + 1 < kTamImagenPrograma; i += 2)
        std::swap(p[i], p[i + 1]);
}

void Memoria::TablaHexAImagen() {
    for (const LineaHex& linea : TablaHex) {
        if (linea[0] == 0) break;
        const int indice = (linea[2] * 256 + linea[3]) - 8;
        // An end-of-file record escapes the reader's address tests, so its bytes may lie
        // anywhere: whatever falls outside the image (or past the slot) is dropped.
        const int n = linea[1] < kDatosPorSlot ? linea[1] : kDatosPorSlot;
        for (int j = 0; j < n; ++j) {
            const int destino = indice + j;
            if (destino >= 0 && destino < kTamImagenPrograma)
                ImagenPrograma[destino] = linea[5 + j];
        }
    }
}

} // namespace vireo

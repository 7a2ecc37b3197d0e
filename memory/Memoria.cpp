#include "memory/Memoria.h"

#include <utility>

namespace vireo {

namespace {
constexpr int kBytesBorrados = 16384;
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
    // Whatever falls outside the image is dropped.
    RecorrerTablaHex(*this, [this](const LineaHex&, int indice, std::uint8_t valor) {
        if (indice >= 0 && indice < kTamImagenPrograma) ImagenPrograma[indice] = valor;
    });
}

} // namespace vireo

#include "base/EscritorEstado.h"

#include <QCryptographicHash>

namespace vireo {

EscritorEstado::EscritorEstado(const char* magia, std::uint8_t version)
    : datos_(magia, kTamanoMagia), conMarco_(true) {
    u8(version);
}

void EscritorEstado::u8(std::uint8_t valor) {
    datos_ += char(valor);
}

void EscritorEstado::u16(std::uint16_t valor) {
    u8(std::uint8_t(valor));
    u8(std::uint8_t(valor >> 8));
}

void EscritorEstado::u32(std::uint32_t valor) {
    u16(std::uint16_t(valor));
    u16(std::uint16_t(valor >> 16));
}

void EscritorEstado::u64(std::uint64_t valor) {
    u32(std::uint32_t(valor));
    u32(std::uint32_t(valor >> 32));
}

void EscritorEstado::bytes(const QByteArray& datos) {
    datos_ += datos;
}

void EscritorEstado::bloque(const QByteArray& datos) {
    u32(std::uint32_t(datos.size()));
    bytes(datos);
}

QByteArray EscritorEstado::terminar() const {
    if (!conMarco_) return datos_;
    return datos_ + QCryptographicHash::hash(datos_, QCryptographicHash::Sha256);
}

} // namespace vireo

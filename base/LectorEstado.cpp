#include "base/LectorEstado.h"

#include "base/EscritorEstado.h"

#include <QCryptographicHash>

namespace vireo {

LectorEstado::LectorEstado(const QByteArray& datos) : cuerpo_(datos) {}

LectorEstado::LectorEstado(const QByteArray& datos, const char* magia) {
    constexpr int kCabecera = EscritorEstado::kTamanoMagia + 1;
    constexpr int kResumen = EscritorEstado::kTamanoResumen;
    valido_ = datos.size() >= kCabecera + kResumen &&
              datos.startsWith(QByteArray(magia, EscritorEstado::kTamanoMagia));
    if (valido_) {
        const QByteArray cuerpo = datos.chopped(kResumen);
        valido_ =
            QCryptographicHash::hash(cuerpo, QCryptographicHash::Sha256) == datos.right(kResumen);
        if (valido_) {
            version_ = std::uint8_t(cuerpo[EscritorEstado::kTamanoMagia]);
            cuerpo_ = cuerpo.mid(kCabecera);
        }
    }
}

std::uint8_t LectorEstado::u8() {
    if (!valido_ || pos_ >= cuerpo_.size()) {
        valido_ = false;
        return 0;
    }
    return std::uint8_t(cuerpo_[pos_++]);
}

std::uint16_t LectorEstado::u16() {
    const std::uint16_t bajo = u8();
    return std::uint16_t(bajo | u8() << 8);
}

std::uint32_t LectorEstado::u32() {
    const std::uint32_t bajo = u16();
    return bajo | std::uint32_t(u16()) << 16;
}

std::uint64_t LectorEstado::u64() {
    const std::uint64_t bajo = u32();
    return bajo | std::uint64_t(u32()) << 32;
}

QByteArray LectorEstado::bytes(qsizetype n) {
    if (!valido_ || n < 0 || cuerpo_.size() - pos_ < n) {
        valido_ = false;
        return {};
    }
    const QByteArray parte = cuerpo_.mid(pos_, n);
    pos_ += n;
    return parte;
}

QByteArray LectorEstado::bloque() {
    return bytes(qsizetype(u32()));
}

} // namespace vireo

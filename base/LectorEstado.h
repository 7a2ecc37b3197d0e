#pragma once
// Reads what EscritorEstado writes. A framed state is taken only when its magic and digest are
// right; every read past the end, or a framed state that is not, leaves valido() false and
// returns zeros, so a loader reads all its fields and then checks once.

#include <QByteArray>
#include <cstdint>

namespace vireo {

class LectorEstado {
public:
    // A bare record.
    explicit LectorEstado(const QByteArray& datos);
    // A framed state with this magic (kTamanoMagia characters) of any version.
    LectorEstado(const QByteArray& datos, const char* magia);

    // The framed state's version; 0 for a bare record or a state that is not intact.
    std::uint8_t version() const { return version_; }

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    // A 0 or a 1; anything else leaves the reader not valid.
    bool booleano() {
        const std::uint8_t valor = u8();
        if (valor > 1) valido_ = false;
        return valor == 1;
    }
    // Exactly n bytes, or an empty array and not valid.
    QByteArray bytes(qsizetype n);
    QByteArray bloque();

    // Every read so far was within the data.
    bool valido() const { return valido_; }
    // Valid, and every byte of the body read.
    bool completo() const { return valido_ && pos_ == cuerpo_.size(); }

private:
    QByteArray cuerpo_;
    qsizetype pos_ = 0;
    std::uint8_t version_ = 0;
    bool valido_ = true;
};

} // namespace vireo

#pragma once
// Writes a state file as every state of the program is kept: an eight-byte magic and a version,
// the fields little-endian, and a SHA-256 of all before it, so that a damaged or foreign file
// is refused whole. Without a magic it writes a bare record that another state carries inside.

#include <QByteArray>
#include <cstdint>

namespace vireo {

class EscritorEstado {
public:
    // A bare record: no header, no digest.
    EscritorEstado() = default;
    // A framed state; magia holds exactly kTamanoMagia characters.
    EscritorEstado(const char* magia, std::uint8_t version);

    static constexpr int kTamanoMagia = 8;
    static constexpr int kTamanoResumen = 32;

    void u8(std::uint8_t valor);
    void u16(std::uint16_t valor);
    void u32(std::uint32_t valor);
    void u64(std::uint64_t valor);
    // A 0 or a 1.
    void booleano(bool valor) { u8(valor ? 1 : 0); }
    void bytes(const QByteArray& datos);
    // A field of any length: its size in four bytes, then the bytes.
    void bloque(const QByteArray& datos);

    // The state, ended by its digest when it is framed.
    QByteArray terminar() const;

private:
    QByteArray datos_;
    bool conMarco_ = false;
};

} // namespace vireo

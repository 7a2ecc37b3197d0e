/*
 * Writes and reads a saved state as a flat byte stream of little-endian integers and 0/1 flags.
 * The reader must ask for fields in the order they were written, because nothing in the bytes
 * marks a field.
 */
#pragma once
// The little-endian fields of a saved simulation state, written and read back in order.

#include <QByteArray>
#include <cstdint>

namespace vireo::sim {

class StateWriter {
public:
    explicit StateWriter(QByteArray& out) : out_(out) {}
    void u8(std::uint8_t v) { out_ += char(v); }
    void u16(std::uint16_t v) {
        u8(std::uint8_t(v));
        // Low byte first: 0x1234 is stored as 0x34, then 0x12.
        u8(std::uint8_t(v >> 8));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i)
            u8(std::uint8_t(v >> (8 * i)));
    }
    void flag(bool v) { u8(v ? 1 : 0); }

private:
    QByteArray& out_;
};

class StateReader {
public:
    StateReader(const char* p, const char* end) : p_(p), end_(end) {}
    std::uint8_t u8() {
        if (p_ >= end_) {
            // Reading past the end gives 0 and leaves ok() false for good, so a caller can read
            // every field and check once.
            ok_ = false;
            return 0;
        }
        return std::uint8_t(*p_++);
    }
    std::uint16_t u16() {
        // Read in its own statement so the low byte is taken before the high one.
        const std::uint16_t lo = u8();
        return std::uint16_t(lo | u8() << 8);
    }
    std::uint64_t u64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= std::uint64_t(u8()) << (8 * i);
        return v;
    }
    // A 0 or a 1; anything else marks the data as foreign.
    bool flag() {
        const std::uint8_t v = u8();
        if (v > 1) ok_ = false;
        return v == 1;
    }
    void fail() { ok_ = false; }
    bool ok() const { return ok_; }
    bool atEnd() const { return p_ == end_; }

private:
    const char* p_;
    const char* end_;
    bool ok_ = true;
};

} // namespace vireo::sim

#pragma once
// The 256-byte data EEPROM and EECON1/EECON2: reads, the unlock sequence, the write with its
// time and EEIF, and reads and writes of program memory (EEPGD).

#include "device/Peripheral.h"

#include <array>
#include <cstdint>

namespace vireo::sim {

class Pic16F87x;

class DataEeprom : public Peripheral {
public:
    static constexpr int kSize = 256;

    explicit DataEeprom(Pic16F87x& pic);

    std::uint8_t byte(int address) const { return data_[unsigned(address) & 0xFF]; }
    void setByte(int address, std::uint8_t value) { data_[unsigned(address) & 0xFF] = value; }
    // True when the running program completed a write since the last call.
    bool takeWritten();

    std::uint8_t peek(unsigned address) const override;
    void write(unsigned address, std::uint8_t value) override;
    void poke(unsigned address, std::uint8_t value) override;
    void reset(bool powerOn) override;
    void event(int tag, std::uint64_t cycle) override;
    void save(EscritorEstado& out) const override;
    bool load(LectorEstado& in) override;

private:
    void writeEecon1(std::uint8_t value, bool fromProgram);
    void writeProgram();
    std::uint64_t writeCycles() const;

    Pic16F87x& pic_;
    int slot_;
    std::array<std::uint8_t, kSize> data_{};
    std::uint64_t done_; // cycle when the pending write completes, or never
    std::uint8_t writeAddress_ = 0;
    std::uint8_t writeData_ = 0;
    std::uint8_t unlock_ = 0; // EECON2: 0 idle, 1 after 0x55, 2 after 0x55 then 0xAA
    bool written_ = false;
};

} // namespace vireo::sim

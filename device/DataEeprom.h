#pragma once
// The data EEPROM (256 bytes, or 128 on the small parts, where EEADR's top bit is ignored) and
// EECON1/EECON2: reads, the unlock sequence, the write with its time and EEIF, and reads and
// writes of program memory (EEPGD): a word at a time, or on the A parts in blocks of four
// words (EEADR<1:0> = 00 to 11), the last of which writes the block.

#include "device/Peripheral.h"

#include <array>
#include <cstdint>

namespace vireo::sim {

class DeviceCore;

class DataEeprom : public Peripheral {
public:
    static constexpr int kSize = 256;

    explicit DataEeprom(DeviceCore& pic);

    // From outside (a programmer's view): beyond the part's EEPROM nothing reads or is written.
    std::uint8_t byte(int address) const {
        const unsigned a = unsigned(address) & 0xFF;
        return a <= mask_ ? data_[a] : 0xFF;
    }
    void setByte(int address, std::uint8_t value) {
        const unsigned a = unsigned(address) & 0xFF;
        if (a <= mask_) data_[a] = value;
    }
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
    // Whether the configuration word's WRT bits leave `address` writable by the program.
    bool writable(int address) const;
    void writeProgram();
    std::uint64_t writeCycles() const;

    DeviceCore& pic_;
    unsigned mask_;        // the part's EEPROM addresses
    unsigned programMask_; // and program memory's
    int slot_;
    std::array<std::uint8_t, kSize> data_{};
    std::uint64_t done_; // cycle when the pending write completes, or never
    std::uint8_t writeAddress_ = 0;
    std::uint8_t writeData_ = 0;
    std::uint8_t unlock_ = 0; // EECON2: 0 idle, 1 after 0x55, 2 after 0x55 then 0xAA
    bool written_ = false;
    // The A parts write program memory four words at a time: the first three wait here.
    bool blockWrites_;
    std::array<std::uint16_t, 4> buffer_{};
};

} // namespace vireo::sim

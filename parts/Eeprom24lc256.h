#pragma once
// A 24LC256 serial EEPROM (32 K × 8) on the I2C lines, with its address pins A2–A0 and its
// write protect WP tied low, and the bus's pull-ups on SCL and SDA.
//
// Both lines are open drain: the level on each is high unless the PIC drives it low or the
// memory pulls SDA low (an acknowledge, a 0 of a byte read). The memory follows the lines
// through what the PIC does with them (its outputs, or the MSSP's), so it needs no clock:
// START and STOP are SDA's edges while SCL is high, a bit is taken on SCL's rising edge, and
// the memory changes SDA only while SCL is low.
//
// A write (one byte or a page of up to 64, wrapping within the page) is made at STOP and
// lasts 5 ms of board time, during which the memory acknowledges nothing (acknowledge
// polling). A read is the current address's, a random one (a write of the address, then a
// repeated START), or sequential (the address runs on, wrapping from 7FFF to 0000).

#include "device/Pin.h"
#include "device/PinBus.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <utility>

namespace vireo::sim {

class Eeprom24lc256 : public PinDevice {
public:
    static constexpr int kSize = 0x8000;
    static constexpr int kPageSize = 64;
    static constexpr double kWriteMs = 5.0;

    Eeprom24lc256(std::uint32_t clockHz, Pin scl = {Port::C, 3}, Pin sda = {Port::C, 4});

    void attach(PinBus& bus);
    void detach(PinBus& bus);

    Pin scl() const { return scl_; }
    Pin sda() const { return sda_; }
    // Rewired to other pins; only while detached. What it holds stays.
    void setPins(Pin scl, Pin sda) {
        scl_ = scl;
        sda_ = sda;
    }

    std::uint8_t byte(int address) const { return memory_[std::size_t(address & (kSize - 1))]; }
    void setByte(int address, std::uint8_t value) {
        memory_[std::size_t(address & (kSize - 1))] = value;
    }
    // The whole memory, for a saved board; fromBytes takes exactly kSize bytes.
    QByteArray contents() const;
    bool setContents(const QByteArray& bytes);
    // A new memory: every byte FF, idle, not writing.
    void erase();

    // The oscillator the write cycle's 5 ms are counted in.
    void setClockHz(std::uint32_t hz) { clockHz_ = hz; }
    // True when a write was made since the last call: the memory's contents changed.
    bool takeWritten() { return std::exchange(written_, false); }

    // Whether a write cycle is under way at `cycle`.
    bool writing(std::uint64_t cycle) const { return cycle < busyUntil_; }
    std::uint16_t addressPointer() const { return address_; }

    void pinDriven(Pin pin, bool driving, bool level, std::uint64_t cycle) override;
    Drive drive(Pin pin, std::uint64_t cycle) override;

private:
    enum class Mode : std::uint8_t { Idle, Control, AddressHigh, AddressLow, Write, Read };

    void start(std::uint64_t cycle);
    void stop(std::uint64_t cycle);
    void sclRises();
    void sclFalls();
    bool byteReceived(std::uint8_t value);
    void loadReadByte();

    std::uint32_t clockHz_;
    Pin scl_, sda_;
    std::array<std::uint8_t, kSize> memory_;

    // What the PIC does on the lines: line high unless it drives a low.
    bool sclLine_ = true;
    bool sdaMaster_ = true;
    bool pullSda_ = false; // the memory holds SDA low

    Mode mode_ = Mode::Idle;
    int bit_ = 0;            // bits of the byte so far; 8: the acknowledge clock
    std::uint8_t shift_ = 0; // the byte coming in or going out
    bool masterAcked_ = false;
    std::uint16_t address_ = 0;
    std::uint64_t busyUntil_ = 0;
    bool written_ = false;

    // The page being written, until STOP.
    std::array<std::uint8_t, kPageSize> page_{};
    std::array<bool, kPageSize> pageWritten_{};
    int pageBytes_ = 0;
};

} // namespace vireo::sim

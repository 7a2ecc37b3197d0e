#pragma once
// TMR0 and OPTION_REG: the 8-bit timer on the instruction clock or on RA4/T0CKI, with the
// prescaler it shares with the watchdog.
//
// Counted lazily: the prescaler's input pulses ("ticks") grow by one per cycle from the anchor
// cycle on, so the timer's value and the cycle of its next overflow are arithmetic; one event
// in the core's schedule marks the overflow.

#include "device/Peripheral.h"

#include <cstdint>

namespace vireo::sim {

class DeviceCore;
class IoPorts;

class Timer0 : public Peripheral {
public:
    Timer0(DeviceCore& pic, IoPorts& ports);

    std::uint8_t value() const;

    std::uint8_t peek(unsigned address) const override;
    void write(unsigned address, std::uint8_t value) override;
    void poke(unsigned address, std::uint8_t value) override;
    void reset(bool powerOn) override;
    void event(int tag, std::uint64_t cycle) override;
    void sleepChanged(bool asleep) override;
    void pinChanged(Pin pin, bool level) override;
    void save(EscritorEstado& out) const override;
    bool load(LectorEstado& in) override;

private:
    int optionScale() const;
    bool internal() const;
    std::uint64_t ticks() const;
    void rebase(std::uint64_t ticks, std::uint64_t fromCycle);
    void optionWritten(std::uint8_t value);

    DeviceCore& pic_;
    int slot_;
    std::uint64_t scale_ = 1;       // prescaler input pulses per count, as OPTION_REG sets it
    std::uint64_t anchorTicks_ = 0; // prescaler input pulses counted at the anchor
    std::uint64_t anchorCycle_ = 0; // counting resumes here (after the write inhibit)
    std::uint64_t next_ = 0;        // cycle of the next overflow, or never
    bool asleep_ = false;
    bool counting_ = false; // on the instruction clock and awake, as of the last rebase
};

} // namespace vireo::sim

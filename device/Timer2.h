#pragma once
// Timer 2: TMR2 on the instruction clock through a 1:1/1:4/1:16 prescaler, reset to 0 on the
// increment after it matches PR2, and a 1:1–1:16 postscaler of those matches that sets TMR2IF.
// Writes to TMR2 or T2CON, and every reset, clear both scalers (TMR2 keeps a T2CON write).
// Its matches are the PWM's period.
//
// Counted lazily from an anchor cycle, like TMR0; one event marks the match that completes the
// postscaler.

#include "device/Peripheral.h"

#include <cstdint>

namespace vireo::sim {

class DeviceCore;

class Timer2 : public Peripheral {
public:
    explicit Timer2(DeviceCore& pic);

    // The prescaler's rate (1, 4 or 16 instruction cycles per count).
    std::uint64_t prescale() const;
    // Instruction cycles from one match to the next: (PR2 + 1) × prescale.
    std::uint64_t periodCycles() const;
    // The cycle of the first match at or after `from` (TMR2 back to 0), or never when off.
    std::uint64_t nextMatch(std::uint64_t from) const;
    // The cycle at or after `from` at which TMR2 with its two prescaler bits (the Q clocks at
    // 1:1) reaches the ten-bit `duty`, before the next match; never when it is past it, will
    // not reach it first, or does not count.
    std::uint64_t reachesDuty(std::uint16_t duty, std::uint64_t from) const;

    std::uint8_t peek(unsigned address) const override;
    void write(unsigned address, std::uint8_t value) override;
    void poke(unsigned address, std::uint8_t value) override;
    void reset(bool powerOn) override;
    void event(int tag, std::uint64_t cycle) override;
    void sleepChanged(bool asleep) override;
    void save(EscritorEstado& out) const override;
    bool load(LectorEstado& in) override;

private:
    struct Count {
        std::uint8_t value;      // TMR2
        std::uint64_t prescaled; // prescaler input pulses towards the next count
        std::uint64_t matches;   // matches since the anchor
    };
    // Where the counter stands at `cycle` (not before the anchor).
    Count at(std::uint64_t cycle) const;
    bool counting() const;
    // Takes the count at the present cycle as the new anchor, from `fromCycle` on.
    void reanchor(std::uint8_t value, std::uint64_t prescaled, std::uint8_t postscaled,
                  std::uint64_t fromCycle);
    void scheduleFlag();

    DeviceCore& pic_;
    int slot_;
    std::uint8_t value_ = 0;      // TMR2 at the anchor
    std::uint64_t prescaled_ = 0; // prescaler pulses at the anchor
    std::uint8_t postscaled_ = 0; // matches counted by the postscaler at the anchor
    std::uint64_t anchorCycle_ = 0;
    bool asleep_ = false;
};

} // namespace vireo::sim

#pragma once
// Timer 1: the 16-bit TMR1H:TMR1L through a 1:1/2/4/8 prescaler, counting the instruction
// clock, rising edges on RC0/T1CKI, or its own oscillator on RC0/RC1 (a 32.768 kHz crystal by
// default: its frequency is a setting). Synchronised to the instruction clock it stops in
// SLEEP; not synchronised, an external clock keeps it counting there, and its overflow
// (TMR1IF) wakes the device. The CCP modules capture it and compare against it.
//
// Counted lazily: prescaler input pulses grow from an anchor cycle at the clock's rate, so the
// value and the cycle of the next overflow or of a given count are arithmetic. Pulses from the
// pin are counted as its edges come.

#include "device/Peripheral.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vireo::sim {

class DeviceCore;
class IoPorts;

class Timer1 : public Peripheral {
public:
    static constexpr std::uint32_t kDefaultOscillatorHz = 32768;

    Timer1(DeviceCore& pic, IoPorts& ports);

    std::uint32_t oscillatorHz() const { return oscillatorHz_; }
    void setOscillatorHz(std::uint32_t hz);

    std::uint16_t value() const;
    // The first cycle after now at which TMR1 becomes `count`; never when it does not count
    // on a clock of its own (stopped, or counting pin edges).
    std::uint64_t cycleOfCount(std::uint16_t count) const;
    // TMR1 to 0 at `cycle` (a CCP special event trigger); the prescaler is kept.
    void clearCount(std::uint64_t cycle);
    // `listener` is called whenever the count stops following the arithmetic it had (a write,
    // a new setting, a pin edge, sleep): a comparator looks again.
    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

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
    enum class Source { Instruction, Oscillator, Pin };
    Source source() const;
    std::uint64_t prescale() const;
    bool counting() const; // on a clock of its own, at this moment
    std::uint64_t ticks(std::uint64_t cycle) const;
    // Cycles from the anchor until `n` pulses have come.
    std::uint64_t cyclesFor(std::uint64_t n) const;
    void reanchor(std::uint64_t ticks, std::uint64_t fromCycle);
    void changed();

    DeviceCore& pic_;
    int slot_;
    std::uint32_t oscillatorHz_ = kDefaultOscillatorHz;
    std::uint64_t anchorTicks_ = 0; // prescaler input pulses at the anchor, below 65536 × 8
    std::uint64_t anchorCycle_ = 0;
    bool counting_ = false;
    bool asleep_ = false;
    std::vector<std::function<void()>> listeners_;
};

} // namespace vireo::sim

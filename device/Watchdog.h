#pragma once
// The watchdog timer: on when the configuration word's WDTE is set, a nominal 18 ms period
// (so its cycles follow the clock) times the prescaler when OPTION_REG gives it the prescaler
// (PSA set). CLRWDT and SLEEP clear it; a time-out resets the running device with TO clear, or
// wakes it from SLEEP.

#include "device/Peripheral.h"

#include <cstdint>

namespace vireo::sim {

class DeviceCore;

class Watchdog : public Peripheral {
public:
    explicit Watchdog(DeviceCore& pic);

    // The nominal period without the prescaler, in instruction cycles.
    std::uint64_t periodCycles() const;
    // CLRWDT or SLEEP: the count starts again (the prescaler with it, when it has it).
    void clear();

    std::uint8_t peek(unsigned address) const override;
    void write(unsigned address, std::uint8_t value) override;
    void watched(unsigned address, bool fromProgram) override;
    void reset(bool powerOn) override;
    void event(int tag, std::uint64_t cycle) override;
    void save(EscritorEstado& out) const override;
    bool load(LectorEstado& in) override;

private:
    bool enabled() const;
    void schedule();

    DeviceCore& pic_;
    int slot_;
    std::uint64_t clearedAt_ = 0;
};

} // namespace vireo::sim

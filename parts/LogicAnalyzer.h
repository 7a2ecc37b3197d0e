#pragma once
// A logic analyzer on the pin bus: for each pin it records, every change of what the PIC does
// with it (0, 1, or let go: 'z'), with its instruction cycle. It keeps at least the last
// `windowSeconds` of board time, and never more than `maxEdges` changes (bounded memory: a
// pin toggled every cycle keeps less), dropping the oldest.
//
// What it records can be written as a value change dump (IEEE 1364 VCD), timed from
// the power-on reset (its unit as coarse as the cycle allows), that GTKWave, PulseView and
// sigrok-cli read.

#include "device/Pin.h"
#include "device/PinBus.h"
#include "device/Pins.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

namespace vireo::sim {

class LogicAnalyzer : public PinDevice {
public:
    enum Value : std::uint8_t { Low = 0, High = 1, Released = 2 };
    struct Edge {
        std::uint64_t cycle;
        Value value;
    };
    struct Measurement {
        bool valid = false; // a whole period: two rising edges and a falling one between
        double periodSeconds = 0;
        double frequencyHz = 0;
        double dutyPercent = 0;
    };

    static constexpr double kDefaultWindowSeconds = 10.0;
    static constexpr std::size_t kDefaultMaxEdges = 8'000'000;

    explicit LogicAnalyzer(std::uint32_t clockHz, double windowSeconds = kDefaultWindowSeconds,
                           std::size_t maxEdges = kDefaultMaxEdges);

    // Starts recording `pins` (every pin when empty) at `cycle`, from nothing recorded.
    void attach(PinBus& bus, const std::vector<Pin>& pins = {}, std::uint64_t cycle = 0);
    void detach(PinBus& bus);
    void clear();

    const std::vector<Pin>& pins() const { return pins_; }
    std::uint32_t clockHz() const { return clockHz_; }
    // The cycle from which the record is whole: each pin's value there is known.
    std::uint64_t origin() const { return origin_; }
    // A recorded pin's value at `origin()` and its changes since, oldest first.
    Value initialValue(int pinIndex) const { return initial_[std::size_t(pinIndex)]; }
    std::vector<Edge> edges(int pinIndex) const;
    std::size_t edgeCount() const { return count_; }
    // The value of a recorded pin at `cycle` (at or after origin()).
    Value valueAt(int pinIndex, std::uint64_t cycle) const;
    // Period, frequency and duty cycle from the last whole periods of a pin up to `until`.
    Measurement measure(int pinIndex, std::uint64_t until) const;

    // The record as a VCD up to cycle `end` (its last time stamp).
    QByteArray vcd(std::uint64_t end) const;

    void pinDriven(Pin pin, bool driving, bool level, std::uint64_t cycle) override;

private:
    struct Change {
        std::uint64_t cycle;
        std::uint8_t pin; // index into pins_
        Value value;
    };
    // A change kept in eight bytes: the cycle above, the pin's index and the value below.
    static std::uint64_t pack(std::uint64_t cycle, int pin, Value value) {
        return cycle << 8 | std::uint64_t(pin) << 2 | value;
    }
    static Change unpack(std::uint64_t c) {
        return {c >> 8, std::uint8_t((c >> 2) & 0x3F), Value(c & 3)};
    }
    // The i-th change kept, oldest first.
    Change change(std::size_t i) const {
        std::size_t at = head_ + i;
        if (at >= ringSize_) at -= ringSize_;
        return unpack(ring_[at]);
    }
    void dropOldest();
    int indexOf(Pin pin) const;
    void trim(std::uint64_t now);
    // A cycle as a time stamp of the VCD, in units of tickNanoseconds_.
    std::uint64_t ticks(std::uint64_t cycle) const;

    std::uint32_t clockHz_;
    std::uint64_t windowCycles_;
    std::size_t maxEdges_;
    std::vector<Pin> pins_;
    std::array<int, kPinCount> slot_{}; // pin (by allPins() order) → index into pins_, or -1
    std::vector<Value> initial_;
    // The changes, oldest first, in a ring that grows up to maxEdges_ and then reuses its room:
    // once it is full, recording an edge allocates nothing.
    std::unique_ptr<std::uint64_t[]> ring_;
    std::size_t ringSize_ = 0;
    std::size_t head_ = 0; // where the oldest is
    std::size_t count_ = 0;
    std::uint64_t origin_ = 0;
    std::uint64_t tickNanoseconds_ = 1;
};

} // namespace vireo::sim

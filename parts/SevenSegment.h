#pragma once
// Four multiplexed 7-segment digits with a common cathode, on the pin bus.
//
// A segment of a digit is lit while the PIC drives its segment pin high and selects the digit:
// the digit pin driven high switches on the transistor that sinks the common cathode (or,
// wired straight to the cathode, driven low). A pin the PIC lets go lights nothing, unless the
// board pulls it up (RA4, open drain, needs that to select a digit).
//
// What the eye sees is not the instant: a segment switched on within the last
// kPersistenceSeconds still looks lit. A multiplexed digit refreshed faster than about 50 Hz
// comes back on before that and looks steady, however short its turn; a slower one goes dark
// between its turns and flickers.

#include "device/Pin.h"
#include "device/PinBus.h"

#include <array>
#include <cstdint>

namespace vireo::sim {

class SevenSegment : public PinDevice {
public:
    static constexpr int kDigits = 4;
    static constexpr int kSegments = 8; // a–g and the decimal point
    static constexpr double kPersistenceSeconds = 0.020;

    struct Wiring {
        std::array<Pin, kSegments> segments; // a, b, c, d, e, f, g, dp
        std::array<Pin, kDigits> digits;     // the leftmost digit first
        bool digitActiveLow = false;         // the cathode on the pin itself
        std::uint8_t digitPullUps = 0;       // bit n: the board pulls digit n's pin up
    };

    SevenSegment(std::uint32_t clockHz, Wiring wiring);

    void attach(PinBus& bus);
    void detach(PinBus& bus);
    const Wiring& wiring() const { return wiring_; }

    // Whether the segment is lit at this instant.
    bool lit(int digit, int segment) const { return (litNow_[std::size_t(digit)] >> segment) & 1; }
    // The cycle the segment was last switched on; whether it ever was.
    std::uint64_t litSince(int digit, int segment) const {
        return litSince_[std::size_t(digit)][std::size_t(segment)];
    }
    bool everLit(int digit, int segment) const {
        return (everLit_[std::size_t(digit)] >> segment) & 1;
    }
    // Whether the eye sees the segment lit at `now`.
    bool seen(int digit, int segment, std::uint64_t now) const;
    // The segments the eye sees on a digit, bit 0 for a … bit 7 for dp.
    std::uint8_t pattern(int digit, std::uint64_t now) const;

    void pinDriven(Pin pin, bool driving, bool level, std::uint64_t cycle) override;

private:
    void update(std::uint64_t cycle);

    Wiring wiring_;
    std::uint64_t persistenceCycles_;
    std::uint8_t segmentsHigh_ = 0;
    std::uint8_t digitsOn_ = 0;
    std::array<std::uint8_t, kDigits> litNow_{};
    std::array<std::array<std::uint64_t, kSegments>, kDigits> litSince_{};
    std::array<std::uint8_t, kDigits> everLit_{};
};

} // namespace vireo::sim

/*
 * Tracks the four multiplexed digits from pin changes and how the eye sees them. pinDriven keeps
 * two masks, segment pins driven high and digits selected; update combines them per digit and
 * stamps the cycle each segment comes on; seen and pattern compare that stamp with the persistence
 * time, turned into cycles once here.
 */
#include "parts/SevenSegment.h"

namespace vireo::sim {

SevenSegment::SevenSegment(std::uint32_t clockHz, Wiring wiring)
    : wiring_(wiring),
      persistenceCycles_(std::uint64_t(kPersistenceSeconds * clockHz / 4.0 + 0.5)) {}

void SevenSegment::attach(PinBus& bus) {
    for (const Pin& pin : wiring_.segments)
        bus.attach(*this, pin, PinBus::Listens);
    for (const Pin& pin : wiring_.digits)
        bus.attach(*this, pin, PinBus::Listens);
}

void SevenSegment::detach(PinBus& bus) {
    bus.detach(*this);
}

void SevenSegment::pinDriven(Pin pin, bool driving, bool level, std::uint64_t cycle) {
    for (int s = 0; s < kSegments; ++s) {
        if (wiring_.segments[std::size_t(s)] != pin) continue;
        const std::uint8_t bit = std::uint8_t(1u << s);
        segmentsHigh_ = driving && level ? segmentsHigh_ | bit : segmentsHigh_ & ~bit;
    }
    for (int d = 0; d < kDigits; ++d) {
        if (wiring_.digits[std::size_t(d)] != pin) continue;
        const std::uint8_t bit = std::uint8_t(1u << d);
        const bool pulledUp = (wiring_.digitPullUps >> d) & 1;
        // A released pin reads high only if pulled up. Active high, released with pull-up: true !=
        // false, on; active low, driven low: false != true, on.
        const bool on = (driving || pulledUp) && (driving ? level : true) != wiring_.digitActiveLow;
        digitsOn_ = on ? digitsOn_ | bit : digitsOn_ & ~bit;
    }
    update(cycle);
}

void SevenSegment::update(std::uint64_t cycle) {
    for (int d = 0; d < kDigits; ++d) {
        const std::uint8_t now = (digitsOn_ >> d) & 1 ? segmentsHigh_ : 0;
        const std::uint8_t before = litNow_[std::size_t(d)];
        // Only segments newly on get a stamp, so one held lit keeps its first.
        const std::uint8_t on = now & ~before;
        for (int s = 0; s < kSegments; ++s)
            if ((on >> s) & 1) litSince_[std::size_t(d)][std::size_t(s)] = cycle;
        litNow_[std::size_t(d)] = now;
        everLit_[std::size_t(d)] |= now;
    }
}

bool SevenSegment::seen(int digit, int segment, std::uint64_t now) const {
    if (lit(digit, segment)) return true;
    // Without this, the zero stamp of a never-lit segment would look recent near cycle 0.
    if (!everLit(digit, segment)) return false;
    const std::uint64_t since = litSince(digit, segment);
    return now >= since && now - since <= persistenceCycles_;
}

std::uint8_t SevenSegment::pattern(int digit, std::uint64_t now) const {
    std::uint8_t p = 0;
    for (int s = 0; s < kSegments; ++s)
        if (seen(digit, s, now)) p |= std::uint8_t(1u << s);
    return p;
}

} // namespace vireo::sim

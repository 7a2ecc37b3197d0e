/*
 * Records pin changes in a growable ring of packed (cycle, pin, value) entries, beside a starting
 * value for each recorded pin that holds at origin_. When the oldest change leaves, through the
 * edge cap or the time window, dropOldest folds it into the starting values and moves origin_
 * forward. valueAt, measure and vcd can then always replay from initial_ through the ring in time
 * order. attach chooses the pins and starts recording, and vcd writes the same replay as a Value
 * Change Dump.
 */
#include "parts/LogicAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace vireo::sim {

namespace {

int allPinsIndex(Pin pin) {
    int index = 0;
    // A flat index over every pin of every port: the pin counts of the earlier ports plus the bit.
    for (int p = 0; p < int(pin.port); ++p)
        index += pinsOfPort(Port(p));
    return index + pin.bit;
}

char valueChar(LogicAnalyzer::Value v) {
    return v == LogicAnalyzer::Low ? '0' : v == LogicAnalyzer::High ? '1' : 'z';
}

} // namespace

LogicAnalyzer::LogicAnalyzer(std::uint32_t clockHz, double windowSeconds, std::size_t maxEdges)
    : clockHz_(clockHz), windowCycles_(std::uint64_t(std::ceil(windowSeconds * clockHz / 4.0))),
      maxEdges_(maxEdges) {
    slot_.fill(-1);
    // The largest unit of 1, 10, 100… ns that a cycle is a whole number of (100 ns at 20 MHz,
    // 1 us at 4 MHz), so that a reader samples no finer than the cycles.
    if (std::uint64_t(4'000'000'000) % clockHz_ == 0) {
        const std::uint64_t cycleNs = std::uint64_t(4'000'000'000) / clockHz_;
        while (cycleNs % (tickNanoseconds_ * 10) == 0 && tickNanoseconds_ < 1'000'000)
            tickNanoseconds_ *= 10;
    }
}

void LogicAnalyzer::attach(PinBus& bus, const std::vector<Pin>& pins, std::uint64_t cycle) {
    pins_ = pins;
    // An empty list records every pin.
    if (pins_.empty()) pins_.assign(allPins().begin(), allPins().end());
    slot_.fill(-1);
    for (std::size_t i = 0; i < pins_.size(); ++i)
        slot_[std::size_t(allPinsIndex(pins_[i]))] = int(i);
    origin_ = cycle;
    // Clearing after the pins are chosen sizes initial_ to them, all Released until the bus
    // reports their levels.
    clear();
    for (const Pin& pin : pins_)
        bus.attach(*this, pin, PinBus::Listens);
}

void LogicAnalyzer::detach(PinBus& bus) {
    bus.detach(*this);
}

void LogicAnalyzer::clear() {
    head_ = count_ = 0;
    initial_.assign(pins_.size(), Released);
}

int LogicAnalyzer::indexOf(Pin pin) const {
    return slot_[std::size_t(allPinsIndex(pin))];
}

void LogicAnalyzer::pinDriven(Pin pin, bool driving, bool level, std::uint64_t cycle) {
    const int i = indexOf(pin);
    if (i < 0) return;
    const Value v = !driving ? Released : level ? High : Low;
    // Reports made at attach time, before any change is stored, set the starting levels instead of
    // counting as edges.
    if (cycle <= origin_ && count_ == 0) {
        initial_[std::size_t(i)] = v; // what the pin was when recording began
        return;
    }
    if (maxEdges_ == 0) { // nothing kept: the change is the value at the origin at once
        initial_[std::size_t(i)] = v;
        origin_ = cycle;
        return;
    }
    // At the cap the oldest change is folded into the starting values first, so count_ never
    // exceeds maxEdges_.
    if (count_ == maxEdges_) dropOldest();
    if (count_ == ringSize_) {
        // Room for more, in order from the oldest: twice as much, up to the limit. Left
        // uninitialised: only what is written is read.
        const std::size_t size = std::min(std::max<std::size_t>(4096, 2 * ringSize_), maxEdges_);
        auto grown = std::make_unique_for_overwrite<std::uint64_t[]>(size);
        for (std::size_t k = 0; k < count_; ++k) {
            // Copies oldest first out of the wrapped ring, so the new ring starts at head 0.
            std::size_t from = head_ + k;
            if (from >= ringSize_) from -= ringSize_;
            grown[k] = ring_[from];
        }
        ring_ = std::move(grown);
        ringSize_ = size;
        head_ = 0;
    }
    std::size_t at = head_ + count_;
    if (at >= ringSize_) at -= ringSize_;
    ring_[at] = pack(cycle, i, v);
    ++count_;
    // Trimming after the append may drop older changes of any pin, not only this one.
    trim(cycle);
}

void LogicAnalyzer::dropOldest() {
    const Change c = change(0);
    // Folding the change into initial_ and moving origin_ to its cycle keeps every replay from
    // origin_ correct after the change is gone.
    initial_[c.pin] = c.value;
    origin_ = c.cycle;
    if (++head_ == ringSize_) head_ = 0;
    --count_;
}

void LogicAnalyzer::trim(std::uint64_t now) {
    // Keeps changes within windowCycles_ of now; early on keepFrom clamps at 0, so nothing is
    // dropped.
    const std::uint64_t keepFrom = now > windowCycles_ ? now - windowCycles_ : 0;
    while (count_ > 0 && change(0).cycle < keepFrom)
        dropOldest();
}

std::vector<LogicAnalyzer::Edge> LogicAnalyzer::edges(int pinIndex) const {
    std::vector<Edge> out;
    for (std::size_t k = 0; k < count_; ++k)
        if (const Change c = change(k); c.pin == pinIndex) out.push_back({c.cycle, c.value});
    return out;
}

LogicAnalyzer::Value LogicAnalyzer::valueAt(int pinIndex, std::uint64_t cycle) const {
    Value v = initial_[std::size_t(pinIndex)];
    for (std::size_t k = 0; k < count_; ++k) {
        const Change c = change(k);
        // Changes are in time order, so the scan stops at the first one after `cycle`; with none,
        // the starting value stands.
        if (c.cycle > cycle) break;
        if (c.pin == pinIndex) v = c.value;
    }
    return v;
}

LogicAnalyzer::Measurement LogicAnalyzer::measure(int pinIndex, std::uint64_t until) const {
    // The last whole period up to `until`: from a rising edge to the next, and the falling
    // edge between them.
    std::uint64_t rise = 0, fall = 0, lastPeriod = 0, lastHigh = 0;
    bool rose = false, fell = false;
    Value previous = initial_[std::size_t(pinIndex)];
    for (std::size_t k = 0; k < count_; ++k) {
        const Change c = change(k);
        if (c.cycle > until) break;
        if (c.pin != pinIndex) continue;
        // Released and Low both count as not high. E.g. rises at 100 and 200 with a fall at 130
        // give a period of 100 cycles and 30% duty; at 20 MHz that is 20 us, or 50 kHz.
        if (c.value == High && previous != High) {
            if (rose && fell) {
                lastPeriod = c.cycle - rise;
                lastHigh = fall - rise;
            }
            rise = c.cycle;
            rose = true;
            fell = false;
        } else if (c.value != High && previous == High && rose) {
            fall = c.cycle;
            fell = true;
        }
        previous = c.value;
    }
    Measurement m;
    // Without two rises and a fall between them the result stays invalid.
    if (lastPeriod == 0) return m;
    m.valid = true;
    m.periodSeconds = double(lastPeriod) * 4.0 / clockHz_;
    m.frequencyHz = 1.0 / m.periodSeconds;
    m.dutyPercent = 100.0 * double(lastHigh) / double(lastPeriod);
    return m;
}

std::uint64_t LogicAnalyzer::ticks(std::uint64_t cycle) const {
    // Uses 4e9 / clockHz ns per cycle, in long double and rounded; e.g. at 20 MHz with 100 ns
    // ticks, cycle 5 is tick 10.
    return std::uint64_t(
        std::llround(static_cast<long double>(cycle) * 4e9L / clockHz_ / tickNanoseconds_));
}

QByteArray LogicAnalyzer::vcd(std::uint64_t end) const {
    QByteArray out;
    out += "$version Vireo $end\n$timescale " + QByteArray::number(quint64(tickNanoseconds_)) +
           " ns $end\n$scope module pic16f877 $end\n";
    // Identifiers are base-94 strings of printable characters starting at '!', low digit first: 0
    // is "!", 93 is "~", and 94 takes two characters.
    const auto id = [](std::size_t i) {
        QByteArray code;
        do {
            code += char('!' + i % 94);
            i /= 94;
        } while (i);
        return code;
    };
    for (std::size_t i = 0; i < pins_.size(); ++i)
        out += "$var wire 1 " + id(i) + ' ' + pinName(pins_[i]).toLatin1() + " $end\n";
    out += "$upscope $end\n$enddefinitions $end\n";
    out += '#' + QByteArray::number(quint64(ticks(origin_))) + "\n$dumpvars\n";
    for (std::size_t i = 0; i < pins_.size(); ++i)
        out += valueChar(initial_[i]) + id(i) + '\n';
    out += "$end\n";
    std::uint64_t stamp = ticks(origin_);
    for (std::size_t k = 0; k < count_; ++k) {
        const Change c = change(k);
        // Changes after `end` are left out, and changes that round to the same tick share one
        // timestamp line.
        if (c.cycle > end) break;
        const std::uint64_t t = ticks(c.cycle);
        if (t != stamp) {
            out += '#' + QByteArray::number(quint64(t)) + '\n';
            stamp = t;
        }
        out += valueChar(c.value) + id(c.pin) + '\n';
    }
    const std::uint64_t last = ticks(end);
    // A final timestamp at `end` marks how long the last values held.
    if (last > stamp) out += '#' + QByteArray::number(quint64(last)) + '\n';
    return out;
}

} // namespace vireo::sim

/*
 * Keeps Timer 1's count as prescaler input pulses since an anchor cycle. ticks() derives the
 * pulses reached at any cycle from the elapsed cycles: one per cycle on the instruction clock, 4 ×
 * oscillatorHz / clockHz per cycle on the oscillator. value() divides those pulses by the prescale
 * and wraps at 65536. Writes, setting changes, restores and most sleep changes go through
 * reanchor, which folds the pulses into one overflow range, decides counting_, schedules the
 * overflow in the one slot and calls the listeners. Pin pulses bypass this arithmetic: pinChanged
 * adds each rising edge to anchorTicks_.
 */
#include "device/Timer1.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"
#include "device/DeviceCore.h"
#include "device/IoPorts.h"

namespace vireo::sim {

namespace {

enum : unsigned { TMR1L = 0x00E, TMR1H = 0x00F, T1CON = 0x010, PIR1 = 0x00C };
constexpr std::uint8_t kTMR1ON = 0x01, kTMR1CS = 0x02, kT1SYNC = 0x04, kT1OSCEN = 0x08;
constexpr std::uint8_t kTMR1IF = 0x01;
// One count range. In prescaler pulses a range is this times prescale(), e.g. 65536 × 8 = 524288
// at 1:8.
constexpr std::uint64_t kCountRange = 65536;

} // namespace

Timer1::Timer1(DeviceCore& pic, IoPorts& ports) : pic_(pic), slot_(pic.addEvent(*this, 0)) {
    pic_.claim(TMR1L, *this);
    pic_.claim(TMR1H, *this);
    pic_.claimWrites(T1CON, *this);      // reads as stored
    ports.watchPin({Port::C, 0}, *this); // T1CKI
}

void Timer1::setOscillatorHz(std::uint32_t hz) {
    // Zero is ignored because cyclesFor divides by the frequency. The pulses reached so far are
    // taken at the old rate and anchored now, so only later pulses follow the new rate.
    if (!hz) return;
    const std::uint64_t now = pic_.cycles();
    const std::uint64_t t = ticks(now);
    oscillatorHz_ = hz;
    reanchor(t, now);
}

Timer1::Source Timer1::source() const {
    const std::uint8_t con = pic_.sfr(T1CON);
    if (!(con & kTMR1CS)) return Source::Instruction;
    return (con & kT1OSCEN) ? Source::Oscillator : Source::Pin;
}

std::uint64_t Timer1::prescale() const {
    return std::uint64_t(1) << ((pic_.sfr(T1CON) >> 4) & 3);
}

bool Timer1::counting() const {
    const std::uint8_t con = pic_.sfr(T1CON);
    if (!(con & kTMR1ON)) return false;
    switch (source()) {
    case Source::Instruction:
        return !asleep_;
    case Source::Oscillator:
        // Synchronised to the instruction clock, it stops with it.
        return !asleep_ || (con & kT1SYNC);
    case Source::Pin:
        return false;
    }
    return false;
}

std::uint64_t Timer1::cyclesFor(std::uint64_t n) const {
    if (source() == Source::Instruction) return n;
    // Oscillator pulses come at oscillatorHz; instruction cycles at clockHz / 4.
    const std::uint64_t num = n * pic_.clockHz();
    const std::uint64_t den = 4 * std::uint64_t(oscillatorHz_);
    return (num + den - 1) / den;
}

std::uint64_t Timer1::ticks(std::uint64_t cycle) const {
    if (!counting_ || cycle <= anchorCycle_) return anchorTicks_;
    const std::uint64_t elapsed = cycle - anchorCycle_;
    if (source() == Source::Instruction) return anchorTicks_ + elapsed;
    // Rounded down, the inverse of cyclesFor: 31 cycles at those rates give 1 pulse. The sum may
    // pass one range, because event() does not reanchor.
    return anchorTicks_ + elapsed * 4 * oscillatorHz_ / pic_.clockHz();
}

std::uint16_t Timer1::value() const {
    return std::uint16_t((ticks(pic_.cycles()) / prescale()) % kCountRange);
}

void Timer1::reanchor(std::uint64_t t, std::uint64_t fromCycle) {
    const std::uint64_t range = kCountRange * prescale();
    anchorTicks_ = t % range;
    anchorCycle_ = fromCycle;
    counting_ = counting();
    // The overflow is due once the pulses left to the end of the range have come. For example,
    // 65530 pulses at 1:1 on the instruction clock overflow 6 cycles after fromCycle.
    pic_.schedule(slot_,
                  counting_ ? fromCycle + cyclesFor(range - anchorTicks_) : DeviceCore::kNever);
    changed();
}

void Timer1::changed() {
    for (const auto& listener : listeners_)
        listener();
}

std::uint64_t Timer1::cycleOfCount(std::uint16_t count) const {
    if (!counting_) return DeviceCore::kNever;
    const std::uint64_t now = pic_.cycles();
    const std::uint64_t t = ticks(now);
    const std::uint64_t pre = prescale();
    const std::uint64_t range = kCountRange * pre;
    // The count's pulse position in the range now in progress; at or before the present pulses it
    // moves on by one range. At 1:1 with 100 pulses, count 50 gives 50, which is not ahead, so
    // 65586.
    std::uint64_t target = (t / range) * range + std::uint64_t(count) * pre;
    if (target <= t) target += range;
    return anchorCycle_ + cyclesFor(target - anchorTicks_);
}

void Timer1::clearCount(std::uint64_t cycle) {
    const std::uint64_t pre = prescale();
    reanchor(ticks(cycle) % pre, cycle);
}

std::uint8_t Timer1::peek(unsigned address) const {
    if (address == T1CON) return pic_.sfr(T1CON);
    const std::uint16_t v = value();
    return address == TMR1L ? std::uint8_t(v) : std::uint8_t(v >> 8);
}

void Timer1::write(unsigned address, std::uint8_t value) {
    const std::uint64_t now = pic_.cycles();
    if (address == T1CON) {
        // The count and the prescaler carry over to the new setting.
        const std::uint64_t t = ticks(now);
        const std::uint64_t oldPre = prescale();
        pic_.sfr(T1CON) = value & 0x3F;
        // The count is kept and the prescaler remainder is reduced below the new rate. For
        // example, 1003 pulses at 1:4 are count 250 with 3 left; at 1:2 that gives 250 × 2 + 3 % 2
        // = 501, still count 250.
        reanchor((t / oldPre) * prescale() + t % oldPre % prescale(), now);
        return;
    }
    // A write to either half clears the prescaler; no write inhibits the count.
    const std::uint16_t v = this->value();
    const std::uint16_t written = address == TMR1L ? std::uint16_t((v & 0xFF00) | value)
                                                   : std::uint16_t((v & 0x00FF) | value << 8);
    reanchor(std::uint64_t(written) * prescale(), now);
}

void Timer1::poke(unsigned address, std::uint8_t value) {
    const std::uint64_t now = pic_.cycles();
    const std::uint64_t t = ticks(now);
    if (address == T1CON) {
        pic_.sfr(T1CON) = value & 0x3F;
        reanchor(t, now);
        return;
    }
    const std::uint64_t pre = prescale();
    const auto v = std::uint16_t(t / pre);
    const std::uint16_t written = address == TMR1L ? std::uint16_t((v & 0xFF00) | value)
                                                   : std::uint16_t((v & 0x00FF) | value << 8);
    reanchor(std::uint64_t(written) * pre + t % pre, now);
}

void Timer1::reset(bool powerOn) {
    // TMR1 keeps its count through a reset of the running device; T1CON is cleared.
    const std::uint64_t count = powerOn ? 0 : value();
    asleep_ = false;
    reanchor(count * prescale(), pic_.cycles());
}

void Timer1::event(int tag, std::uint64_t cycle) {
    (void)tag;
    // The next overflow, counted from the anchor so that a fractional rate keeps its phase.
    const std::uint64_t range = kCountRange * prescale();
    // The next multiple of the range above the present pulses, timed from the anchor. With 65530
    // pulses anchored at cycle A at 1:1, the first event comes at A + 6 and schedules the next at
    // A + (131072 − 65530) = A + 65542.
    const std::uint64_t next = (ticks(cycle) / range + 1) * range;
    pic_.schedule(slot_, anchorCycle_ + cyclesFor(next - anchorTicks_));
    pic_.raiseFlag(PIR1, kTMR1IF, cycle);
}

void Timer1::sleepChanged(bool asleep) {
    const std::uint64_t now = pic_.cycles();
    const std::uint64_t t = ticks(asleep ? now + 1 : now);
    asleep_ = asleep;
    const bool keeps = counting_ && counting();
    // A clock that goes on counting keeps its anchor, so its phase is undisturbed and no listener
    // is called. A clock that stops is anchored at the cycle after SLEEP, and one that wakes is
    // anchored now.
    if (keeps) return; // an asynchronous clock goes on as it was
    reanchor(t, asleep ? now + 1 : now);
}

void Timer1::pinChanged(Pin pin, bool level) {
    (void)pin;
    const std::uint8_t con = pic_.sfr(T1CON);
    if (!level || source() != Source::Pin || !(con & kTMR1ON)) return;
    if (asleep_ && !(con & kT1SYNC)) return; // synchronised: no count in SLEEP
    const std::uint64_t range = kCountRange * prescale();
    // counting_ is false for the pin source, so ticks() returns anchorTicks_ and each edge is
    // added there. Wrapping at one range raises TMR1IF.
    if (++anchorTicks_ >= range) {
        anchorTicks_ = 0;
        pic_.raiseFlag(PIR1, kTMR1IF);
    }
    changed();
}

void Timer1::save(EscritorEstado& out) const {
    out.u64(anchorTicks_);
    out.u64(anchorCycle_);
    out.booleano(asleep_);
    out.u64(oscillatorHz_);
}

bool Timer1::load(LectorEstado& in) {
    const std::uint64_t t = in.u64();
    const std::uint64_t anchor = in.u64();
    const bool asleep = in.booleano();
    const std::uint64_t hz = in.u64();
    // A zero frequency would divide by zero in cyclesFor, and more than 32 bits do not fit
    // oscillatorHz_.
    if (!in.valido() || hz == 0 || hz > 0xFFFFFFFFu) return false;
    asleep_ = asleep;
    oscillatorHz_ = std::uint32_t(hz);
    reanchor(t, anchor);
    return true;
}

} // namespace vireo::sim

/*
 * Keeps Timer 2 as an anchor: TMR2, prescaler pulses, postscaled matches and a cycle. at() walks
 * that anchor forward arithmetically to any later cycle, through runs above PR2 and matches that
 * return TMR2 to 0, counting the matches on the way. Writes and sleep changes first take at()
 * under the old settings, then store the new register, then reanchor. reanchor calls scheduleFlag,
 * which puts the one event at the match that completes the postscaler; that event reanchors at 0
 * and raises TMR2IF. nextMatch and reachesDuty give the PWM its cycles from the same arithmetic.
 */
#include "device/Timer2.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"
#include "device/DeviceCore.h"

namespace vireo::sim {

namespace {

enum : unsigned { TMR2 = 0x011, T2CON = 0x012, PR2 = 0x092, PIR1 = 0x00C };
constexpr std::uint8_t kTMR2ON = 0x04, kTMR2IF = 0x02;

} // namespace

Timer2::Timer2(DeviceCore& pic) : pic_(pic), slot_(pic.addEvent(*this, 0)) {
    pic_.claim(TMR2, *this);
    pic_.claimWrites(T2CON, *this); // both read as stored
    pic_.claimWrites(PR2, *this);
}

std::uint64_t Timer2::prescale() const {
    const unsigned ps = pic_.sfr(T2CON) & 3;
    // T2CKPS 0 is 1:1, 1 is 1:4, and both 2 and 3 are 1:16.
    return ps == 0 ? 1 : ps == 1 ? 4 : 16;
}

std::uint64_t Timer2::periodCycles() const {
    return (std::uint64_t(pic_.sfr(PR2)) + 1) * prescale();
}

bool Timer2::counting() const {
    return (pic_.sfr(T2CON) & kTMR2ON) && !asleep_;
}

Timer2::Count Timer2::at(std::uint64_t cycle) const {
    Count c{value_, prescaled_, 0};
    if (!counting() || cycle <= anchorCycle_) return c;
    const std::uint64_t pre = prescale();
    const std::uint64_t total = prescaled_ + (cycle - anchorCycle_);
    // For example, with PR2 = 9, TMR2 = 7 at 1:1 and 5 cycles gone: 3 of the 5 counts reach the
    // match (8, 9, 0), leaving matches 1 and TMR2 = 2.
    std::uint64_t counts = total / pre;
    c.prescaled = total % pre;
    const unsigned pr = pic_.sfr(PR2);
    unsigned value = value_;
    if (value > pr) {
        // Above PR2 it counts on to 0xFF and rolls over without a match.
        const std::uint64_t toWrap = 256 - value;
        if (counts < toWrap) {
            c.value = std::uint8_t(value + counts);
            return c;
        }
        counts -= toWrap;
        value = 0;
    }
    const std::uint64_t period = std::uint64_t(pr) + 1;
    const std::uint64_t toMatch = pr - value + 1;
    if (counts < toMatch) {
        c.value = std::uint8_t(value + counts);
        return c;
    }
    counts -= toMatch;
    c.matches = 1 + counts / period;
    c.value = std::uint8_t(counts % period);
    return c;
}

std::uint64_t Timer2::nextMatch(std::uint64_t from) const {
    if (!counting()) return DeviceCore::kNever;
    if (from < anchorCycle_) from = anchorCycle_;
    const Count c = at(from);
    const unsigned pr = pic_.sfr(PR2);
    const std::uint64_t counts =
        c.value > pr ? (256 - c.value) + pr + 1 : std::uint64_t(pr - c.value + 1);
    return from + counts * prescale() - c.prescaled;
}

std::uint64_t Timer2::reachesDuty(std::uint16_t duty, std::uint64_t from) const {
    if (!counting()) return DeviceCore::kNever;
    if (from < anchorCycle_) from = anchorCycle_;
    const Count c = at(from);
    if (c.value > pic_.sfr(PR2)) return DeviceCore::kNever;
    // In instruction cycles from the count of 0: the duty is in Tosc × prescale, four Tosc to
    // a cycle.
    const std::uint64_t pre = prescale();
    // Rounded up to whole cycles: duty 102 at 1:1 gives 26 cycles from the count of 0. position is
    // where the counter stands, in the same units.
    const std::uint64_t target = (std::uint64_t(duty) * pre + 3) / 4;
    const std::uint64_t position = std::uint64_t(c.value) * pre + c.prescaled;
    if (target < position || target >= periodCycles()) return DeviceCore::kNever;
    return from + (target - position);
}

void Timer2::reanchor(std::uint8_t value, std::uint64_t prescaled, std::uint8_t postscaled,
                      std::uint64_t fromCycle) {
    value_ = value;
    prescaled_ = prescaled;
    postscaled_ = postscaled;
    anchorCycle_ = fromCycle;
    scheduleFlag();
}

void Timer2::scheduleFlag() {
    std::uint64_t due = nextMatch(anchorCycle_);
    if (due != DeviceCore::kNever) {
        const unsigned post = ((pic_.sfr(T2CON) >> 3) & 0xF) + 1;
        // T2OUTPS (bits 6:3) plus 1 matches complete the postscaler, so whole periods are added
        // after the first match for the matches still missing. At 1:4 with 1 already counted, the
        // flag comes two periods after the first match.
        due += (post - 1 - postscaled_ % post) * periodCycles();
    }
    pic_.schedule(slot_, due);
}

std::uint8_t Timer2::peek(unsigned address) const {
    return address == TMR2 ? at(pic_.cycles()).value : pic_.sfr(address);
}

void Timer2::write(unsigned address, std::uint8_t value) {
    const std::uint64_t now = pic_.cycles();
    const Count c = at(now);
    const unsigned post = ((pic_.sfr(T2CON) >> 3) & 0xF) + 1;
    // The matches since the anchor join the postscaler count before any setting changes; only a
    // PR2 write keeps that count.
    const auto postscaled = std::uint8_t((postscaled_ + c.matches) % post);
    // No write inhibits the count: the instruction after the write reads one count more when
    // the prescaler is 1:1.
    if (address == TMR2) {
        reanchor(value, 0, 0, now); // both scalers cleared
    } else if (address == T2CON) {
        pic_.sfr(T2CON) = value & 0x7F;
        reanchor(c.value, 0, 0, now);
    } else {
        pic_.sfr(PR2) = value;
        reanchor(c.value, c.prescaled, postscaled, now);
    }
}

void Timer2::poke(unsigned address, std::uint8_t value) {
    const std::uint64_t now = pic_.cycles();
    const Count c = at(now);
    if (address == TMR2)
        reanchor(value, c.prescaled, postscaled_, now);
    else {
        pic_.sfr(address) = address == T2CON ? value & 0x7F : value;
        reanchor(c.value, c.prescaled, postscaled_, now);
    }
}

void Timer2::reset(bool powerOn) {
    (void)powerOn;
    asleep_ = false;
    reanchor(0, 0, 0, pic_.cycles());
}

void Timer2::event(int tag, std::uint64_t cycle) {
    (void)tag;
    // The match that completed the postscaler: count from here on anew.
    reanchor(0, 0, 0, cycle);
    pic_.raiseFlag(PIR1, kTMR2IF, cycle);
}

void Timer2::sleepChanged(bool asleep) {
    // The instruction clock stops in SLEEP, and Timer 2 with it.
    const std::uint64_t now = pic_.cycles();
    // Entering sleep, the state of the cycle after SLEEP is frozen, because at() returns the
    // anchor while asleep_ is set. On waking, at() still sees asleep_, so the frozen anchor counts
    // on from now.
    const Count c = at(asleep ? now + 1 : now);
    const unsigned post = ((pic_.sfr(T2CON) >> 3) & 0xF) + 1;
    const auto postscaled = std::uint8_t((postscaled_ + c.matches) % post);
    asleep_ = asleep;
    reanchor(c.value, c.prescaled, postscaled, now);
}

void Timer2::save(EscritorEstado& out) const {
    out.u8(value_);
    out.u64(prescaled_);
    out.u8(postscaled_);
    out.u64(anchorCycle_);
    out.booleano(asleep_);
}

bool Timer2::load(LectorEstado& in) {
    const std::uint8_t value = in.u8();
    const std::uint64_t prescaled = in.u64();
    const std::uint8_t postscaled = in.u8();
    const std::uint64_t anchor = in.u64();
    const bool asleep = in.booleano();
    // 16 is the largest prescale and postscale, so a stored pulse or match count must be below it.
    if (!in.valido() || prescaled >= 16 || postscaled >= 16) return false;
    asleep_ = asleep;
    reanchor(value, prescaled, postscaled, anchor);
    return true;
}

} // namespace vireo::sim

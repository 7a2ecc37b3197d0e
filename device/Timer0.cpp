#include "device/Timer0.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"
#include "device/DeviceCore.h"
#include "device/IoPorts.h"
#include "device/Registers.h"

#include <algorithm>

namespace vireo::sim {

using namespace reg;

Timer0::Timer0(DeviceCore& pic, IoPorts& ports) : pic_(pic), slot_(pic.addEvent(*this, 0)) {
    pic_.claim(TMR0, *this);
    pic_.claimWrites(OPTION_REG, *this); // reads as stored
    ports.watchPin({Port::A, 4}, *this); // T0CKI
}

int Timer0::optionScale() const {
    const std::uint8_t option = pic_.sfr(OPTION_REG);
    return (option & kPSA) ? 1 : 2 << (option & 7);
}

bool Timer0::internal() const {
    return !(pic_.sfr(OPTION_REG) & kT0CS) && !asleep_;
}

std::uint64_t Timer0::ticks() const {
    const std::uint64_t now = pic_.cycles();
    if (!counting_ || now <= anchorCycle_) return anchorTicks_;
    return anchorTicks_ + (now - anchorCycle_);
}

std::uint8_t Timer0::value() const {
    return std::uint8_t(ticks() / scale_);
}

void Timer0::rebase(std::uint64_t ticks, std::uint64_t fromCycle) {
    const std::uint64_t period = 256 * scale_;
    anchorTicks_ = ticks % period;
    anchorCycle_ = fromCycle;
    counting_ = internal();
    next_ = counting_ ? fromCycle + (period - anchorTicks_) : DeviceCore::kNever;
    pic_.schedule(slot_, next_);
}

std::uint8_t Timer0::peek(unsigned address) const {
    return address == TMR0 ? value() : pic_.sfr(address);
}

void Timer0::write(unsigned address, std::uint8_t value) {
    if (address == OPTION_REG) {
        optionWritten(value);
        return;
    }
    // The prescaler (when TMR0 has it) is cleared, and the timer does not count in the two
    // cycles after the write: the three instructions after it read the written value (the
    // data sheet's timing figure for TMR0 with the internal clock), the fourth one more.
    rebase(std::uint64_t(value) * scale_, pic_.cycles() + 3);
}

void Timer0::poke(unsigned address, std::uint8_t value) {
    if (address == OPTION_REG) {
        optionWritten(value);
        return;
    }
    // The value changes, the prescaler count and the timing do not.
    const std::uint64_t t = ticks();
    rebase(std::uint64_t(value) * scale_ + t % scale_, std::max(pic_.cycles(), anchorCycle_));
}

void Timer0::optionWritten(std::uint8_t value) {
    // Recount what the timer holds under the new setting: its value is kept, a changed
    // prescaler assignment or rate starts the prescaler from zero.
    const std::uint64_t t = ticks();
    const std::uint64_t oldScale = scale_;
    pic_.sfr(OPTION_REG) = value;
    scale_ = std::uint64_t(optionScale());
    const std::uint64_t count = (t / oldScale) & 0xFF;
    const std::uint64_t kept = scale_ == oldScale ? t : count * scale_;
    rebase(kept, std::max(pic_.cycles(), anchorCycle_));
}

void Timer0::reset(bool powerOn) {
    // TMR0 keeps its value through a reset of the running device.
    // The count as it stood before the reset set OPTION_REG anew (ticks() and scale_ still
    // follow the old setting).
    const std::uint64_t count = powerOn ? 0 : (ticks() / scale_) & 0xFF;
    asleep_ = false;
    scale_ = std::uint64_t(optionScale());
    rebase(count * scale_, pic_.cycles());
}

void Timer0::event(int tag, std::uint64_t cycle) {
    (void)tag;
    const std::uint64_t period = 256 * scale_;
    std::uint64_t next = next_;
    while (next <= pic_.cycles())
        next += period;
    next_ = next;
    pic_.schedule(slot_, next_);
    pic_.raiseFlag(INTCON, kT0IF, cycle);
}

void Timer0::sleepChanged(bool asleep) {
    if (asleep) {
        // The instruction clock stops: TMR0 does not count from the cycle after SLEEP.
        const std::uint64_t t = ticks();
        asleep_ = true;
        rebase(t, pic_.cycles() + 1);
    } else {
        asleep_ = false;
        rebase(anchorTicks_, pic_.cycles());
    }
}

void Timer0::pinChanged(Pin pin, bool level) {
    (void)pin;
    const std::uint8_t option = pic_.sfr(OPTION_REG);
    // T0SE clear counts rising edges on T0CKI, set counts falling ones.
    const bool counts = !(option & kT0SE);
    if (!(option & kT0CS) || level != counts) return;
    if (++anchorTicks_ >= 256 * scale_) {
        anchorTicks_ = 0;
        pic_.raiseFlag(INTCON, kT0IF);
    }
}

void Timer0::save(EscritorEstado& out) const {
    out.u64(anchorTicks_);
    out.u64(anchorCycle_);
    out.booleano(asleep_);
}

bool Timer0::load(LectorEstado& in) {
    const std::uint64_t t = in.u64();
    const std::uint64_t from = in.u64();
    const bool asleep = in.booleano();
    if (!in.valido()) return false;
    asleep_ = asleep;
    scale_ = std::uint64_t(optionScale());
    rebase(t, from);
    return true;
}

} // namespace vireo::sim

/*
 * Keeps one event of the core armed for the watchdog's time-out, at the cycle it was last cleared
 * plus the nominal period, multiplied by the prescaler's rate when PSA assigns the prescaler to
 * it. Clearing, reset, a watched change of OPTION_REG and loading a saved state all recompute that
 * deadline. A time-out is handed to the core's watchdogTimeOut. Only clearedAt_ is saved, since
 * the deadline follows from it and the present settings.
 */
#include "device/Watchdog.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"
#include "device/DeviceCore.h"
#include "device/Registers.h"

namespace vireo::sim {

using namespace reg;

namespace {

constexpr std::uint16_t kWDTE = 0x0004;

} // namespace

Watchdog::Watchdog(DeviceCore& pic) : pic_(pic), slot_(pic.addEvent(*this, 0)) {
    pic_.watch(OPTION_REG, *this); // the prescaler's assignment and rate
}

bool Watchdog::enabled() const {
    return pic_.configWord() & kWDTE;
}

// Integer cycles: at 20 MHz, 20000000 * 18 / 4000 gives 90000 instruction cycles.
std::uint64_t Watchdog::periodCycles() const {
    // 18 ms of instruction cycles (Fosc / 4).
    return std::uint64_t(pic_.clockHz()) * 18 / 4000;
}

void Watchdog::schedule() {
    if (!enabled()) {
        // Disabled: no time-out is pending at all.
        pic_.schedule(slot_, DeviceCore::kNever);
        return;
    }
    const std::uint8_t option = pic_.sfr(OPTION_REG);
    // PSA set with rate bits 3 gives a scale of 1 << 3 = 8; PSA clear gives 1.
    const std::uint64_t scale = (option & kPSA) ? std::uint64_t(1) << (option & 7) : 1;
    pic_.schedule(slot_, clearedAt_ + periodCycles() * scale);
}

void Watchdog::clear() {
    clearedAt_ = pic_.cycles();
    schedule();
}

std::uint8_t Watchdog::peek(unsigned address) const {
    return pic_.sfr(address);
}

void Watchdog::write(unsigned address, std::uint8_t value) {
    pic_.sfr(address) = value;
}

void Watchdog::watched(unsigned address, bool fromProgram) {
    (void)address;
    (void)fromProgram;
    schedule();
}

void Watchdog::reset(bool powerOn) {
    (void)powerOn;
    // A reset of either kind restarts the count from the present cycle.
    clear();
}

void Watchdog::event(int tag, std::uint64_t cycle) {
    (void)tag;
    (void)cycle;
    pic_.watchdogTimeOut();
}

void Watchdog::save(EscritorEstado& out) const {
    out.u64(clearedAt_);
}

bool Watchdog::load(LectorEstado& in) {
    const std::uint64_t cleared = in.u64();
    // A short or bad record leaves the running deadline untouched.
    if (!in.valido()) return false;
    clearedAt_ = cleared;
    schedule();
    return true;
}

} // namespace vireo::sim

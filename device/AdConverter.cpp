#include "device/AdConverter.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"
#include "device/DeviceCore.h"
#include "device/IoPorts.h"
#include "device/Registers.h"

#include <cmath>

namespace vireo::sim {

using namespace reg;

namespace {

enum : unsigned { ADRESH = 0x01E, ADCON0 = 0x01F, ADRESL = 0x09E };
constexpr std::uint8_t kADON = 0x01, kGO = 0x04, kADIF = 0x40, kADFM = 0x80;

// PCFG3:PCFG0 → where the references come from: 0 VDD/VSS, 1 VREF+ on AN3 (VSS below),
// 2 VREF+ on AN3 and VREF− on AN2.
constexpr std::uint8_t kReferences[16] = {0, 1, 0, 1, 0, 1, 0, 0, 2, 0, 1, 2, 2, 2, 0, 2};

} // namespace

AdConverter::AdConverter(DeviceCore& pic, IoPorts& ports)
    : pic_(pic), ports_(ports), slot_(pic.addEvent(*this, 0)) {
    // Each reads as the byte kept in the register file (a program polls GO/DONE).
    pic_.claimWrites(ADCON0, *this);
    pic_.claimWrites(ADRESH, *this);
    pic_.claimWrites(ADRESL, *this);
}

Pin AdConverter::channelPin(int channel) {
    if (channel < 4) return {Port::A, channel};
    if (channel == 4) return {Port::A, 5};
    return {Port::E, channel - 5};
}

unsigned AdConverter::code(double volts, double low, double high) {
    if (!(high > low)) return volts >= high ? 0x3FF : 0;
    const double c = std::floor(1024.0 * (volts - low) / (high - low));
    if (!(c > 0)) return 0;
    return c >= 0x3FF ? 0x3FF : unsigned(c);
}

std::uint64_t AdConverter::conversionCycles() const {
    // 12 T_AD in instruction cycles (4 Tosc each), rounded up to a whole cycle.
    const unsigned clock = pic_.sfr(ADCON0) >> 6;
    if (clock == 3) {
        const double cycles = 12 * kRcTadSeconds * pic_.clockHz() / 4.0;
        return std::uint64_t(std::ceil(cycles - 1e-9));
    }
    // The A parts' ADCS2 (ADCON1 bit 6, 0 on the others) doubles each: Fosc/4, /16, /64.
    static constexpr unsigned kTosc[3] = {2, 8, 32};
    const unsigned tosc = kTosc[clock] << ((pic_.sfr(ADCON1) >> 6) & 1);
    return (12 * tosc + 3) / 4;
}

unsigned AdConverter::sample(std::uint64_t cycle) const {
    const auto volts = [&](int channel) {
        // A 28-pin part has AN0-AN4 only: the others connect to nothing.
        if (channel >= pic_.part().analogChannels()) return 0.0;
        // An output pin converts what it drives (VOH or VOL), whatever the outside says.
        return ports_.analogLevel(channelPin(channel), cycle);
    };
    const unsigned refs = kReferences[pic_.sfr(ADCON1) & 0x0F];
    const double high = refs >= 1 ? volts(3) : kVdd;
    const double low = refs == 2 ? volts(2) : 0.0;
    return code(volts((pic_.sfr(ADCON0) >> 3) & 7), low, high);
}

void AdConverter::start(std::uint64_t cycle) {
    pic_.sfr(ADCON0) |= kGO;
    sampled_ = sample(cycle);
    due_ = cycle + 1 + conversionCycles();
    pic_.schedule(slot_, due_);
}

void AdConverter::abort() {
    pic_.sfr(ADCON0) &= std::uint8_t(~kGO);
    due_ = kIdle;
    pic_.schedule(slot_, DeviceCore::kNever);
}

void AdConverter::trigger(std::uint64_t cycle) {
    if ((pic_.sfr(ADCON0) & kADON) && !converting()) start(cycle);
}

std::uint8_t AdConverter::peek(unsigned address) const {
    return pic_.sfr(address);
}

void AdConverter::write(unsigned address, std::uint8_t value) {
    if (address != ADCON0) {
        pic_.sfr(address) = value;
        return;
    }
    pic_.sfr(ADCON0) = std::uint8_t(value & 0xFD & ~kGO) | (pic_.sfr(ADCON0) & kGO);
    const bool on = value & kADON;
    if (!on || !(value & kGO)) {
        // Clearing GO (or turning the module off) stops a conversion: no result, no ADIF.
        if (converting()) abort();
        pic_.sfr(ADCON0) &= std::uint8_t(~kGO);
        return;
    }
    if (!converting()) start(pic_.now());
}

void AdConverter::poke(unsigned address, std::uint8_t value) {
    if (address == ADCON0) {
        pic_.sfr(ADCON0) = value & 0xFD;
        if (!(value & kGO) && converting()) abort();
        if ((value & kGO) && !converting()) pic_.sfr(ADCON0) &= std::uint8_t(~kGO);
    } else {
        pic_.sfr(address) = value;
    }
}

void AdConverter::reset(bool powerOn) {
    (void)powerOn;
    due_ = kIdle;
    pic_.schedule(slot_, DeviceCore::kNever);
}

void AdConverter::event(int tag, std::uint64_t cycle) {
    (void)tag;
    due_ = kIdle;
    if (pic_.sfr(ADCON1) & kADFM) {
        pic_.sfr(ADRESH) = std::uint8_t(sampled_ >> 8);
        pic_.sfr(ADRESL) = std::uint8_t(sampled_);
    } else {
        pic_.sfr(ADRESH) = std::uint8_t(sampled_ >> 2);
        pic_.sfr(ADRESL) = std::uint8_t(sampled_ << 6);
    }
    pic_.sfr(ADCON0) &= std::uint8_t(~kGO);
    pic_.raiseFlag(PIR1, kADIF, cycle);
}

void AdConverter::sleepChanged(bool asleep) {
    // Only the internal RC oscillator runs on in SLEEP.
    if (asleep && converting() && (pic_.sfr(ADCON0) >> 6) != 3) abort();
}

void AdConverter::save(EscritorEstado& out) const {
    out.u64(due_);
    out.u16(std::uint16_t(sampled_));
}

bool AdConverter::load(LectorEstado& in) {
    const std::uint64_t due = in.u64();
    const std::uint16_t sampled = in.u16();
    if (!in.valido() || sampled > 0x3FF) return false;
    due_ = due;
    sampled_ = sampled;
    pic_.schedule(slot_, due == kIdle ? DeviceCore::kNever : due);
    return true;
}

} // namespace vireo::sim

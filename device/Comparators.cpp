#include "device/Comparators.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"
#include "device/DeviceCore.h"
#include "device/IoPorts.h"
#include "device/Registers.h"

#include <algorithm>
#include <cmath>

namespace vireo::sim {

using namespace reg;

namespace {

// CMCON
constexpr std::uint8_t kCIS = 0x08, kC1INV = 0x10, kC2INV = 0x20;
// CVRCON
constexpr std::uint8_t kCVREN = 0x80, kCVROE = 0x40, kCVRR = 0x20;
// PIR2
constexpr std::uint8_t kCMIF = 0x40;

// A comparator's input: RA0-RA3, the voltage reference, or none (the comparator is off and
// its output reads 0).
enum Input : std::int8_t { kOff = -2, kRef = -1, kRa0 = 0, kRa1, kRa2, kRa3 };

struct Wiring {
    Input minus[2]; // VIN- with CIS clear, and set
    Input plus;
};

struct Mode {
    Wiring c1, c2;
    std::uint8_t analog; // RA3:RA0 the mode makes analog
    bool outputs;        // C1OUT on RA4, C2OUT on RA5
};

// The data sheet's figure of the comparator I/O operating modes, CM2:CM0 = 000 to 111.
constexpr Wiring kNone{{kOff, kOff}, kOff};
constexpr Mode kModes[8] = {
    {kNone, kNone, 0x0F, false},                               // 000 reset
    {{{kRa0, kRa3}, kRa2}, {{kRa1, kRa1}, kRa2}, 0x0F, false}, // 001 three inputs
    {{{kRa0, kRa3}, kRef}, {{kRa1, kRa2}, kRef}, 0x0F, false}, // 010 four inputs
    {{{kRa0, kRa0}, kRa2}, {{kRa1, kRa1}, kRa2}, 0x07, false}, // 011 common ref
    {{{kRa0, kRa0}, kRa3}, {{kRa1, kRa1}, kRa2}, 0x0F, false}, // 100 independent
    {kNone, {{kRa1, kRa1}, kRa2}, 0x06, false},                // 101 one
    {{{kRa0, kRa0}, kRa2}, {{kRa1, kRa1}, kRa2}, 0x07, true},  // 110 with outputs
    {kNone, kNone, 0x00, false},                               // 111 off
};

constexpr Pin kCvrefPin{Port::A, 2};
constexpr Pin kC1OutPin{Port::A, 4};
constexpr Pin kC2OutPin{Port::A, 5};

} // namespace

Comparators::Comparators(DeviceCore& pic, IoPorts& ports, PinBus& bus)
    : pic_(pic), ports_(ports), pinBus_(bus), slot_(pic.addEvent(*this, 0)) {
    pic_.claim(kCmcon, *this);        // a read ends the mismatch
    pic_.claimWrites(kCvrcon, *this); // reads as stored
    pic_.watch(PIR2, *this);          // CMIF cleared while the mismatch lasts
    pinBus_.attach(*this, kCvrefPin, PinBus::Analog);
}

Comparators::~Comparators() {
    pinBus_.detach(*this);
}

std::uint8_t Comparators::cmcon() const {
    return pic_.sfr(kCmcon);
}

double Comparators::reference() const {
    const std::uint8_t v = pic_.sfr(kCvrcon);
    if (!(v & kCVREN)) return 0.0;
    const double steps = v & 0x0F;
    constexpr double vdd = IoPorts::kVdd;
    return (v & kCVRR) ? steps / 24.0 * vdd : vdd / 4.0 + steps / 32.0 * vdd;
}

std::optional<double> Comparators::voltage(Pin pin, std::uint64_t cycle) {
    (void)cycle;
    const std::uint8_t v = pic_.sfr(kCvrcon);
    if (pin == kCvrefPin && (v & kCVREN) && (v & kCVROE)) return reference();
    return std::nullopt;
}

unsigned Comparators::compute(std::uint64_t cycle) const {
    const std::uint8_t c = cmcon();
    const Mode& mode = kModes[c & 7];
    const bool cis = c & kCIS;
    const auto level = [&](Input in) {
        return in == kRef ? reference() : ports_.analogLevel({Port::A, int(in)}, cycle);
    };
    const auto output = [&](const Wiring& w, bool invert) -> unsigned {
        if (w.plus == kOff) return 0;
        const bool high = level(w.plus) > level(w.minus[cis ? 1 : 0]);
        return high != invert ? 1u : 0u;
    };
    return output(mode.c1, c & kC1INV) | output(mode.c2, c & kC2INV) << 1;
}

void Comparators::update(std::uint64_t cycle) {
    outputs_ = compute(cycle);
    std::uint8_t& c = pic_.sfr(kCmcon);
    c = std::uint8_t((c & 0x3F) | outputs_ << 6);
    if (kModes[c & 7].outputs) {
        ports_.setPeripheralOutput(kC1OutPin, true, outputs_ & 1);
        ports_.setPeripheralOutput(kC2OutPin, true, outputs_ & 2);
    }
    if (outputs_ != latched_ && !(pic_.sfr(PIR2) & kCMIF)) pic_.raiseFlag(PIR2, kCMIF, cycle);
}

void Comparators::applyMode() {
    const Mode& mode = kModes[cmcon() & 7];
    ports_.setExtraAnalog(mode.analog);
    ports_.setPeripheralOutput(kC1OutPin, mode.outputs, outputs_ & 1);
    ports_.setPeripheralOutput(kC2OutPin, mode.outputs, outputs_ & 2);
}

void Comparators::schedule(std::uint64_t from) {
    const Mode& mode = kModes[cmcon() & 7];
    if (mode.c1.plus == kOff && mode.c2.plus == kOff) {
        pic_.schedule(slot_, DeviceCore::kNever);
        return;
    }
    const auto period = std::max<std::uint64_t>(
        1, std::uint64_t(std::llround(kSampleSeconds * pic_.clockHz() / 4.0)));
    pic_.schedule(slot_, from + period);
}

std::uint8_t Comparators::peek(unsigned address) const {
    return pic_.sfr(address);
}

std::uint8_t Comparators::read(unsigned address) {
    if (address == kCmcon) {
        update(pic_.now());
        latched_ = outputs_; // the read ends the mismatch
    }
    return pic_.sfr(address);
}

void Comparators::write(unsigned address, std::uint8_t value) {
    if (address == kCmcon) {
        pic_.sfr(kCmcon) = std::uint8_t((pic_.sfr(kCmcon) & 0xC0) | (value & 0x3F));
        // A write ends the mismatch too, with the outputs as they stood: a change of mode or
        // inversion that moves them then sets CMIF (the data sheet's false interrupt on a
        // mode change).
        latched_ = outputs_;
        applyMode();
        update(pic_.now());
    } else {
        pic_.sfr(kCvrcon) = value & 0xEF;
        update(pic_.now());
    }
    schedule(pic_.now());
}

void Comparators::poke(unsigned address, std::uint8_t value) {
    // The monitor's write changes the configuration, not what the program last read.
    if (address == kCmcon) {
        pic_.sfr(kCmcon) = std::uint8_t((pic_.sfr(kCmcon) & 0xC0) | (value & 0x3F));
        applyMode();
    } else {
        pic_.sfr(kCvrcon) = value & 0xEF;
    }
    outputs_ = compute(pic_.now());
    pic_.sfr(kCmcon) = std::uint8_t((pic_.sfr(kCmcon) & 0x3F) | outputs_ << 6);
    schedule(pic_.now());
}

void Comparators::watched(unsigned address, bool fromProgram) {
    (void)address;
    // A mismatch that lasts sets CMIF again as soon as it is cleared.
    if (fromProgram && outputs_ != latched_ && !(pic_.sfr(PIR2) & kCMIF))
        pic_.raiseFlag(PIR2, kCMIF);
}

void Comparators::reset(bool powerOn) {
    (void)powerOn;
    // The register file holds CMCON = 0x07 (off) and CVRCON = 0 again.
    outputs_ = 0;
    latched_ = 0;
    applyMode();
    schedule(pic_.cycles());
}

void Comparators::event(int tag, std::uint64_t cycle) {
    (void)tag;
    update(cycle);
    schedule(cycle);
}

void Comparators::save(EscritorEstado& out) const {
    out.u8(std::uint8_t(outputs_));
    out.u8(std::uint8_t(latched_));
    out.u64(pic_.scheduled(slot_));
}

bool Comparators::load(LectorEstado& in) {
    const std::uint8_t outputs = in.u8();
    const std::uint8_t latched = in.u8();
    const std::uint64_t due = in.u64();
    if (!in.valido() || outputs > 3 || latched > 3) return false;
    outputs_ = outputs;
    latched_ = latched;
    applyMode();
    pic_.schedule(slot_, due);
    return true;
}

} // namespace vireo::sim

/*
 * Models the five ports as the program, the pin bus and other peripherals see them. Port and TRIS
 * writes arrive through the claimed registers and set latches or TRIS bits. Reads mix the latch on
 * outputs with the bus's levels on inputs, masked by analog pins and the pins the part has.
 * Peripherals layer takeovers, forced drives and open-drain overrides into outputs() and inputs().
 * Every change goes through pinsChanged(), which tells the bus what the PIC drives, then checks
 * RB0's edge, the pin watches and the PORTB mismatch.
 */
#include "device/IoPorts.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"
#include "device/DeviceCore.h"
#include "device/PinBus.h"
#include "device/Registers.h"

namespace vireo::sim {

using namespace reg;

namespace {

// ADCON1's PCFG3:PCFG0: which of AN7..AN0 are analog (an analog pin reads 0).
// AN0-AN3 are RA0-RA3, AN4 is RA5, AN5-AN7 are RE0-RE2.
constexpr std::uint8_t kAnalogChannels[16] = {0xFF, 0xFF, 0x1F, 0x1F, 0x0B, 0x0B, 0x00, 0x00,
                                              0xFF, 0x3F, 0x3F, 0x3F, 0x1F, 0x0F, 0x01, 0x0D};

// TRISE's IBF and OBF belong to the parallel slave port.
constexpr std::array<std::uint8_t, kPortCount> kTrisWritable = {0x3F, 0xFF, 0xFF, 0xFF, 0x37};

// Only PORTx and TRISx are claimed here, so write() and poke() take any other address as a TRIS
// register.
bool isPort(unsigned address) {
    return address >= PORTA && address <= PORTE;
}

} // namespace

IoPorts::IoPorts(DeviceCore& pic, PinBus& bus) : pic_(pic), bus_(bus), pins_(kPortPins) {
    // A 28-pin part has no PORTD and PORTE: no pins, and their registers stay unimplemented.
    if (!pic_.part().hasPortDE()) pins_[3] = pins_[4] = 0;
    // TRIS is claimed for writes only: reads come straight from the register file, while writes
    // pass through kTrisWritable. The core drops claims on PORTD and PORTE when the part lacks
    // them.
    for (unsigned p = 0; p < kPortCount; ++p) {
        pic_.claim(PORTA + p, *this);
        pic_.claimWrites(TRISA + p, *this); // reads as stored
    }
    pic_.watch(OPTION_REG, *this); // RBPU, INTEDG
    pic_.watch(INTCON, *this);     // clearing RBIF while the mismatch lasts
    // A level change from outside the PIC counts as an edge, so it can raise INTF or RBIF.
    bus_.setLevelsChangedHandler([this] { pinsChanged(true); });
    // Answers from what the bus's listeners were last told, not from a fresh computation.
    bus_.setDriveQuery([this](Pin pin) {
        const auto p = std::size_t(pin.port);
        return std::pair<bool, bool>((toldDriving_[p] >> pin.bit) & 1,
                                     (toldLevel_[p] >> pin.bit) & 1);
    });
}

// A missing port gives 0xFF, so every one of its pins counts as an input.
std::uint8_t IoPorts::tris(int port) const {
    // A port the part lacks has no output drivers.
    return pins_[std::size_t(port)] ? pic_.sfr(TRISA + unsigned(port)) : 0xFF;
}

// The channel bits are spread onto port pins: a channels byte of 0x1F gives (0x0F | 0x20) = 0x2F
// on PORTA (AN4 moves to RA5) and 0x1F >> 5 = 0 on PORTE.
std::uint8_t IoPorts::analogMask(int port) const {
    const std::uint8_t channels = kAnalogChannels[pic_.sfr(ADCON1) & 0x0F];
    if (port == 0) return std::uint8_t((channels & 0x0F) | ((channels & 0x10) << 1) | extraAnalog_);
    if (port == 4) return std::uint8_t(channels >> 5);
    return 0;
}

void IoPorts::setExtraAnalog(std::uint8_t portAMask) {
    // An unchanged mask does nothing; a change is handled as an edge, since the newly analog pins
    // now read 0.
    if (portAMask == extraAnalog_) return;
    extraAnalog_ = portAMask;
    pinsChanged(true);
}

double IoPorts::analogLevel(Pin pin, std::uint64_t cycle) const {
    const auto p = std::size_t(pin.port);
    const auto bit = std::uint8_t(1u << pin.bit);
    // RA4's open drain drives only low.
    const bool released = pin.port == Port::A && pin.bit == 4 && (outputs(0) & bit);
    // The pin is an output the part has, and not RA4 let go.
    if (!(inputs(int(p)) & bit) && (pins_[p] & bit) && !released)
        return (outputs(int(p)) & bit) ? kVdd : 0.0;
    // When the bus gives no voltage for the pin, 0 V is returned.
    const std::optional<double> v = bus_.voltage(pin, cycle);
    return v ? *v : 0.0;
}

// What the outside presents on the pins: the levels driven, and on PORTB's pins that nothing
// drives, the weak pull-ups when RBPU is clear (they only act on inputs).
std::uint8_t IoPorts::outsideLevels(int port) const {
    // Uses now(), so during a timed event the levels are taken at its due cycle.
    const PinBus::Levels l = bus_.levels(port, pic_.now());
    std::uint8_t levels = l.high;
    // Undriven PORTB pins read high. portValueFrom() keeps outside levels only on inputs, so the
    // pull-ups never show on outputs.
    if (port == 1 && !(pic_.sfr(OPTION_REG) & kRBPU)) levels |= std::uint8_t(~l.driven);
    return levels;
}

std::uint8_t IoPorts::portValue(int port) const {
    return portValueFrom(port, outsideLevels(port));
}

std::uint8_t IoPorts::portValueFrom(int port, std::uint8_t outside) const {
    const std::uint8_t tris = inputs(port);
    const std::uint8_t latch = outputs(port);
    std::uint8_t pins = std::uint8_t((outside & tris) | (latch & ~tris));
    // RA4 is open drain: a 1 in its latch lets the pin float to what the outside drives.
    if (port == 0 && !(tris & 0x10)) pins = std::uint8_t((pins & ~0x10) | (latch & outside & 0x10));
    // Analog pins and pins the part lacks read 0.
    return std::uint8_t(pins & ~analogMask(port) & pins_[std::size_t(port)]);
}

bool IoPorts::pinLevel(Pin pin) const {
    const auto p = std::size_t(pin.port);
    // A port or bit out of range, or a pin the part lacks, reads low.
    if (p >= kPortPins.size() || pin.bit < 0 || pin.bit > 7 || !((pins_[p] >> pin.bit) & 1))
        return false;
    return pinLevelFrom(pin, outsideLevels(int(p)));
}

bool IoPorts::pinLevelFrom(Pin pin, std::uint8_t outsideLevels) const {
    const auto p = std::size_t(pin.port);
    const bool input = (inputs(int(p)) >> pin.bit) & 1;
    const bool outside = (outsideLevels >> pin.bit) & 1;
    const bool latched = (outputs(int(p)) >> pin.bit) & 1;
    if (input) return outside;
    // An open-drain output is high only when its latch releases the pin and the outside holds it
    // high.
    if (pin.port == Port::A && pin.bit == 4) return latched && outside; // open drain
    return latched;
}

void IoPorts::setPeripheralOutput(Pin pin, bool active, bool level) {
    const auto p = std::size_t(pin.port);
    const auto bit = std::uint8_t(1u << pin.bit);
    // Compares the new masks only within the taken-over pins; if nothing changed, pinsChanged() is
    // skipped.
    const std::uint8_t mask = active ? (takenOver_[p] | bit) : (takenOver_[p] & ~bit);
    const std::uint8_t levels = level ? (takenLevel_[p] | bit) : (takenLevel_[p] & ~bit);
    if (mask == takenOver_[p] && (levels & mask) == (takenLevel_[p] & mask)) return;
    takenOver_[p] = mask;
    // Levels are kept only for taken pins, so outputs() can OR them in directly.
    takenLevel_[p] = levels & mask;
    pinsChanged(true);
}

void IoPorts::setPeripheralDrive(Pin pin, bool active, bool level) {
    const auto p = std::size_t(pin.port);
    const auto bit = std::uint8_t(1u << pin.bit);
    const std::uint8_t before = forced_[p];
    // forced_ changes before setPeripheralOutput(), so its pinsChanged() already sees the pin as
    // an output.
    forced_[p] = std::uint8_t(active ? (forced_[p] | bit) : (forced_[p] & ~bit));
    setPeripheralOutput(pin, active, level);
    // The same drive put back after a saved state: only the listeners need to hear of it.
    if (forced_[p] != before) tellBus();
}

void IoPorts::setLineOverride(Pin pin, LineOverride state) {
    const auto p = std::size_t(pin.port);
    const auto bit = std::uint8_t(1u << pin.bit);
    // Each bit is computed from the one state, so Low and Float never both hold for a pin; None
    // clears both.
    const auto low =
        std::uint8_t(state == LineOverride::Low ? forcedLow_[p] | bit : forcedLow_[p] & ~bit);
    const auto floating =
        std::uint8_t(state == LineOverride::Float ? forcedFloat_[p] | bit : forcedFloat_[p] & ~bit);
    if (low == forcedLow_[p] && floating == forcedFloat_[p]) return;
    forcedLow_[p] = low;
    forcedFloat_[p] = floating;
    pinsChanged(true);
}

void IoPorts::watchPin(Pin pin, Peripheral& watcher) {
    // Starts from the present level, so the first change it hears is a real one.
    pinWatches_.push_back({pin, &watcher, pinLevel(pin), true});
}

void IoPorts::watchPinWhenEnabled(Pin pin, Peripheral& watcher) {
    pinWatches_.push_back({pin, &watcher, false, false});
}

void IoPorts::enablePinWatch(Pin pin, Peripheral& watcher, bool on) {
    for (PinWatch& w : pinWatches_) {
        // Watches already in the requested state are left alone, so a repeated enable does not
        // reset the stored level.
        if (w.pin != pin || w.watcher != &watcher || w.enabled == on) continue;
        w.enabled = on;
        w.level = pinLevel(pin);
    }
}

void IoPorts::pinsChanged(bool edges) {
    // The outside hears the outputs first: what it drives back may follow them.
    tellBus();
    // What the outside presents, asked once a port: its devices compute it on every ask. A
    // watcher that acts on a change may change the pins again; the ports are then asked anew.
    std::array<std::int16_t, kPortCount> outside;
    // -1 marks a port not yet asked; int16 holds that next to 0..255.
    outside.fill(-1);
    const auto outsideOf = [&](int port) {
        std::int16_t& o = outside[std::size_t(port)];
        if (o < 0) o = outsideLevels(port);
        return std::uint8_t(o);
    };
    const bool rb0 = pinLevelFrom({Port::B, 0}, outsideOf(1));
    if (edges) {
        const bool rising = pic_.sfr(OPTION_REG) & kINTEDG;
        // INTF is raised only on a change in the direction INTEDG selects: with INTEDG set, RB0
        // going from 0 to 1.
        if (rb0 != rb0Level_ && rb0 == rising) pic_.raiseFlag(INTCON, kINTF);
    }
    // Stored even when edges is false, so a reset or a poke leaves no stale level to make a later
    // edge.
    rb0Level_ = rb0;
    for (PinWatch& w : pinWatches_) {
        if (!w.enabled) continue;
        const bool level = pinLevelFrom(w.pin, outsideOf(int(w.pin.port)));
        if (level == w.level) continue;
        w.level = level;
        // Without edges the level is updated silently.
        if (edges) {
            w.watcher->pinChanged(w.pin, level);
            // The watcher may have changed the pins, so each port is asked anew.
            outside.fill(-1);
        }
    }
    if (edges) checkPortBMismatch(portValueFrom(1, outsideOf(1)));
}

void IoPorts::tellBus() {
    for (int p = 0; p < kPortCount; ++p) {
        if (!bus_.listened(p)) continue;
        const auto i = std::size_t(p);
        const std::uint8_t tris = inputs(p);
        std::uint8_t driving = std::uint8_t(~tris & pins_[i]);
        // RA4's open drain only ever drives low.
        if (p == 0 && (outputs(0) & 0x10)) driving &= std::uint8_t(~0x10);
        const std::uint8_t level = outputs(p) & driving;
        const std::uint8_t changed =
            std::uint8_t((driving ^ toldDriving_[i]) | (level ^ toldLevel_[i]));
        toldDriving_[i] = driving;
        toldLevel_[i] = level;
        // Only ports whose driving or level bits changed are reported, with the changed bits.
        if (changed) bus_.notifyDriven(p, changed, driving, level, pic_.now());
    }
}

void IoPorts::checkPortBMismatch() {
    checkPortBMismatch(portValue(1));
}

void IoPorts::checkPortBMismatch(std::uint8_t portB) {
    // Only RB7:RB4 pins that are inputs take part in the comparison.
    if ((portB ^ portBAtRead_) & inputs(1) & 0xF0) pic_.raiseFlag(INTCON, kRBIF);
}

std::uint8_t IoPorts::peek(unsigned address) const {
    // TRIS reads come from the register file.
    if (isPort(address)) return portValue(int(address - PORTA));
    return pic_.sfr(address);
}

std::uint8_t IoPorts::read(unsigned address) {
    const std::uint8_t value = peek(address);
    // Only a program read records RB7:RB4; peek() does not, so looking at PORTB leaves the
    // mismatch state as it is.
    if (address == PORTB) portBAtRead_ = value & 0xF0;
    return value;
}

void IoPorts::write(unsigned address, std::uint8_t value) {
    if (isPort(address)) {
        const unsigned p = address - PORTA;
        // Latch bits for pins the part lacks are dropped.
        latch_[p] = value & pins_[p];
    } else {
        const unsigned p = address - TRISA;
        std::uint8_t& reg = pic_.sfr(address);
        // Bits outside kTrisWritable keep their value: for TRISE's 0x37, bits 7, 6 and 3.
        reg = std::uint8_t((reg & ~kTrisWritable[p]) | (value & kTrisWritable[p]));
    }
    pinsChanged(true);
}

void IoPorts::poke(unsigned address, std::uint8_t value) {
    if (isPort(address)) {
        const unsigned p = address - PORTA;
        latch_[p] = value & pins_[p];
    } else {
        const unsigned p = address - TRISA;
        std::uint8_t& reg = pic_.sfr(address);
        reg = std::uint8_t((reg & ~kTrisWritable[p]) | (value & kTrisWritable[p]));
    }
    // Same as write(), but no INT or change flag can come of a monitor's edit.
    pinsChanged(false);
}

void IoPorts::watched(unsigned address, bool fromProgram) {
    (void)fromProgram;
    // OPTION_REG's RBPU and INTEDG change what the pins read. An INTCON write only rechecks the
    // mismatch.
    if (address == OPTION_REG)
        pinsChanged(true);
    else
        checkPortBMismatch();
}

void IoPorts::reset(bool powerOn) {
    // The latches survive any reset but a power-on one; peripheral takeovers and overrides end at
    // every reset.
    if (powerOn) latch_.fill(0);
    takenOver_.fill(0);
    takenLevel_.fill(0);
    forced_.fill(0);
    forcedLow_.fill(0);
    forcedFloat_.fill(0);
    portBAtRead_ = 0;
    // Refreshes rb0Level_ and the watch levels without raising flags.
    pinsChanged(false);
}

void IoPorts::save(EscritorEstado& out) const {
    // The order here is the format load() reads: latches, the bus's fixed highs and drives, four
    // masks per port, portBAtRead_, rb0Level_, then one level per pin watch.
    for (std::uint8_t v : latch_)
        out.u8(v);
    const auto high = bus_.fixedHighs();
    const auto driven = bus_.fixedDrivens();
    for (std::uint8_t v : high)
        out.u8(v);
    for (std::uint8_t v : driven)
        out.u8(v);
    for (std::size_t p = 0; p < latch_.size(); ++p) {
        out.u8(takenOver_[p]);
        out.u8(takenLevel_[p]);
        out.u8(forcedLow_[p]);
        out.u8(forcedFloat_[p]);
    }
    out.u8(portBAtRead_);
    out.booleano(rb0Level_);
    for (const PinWatch& w : pinWatches_)
        out.booleano(w.level);
}

bool IoPorts::load(LectorEstado& in) {
    std::array<std::uint8_t, kPortCount> latch{}, high{}, driven{};
    for (auto& v : latch)
        v = in.u8();
    for (auto& v : high)
        v = in.u8();
    for (auto& v : driven)
        v = in.u8();
    std::array<std::uint8_t, kPortCount> over{}, overLevel{}, low{}, floating{};
    for (std::size_t p = 0; p < latch_.size(); ++p) {
        over[p] = in.u8();
        overLevel[p] = in.u8();
        low[p] = in.u8();
        floating[p] = in.u8();
    }
    const std::uint8_t atRead = in.u8();
    const bool rb0 = in.booleano();
    std::vector<bool> levels;
    // Expects one level per registered watch, as save() wrote.
    for (std::size_t i = 0; i < pinWatches_.size(); ++i)
        levels.push_back(in.booleano());
    // Everything is read into temporaries first, so an invalid state leaves the ports untouched.
    if (!in.valido()) return false;
    for (std::size_t p = 0; p < latch_.size(); ++p) {
        latch_[p] = latch[p] & pins_[p];
        takenOver_[p] = over[p] & pins_[p];
        takenLevel_[p] = overLevel[p] & takenOver_[p];
        forcedLow_[p] = low[p] & pins_[p];
        // A pin pulled low is not also left floating.
        forcedFloat_[p] = floating[p] & pins_[p] & ~forcedLow_[p];
    }
    bus_.setFixed(high, driven);
    portBAtRead_ = atRead & 0xF0;
    rb0Level_ = rb0;
    for (std::size_t i = 0; i < pinWatches_.size(); ++i)
        pinWatches_[i].level = levels[i];
    // tellBus() rather than pinsChanged(): no flag is raised, and the loaded watch levels stand.
    tellBus();
    return true;
}

} // namespace vireo::sim

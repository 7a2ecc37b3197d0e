/*
 * Simulates the serial port as an SPI master or slave and an I2C master or slave, built on the
 * core's register file, pin overrides and a single event slot. A program write to SSPBUF or
 * SSPCON2 starts a master operation through startSpi or beginOp. Each step then arranges the next
 * one with at() or after(), and event() runs the steps that have come due through spiEdge or
 * masterStep. Pin changes arrive through pinChanged, which clocks the SPI slave, detects I2C START
 * and STOP, and drives the slave state machine. op_, step_, bits_, shift_ and tick_ are shared by
 * all four roles, times are in half instruction cycles, and save/load carry this state.
 */
#include "device/Mssp.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"
#include "device/DeviceCore.h"
#include "device/IoPorts.h"
#include "device/Timer2.h"

namespace vireo::sim {

namespace {

// Canonical addresses of the registers this module claims, watches or flags, used with
// DeviceCore::claim and sfr.
enum : unsigned {
    PIR1 = 0x00C,
    PIR2 = 0x00D,
    SSPBUF = 0x013,
    SSPCON = 0x014,
    SSPCON2 = 0x091,
    SSPADD = 0x093,
    SSPSTAT = 0x094,
};

// PIR1, PIR2
constexpr std::uint8_t kSSPIF = 0x08, kBCLIF = 0x08;
// SSPSTAT
constexpr std::uint8_t kSMP = 0x80, kCKE = 0x40, kDA = 0x20, kP = 0x10, kS = 0x08, kRW = 0x04,
                       kUA = 0x02, kBF = 0x01;
// SSPCON
constexpr std::uint8_t kWCOL = 0x80, kSSPOV = 0x40, kSSPEN = 0x20, kCKP = 0x10;
// SSPCON2
constexpr std::uint8_t kGCEN = 0x80, kACKSTAT = 0x40, kACKDT = 0x20, kACKEN = 0x10, kRCEN = 0x08,
                       kPEN = 0x04, kRSEN = 0x02, kSEN = 0x01;
// The five SSPCON2 bits that each start an I2C master sequence; write keeps only one of them, and
// finishOp or collision clears them.
constexpr std::uint8_t kSequenceBits = kACKEN | kRCEN | kPEN | kRSEN | kSEN;

using Line = IoPorts::LineOverride;

} // namespace

// slot_ is the only event slot, shared by SPI master edges and I2C master steps; its tag is
// ignored in event().
Mssp::Mssp(DeviceCore& pic, IoPorts& ports, Timer2& timer2)
    : pic_(pic), ports_(ports), timer2_(timer2), slot_(pic.addEvent(*this, 0)) {
    // A read of SSPBUF clears BF; the others read as stored (a program polls SSPSTAT and
    // SSPCON2).
    pic_.claim(SSPBUF, *this);
    for (unsigned a : {SSPCON, SSPCON2, SSPADD, SSPSTAT})
        pic_.claimWrites(a, *this);
    // Watches are registered here but switched on per mode by applyPins.
    for (Pin pin : {kSck, kSdi, kSs})
        ports_.watchPinWhenEnabled(pin, *this);
}

// ---------------------------------------------------------------------------------------------
// Modes and pins

unsigned Mssp::mode() const {
    // The SSPM field, e.g. SSPCON 0x28 gives enabled with mode 8, an I2C master.
    return pic_.sfr(SSPCON) & 0x0F;
}

bool Mssp::enabled() const {
    return pic_.sfr(SSPCON) & kSSPEN;
}

bool Mssp::i2c() const {
    const unsigned m = mode();
    // Mode 0xB counts as I2C but is neither i2cMaster (only 8) nor i2cSlave, so it only tracks S
    // and P through pinChanged.
    return enabled() && (m == 6 || m == 7 || m == 8 || m == 0xB || m == 0xE || m == 0xF);
}

bool Mssp::i2cSlave() const {
    const unsigned m = mode();
    return enabled() && (m == 6 || m == 7 || m == 0xE || m == 0xF);
}

bool Mssp::ssHigh() const {
    // Only mode 4 uses SS; in mode 5 the slave ignores the pin.
    return mode() == 4 && ports_.pinLevel(kSs);
}

// The mode decides who drives each pin: SCK is an output only for an SPI master, and in I2C both
// lines become open drain (Low or Float overrides) from the sclLow_/sdaLow_ flags.
void Mssp::applyPins() {
    const bool spiM = spiMaster(), spiS = spiSlave(), bus = i2c();
    ports_.setPeripheralOutput(kSck, spiM, sck_);
    ports_.setPeripheralOutput(kSdo, spiM || spiS, sdo_);
    ports_.setLineOverride(kSdo, spiS && ssHigh() ? Line::Float : Line::None);
    ports_.setLineOverride(kSck, bus ? (sclLow_ ? Line::Low : Line::Float) : Line::None);
    ports_.setLineOverride(kSdi, bus ? (sdaLow_ ? Line::Low : Line::Float) : Line::None);
    ports_.enablePinWatch(kSck, *this, spiS || bus);
    ports_.enablePinWatch(kSdi, *this, bus);
    ports_.enablePinWatch(kSs, *this, spiS && mode() == 4);
    // Refreshes the snapshots so pinChanged's edge comparisons start from the live levels.
    sclLine_ = scl();
    sdaLine_ = sda();
}

void Mssp::setStatus(std::uint8_t mask, bool on) {
    std::uint8_t& s = pic_.sfr(SSPSTAT);
    s = std::uint8_t(on ? (s | mask) : (s & ~mask));
}

void Mssp::raise() {
    pic_.raiseFlag(PIR1, kSSPIF, pic_.now());
}

// tick is in half cycles and the event is due at the first cycle boundary at or after it: tick 7
// and tick 8 both give cycle 4.
void Mssp::at(std::uint64_t tick) {
    tick_ = tick;
    pic_.schedule(slot_, (tick + 1) / 2);
}

// ---------------------------------------------------------------------------------------------
// Registers

std::uint8_t Mssp::peek(unsigned address) const {
    return pic_.sfr(address);
}

std::uint8_t Mssp::read(unsigned address) {
    const std::uint8_t value = pic_.sfr(address);
    // Only reads of SSPBUF reach here with a side effect; the other registers were claimed for
    // writes only.
    if (address == SSPBUF) setStatus(kBF, false);
    return value;
}

// SSPSTAT is stored whole, status bits included, unlike write. SSPCON and SSPCON2 go through
// write, so mode changes and sequences still take effect. SSPBUF is stored without starting a
// transfer.
void Mssp::poke(unsigned address, std::uint8_t value) {
    if (address == SSPSTAT)
        pic_.sfr(SSPSTAT) = value;
    else if (address == SSPCON || address == SSPCON2)
        write(address, value);
    else
        pic_.sfr(address) = value;
}

void Mssp::write(unsigned address, std::uint8_t value) {
    std::uint8_t& reg = pic_.sfr(address);
    switch (address) {
    case SSPSTAT:
        // Only SMP and CKE are writable; the six status bits below them are kept.
        reg = std::uint8_t((reg & 0x3F) | (value & (kSMP | kCKE)));
        return;
    case SSPADD:
        reg = value;
        // A new SSPADD answers the slave's UA request for the other half of a 10-bit address.
        setStatus(kUA, false);
        return;
    case SSPCON2: {
        const std::uint8_t before = reg;
        std::uint8_t sequence = value & kSequenceBits;
        // One sequence at a time (the lowest bit asked for), and none while one runs.
        const bool begin = i2cMaster() && op_ == Op::None && sequence;
        // x & (~x + 1) keeps the lowest set bit: writing PEN|SEN (0x05) starts only SEN (0x01).
        if (begin)
            sequence = std::uint8_t(sequence & (~sequence + 1));
        else if (i2cMaster())
            sequence = before & kSequenceBits;
        // ACKSTAT is read-only and survives the write.
        reg = std::uint8_t((value & (kGCEN | kACKDT)) | (before & kACKSTAT) | sequence);
        if (!begin) return;
        const std::uint64_t cycle = pic_.now();
        if (sequence == kSEN)
            beginOp(Op::Start, cycle);
        else if (sequence == kRSEN)
            beginOp(Op::Restart, cycle);
        else if (sequence == kPEN)
            beginOp(Op::Stop, cycle);
        else if (sequence == kRCEN)
            beginOp(Op::Receive, cycle);
        else
            beginOp(Op::Ack, cycle);
        return;
    }
    case SSPCON: {
        const std::uint8_t before = reg;
        reg = value;
        // A change of mode or of SSPEN drops any transfer, pulls and slave state, and cancels the
        // pending step.
        if ((before ^ value) & (kSSPEN | 0x0F)) {
            // Another mode, or the module switched on or off: it starts idle.
            op_ = Op::None;
            step_ = 0;
            bits_ = 0;
            waitScl_ = false;
            slave_ = Slave::Idle;
            tenBitMatched_ = false;
            sclLow_ = sdaLow_ = false;
            pic_.schedule(slot_, DeviceCore::kNever);
            if (!(value & kSSPEN)) setStatus(kS | kP, false);
            sck_ = value & kCKP;
            applyPins();
            // In an I2C slave, CKP=0 holds SCL low (clock stretching).
            if (i2cSlave()) pullScl(!(value & kCKP));
            return;
        }
        // A change of CKP alone moves an idle SPI master's clock to the new idle level, or
        // releases or holds an I2C slave's SCL.
        if ((before ^ value) & kCKP) {
            if (spiMaster() && op_ == Op::None) setSck(value & kCKP);
            if (i2cSlave()) pullScl(!(value & kCKP));
        }
        return;
    }
    case SSPBUF:
        break;
    default:
        reg = value;
        return;
    }

    // SSPBUF
    if (spiMaster()) {
        // A write during an SPI master transfer sets WCOL and the byte is dropped.
        if (op_ == Op::Spi) {
            pic_.sfr(SSPCON) |= kWCOL;
            return;
        }
        reg = shift_ = value;
        startSpi(pic_.now());
    } else if (spiSlave()) {
        // A slave write after a bit has already shifted sets WCOL.
        if (bits_ > 0) {
            pic_.sfr(SSPCON) |= kWCOL;
            return;
        }
        reg = shift_ = value;
        // Puts the first bit on SDO now, unless SS floats it.
        if (!ssHigh()) spiOutput();
    } else if (i2cMaster()) {
        if (op_ != Op::None) {
            pic_.sfr(SSPCON) |= kWCOL;
            return;
        }
        reg = shift_ = value;
        // BF and R/W stay set through the transmission; masterStep clears BF after the eighth bit
        // and R/W after the acknowledge.
        setStatus(kBF | kRW, true);
        bits_ = 0;
        beginOp(Op::Transmit, pic_.now());
    } else if (i2cSlave()) {
        // While the slave transmits, only a write in the middle of a byte collides.
        if (slave_ == Slave::Transmitting && bits_ > 0 && bits_ < 8) {
            pic_.sfr(SSPCON) |= kWCOL;
            return;
        }
        reg = shift_ = value;
        setStatus(kBF, true);
        // With SCL held at bits_ 0, the first bit goes onto SDA at once.
        if (slave_ == Slave::Transmitting && bits_ == 0) pullSda(!(value & 0x80));
    } else {
        reg = value;
    }
}

void Mssp::reset(bool powerOn) {
    (void)powerOn;
    op_ = Op::None;
    step_ = 0;
    bits_ = 0;
    shift_ = 0;
    waitScl_ = false;
    sck_ = sdo_ = false;
    sclLow_ = sdaLow_ = false;
    slave_ = Slave::Idle;
    stage_ = Stage::Address;
    acking_ = took_ = reading_ = masterAck_ = tenBitMatched_ = false;
    pic_.schedule(slot_, DeviceCore::kNever);
    // Runs after every flag is cleared, so both I2C lines are let go and the SPI outputs return to
    // their idle levels.
    applyPins();
}

void Mssp::event(int tag, std::uint64_t cycle) {
    (void)tag;
    // Several steps can fall due at one boundary. With TBRG 1, ticks 9 and 10 are both due at
    // cycle 5, so the loop runs each step whose time has come.
    while (op_ != Op::None && !waitScl_ && (tick_ + 1) / 2 <= cycle) {
        const std::uint64_t due = tick_;
        if (op_ == Op::Spi)
            spiEdge(step_);
        else
            masterStep();
        if (tick_ == due && op_ != Op::None && !waitScl_) break; // nothing more scheduled
    }
}

// ---------------------------------------------------------------------------------------------
// SPI

void Mssp::setSck(bool level) {
    sck_ = level;
    ports_.setPeripheralOutput(kSck, spiMaster(), level);
}

void Mssp::spiOutput() {
    // The byte goes out MSB first.
    sdo_ = shift_ & 0x80;
    ports_.setPeripheralOutput(kSdo, true, sdo_);
}

void Mssp::spiSample() {
    // Bits enter at bit 0, so after eight samples the first bit received is bit 7.
    shift_ = std::uint8_t((shift_ << 1) | (ports_.pinLevel(kSdi) ? 1 : 0));
    ++bits_;
}

void Mssp::spiByteDone() {
    bits_ = 0;
    // With BF still set, SSPBUF keeps the unread byte and this one is lost, but SSPIF is still
    // raised.
    if (pic_.sfr(SSPSTAT) & kBF) {
        // Slave only: a master starts each byte itself.
        pic_.sfr(SSPCON) |= kSSPOV;
    } else {
        pic_.sfr(SSPBUF) = shift_;
        setStatus(kBF, true);
    }
    raise();
}

std::uint64_t Mssp::spiEdgeTick(int edge) const {
    // E.g. mode 1 (half_ 4) starting at cycle 9: base_ 20, so edge 3 is at tick 32.
    return base_ + std::uint64_t(edge) * half_;
}

void Mssp::startSpi(std::uint64_t cycle) {
    op_ = Op::Spi;
    step_ = 0;
    bits_ = 0;
    if (mode() == 3) {
        // Half TMR2's match rate: SCK changes at every match.
        const std::uint64_t first = timer2_.nextMatch(cycle + 1);
        half_ = 2 * timer2_.periodCycles();
        base_ = first == DeviceCore::kNever ? DeviceCore::kNever : 2 * first;
    } else {
        // One cycle is Fosc/4 and a full SCK period is two edges: mode 0 takes 2 half cycles
        // (Fosc/4), mode 1 takes 8 (Fosc/16) and mode 2 takes 32 (Fosc/64).
        half_ = std::uint64_t(1) << (2 * mode()); // Fosc/4, /16, /64: 1, 4, 16 half cycles
        base_ = 2 * (cycle + 1);
    }
    // With CKE set, the first bit is on SDO at the write, before any edge.
    if (pic_.sfr(SSPSTAT) & kCKE) spiOutput();
    if (base_ == DeviceCore::kNever)
        pic_.schedule(slot_, DeviceCore::kNever); // Timer 2 is off: the clock never comes
    else
        at(spiEdgeTick(0));
}

// An SPI master's clock edge: even edges go from idle to active, odd ones back. A bit is put
// out on one of them (CKE) and SDI sampled in the middle of the bit or at its end (SMP).
void Mssp::spiEdge(int edge) {
    const std::uint8_t status = pic_.sfr(SSPSTAT);
    const bool cke = status & kCKE, smp = status & kSMP;
    const bool idle = pic_.sfr(SSPCON) & kCKP;
    // Each CKE/SMP setting takes exactly eight samples. CKE=1 with SMP=0 samples on even edges
    // 0–14, and CKE equal to SMP samples on odd edges 1–15. CKE=0 with SMP=1 samples on even edges
    // 2–14 plus edge 16, which is why it runs one edge longer.
    const int last = (!cke && smp) ? 16 : 15;
    if (edge == 16) {
        spiSample();
    } else if (edge % 2 == 0) {
        if (cke ? !smp : (smp && edge > 0)) spiSample();
        setSck(!idle);
        if (!cke) spiOutput();
    } else {
        if (cke == smp) spiSample();
        setSck(idle);
        // No bit follows the fifteenth edge; the byte is over.
        if (cke && edge < 15) spiOutput();
    }
    step_ = edge + 1;
    if (edge == last) {
        op_ = Op::None;
        spiByteDone();
        return;
    }
    at(spiEdgeTick(step_));
}

// A slave's clock edge from outside.
void Mssp::slaveClock(bool level) {
    // With SS high, outside clocks are ignored.
    if (ssHigh()) return;
    const std::uint8_t status = pic_.sfr(SSPSTAT);
    const bool cke = status & kCKE;
    const bool active = level != bool(pic_.sfr(SSPCON) & kCKP);
    // CKE=1 samples on the idle-to-active edge and shifts the next bit out on the return to idle;
    // CKE=0 does the reverse.
    if (active == cke) {
        spiSample();
        if (bits_ == 8) spiByteDone();
    } else {
        spiOutput();
    }
}

// ---------------------------------------------------------------------------------------------
// I2C master

std::uint64_t Mssp::brg() const {
    // Ranges from 1 to 128 half cycles, never zero, so after() always moves tick_ forward; e.g.
    // SSPADD 0x09 gives 10.
    return std::uint64_t(pic_.sfr(SSPADD) & 0x7F) + 1;
}

void Mssp::pullScl(bool low) {
    sclLow_ = low;
    // The flag is recorded even outside I2C so that applyPins can apply it later.
    if (i2c()) ports_.setLineOverride(kSck, low ? Line::Low : Line::Float);
}

void Mssp::pullSda(bool low) {
    sdaLow_ = low;
    if (i2c()) ports_.setLineOverride(kSdi, low ? Line::Low : Line::Float);
}

bool Mssp::scl() const {
    return ports_.pinLevel(kSck);
}

bool Mssp::sda() const {
    return ports_.pinLevel(kSdi);
}

void Mssp::beginOp(Op op, std::uint64_t cycle) {
    op_ = op;
    step_ = 0;
    waitScl_ = false;
    // Steps start at the half cycle after the current cycle, and the first step runs here, inside
    // the write, not from event().
    tick_ = 2 * (cycle + 1);
    masterStep();
}

void Mssp::releaseSclThenWait(int nextStep) {
    step_ = nextStep;
    pullScl(false);
    if (scl()) {
        // SCL is already high, so the bit or condition lasts TBRG from now.
        at(tick_ + brg());
    } else {
        // Another device holds the clock low: the generator waits until it is high.
        waitScl_ = true;
        pic_.schedule(slot_, DeviceCore::kNever);
    }
}

void Mssp::finishOp(std::uint8_t sspcon2Clear) {
    op_ = Op::None;
    pic_.sfr(SSPCON2) &= std::uint8_t(~sspcon2Clear);
    pic_.schedule(slot_, DeviceCore::kNever);
    // SSPIF marks the end of every sequence, including a byte sent.
    raise();
}

// The sequence is abandoned: all sequence bits, BF and R/W are cleared, both lines are let go, and
// BCLIF is raised instead of SSPIF.
void Mssp::collision() {
    op_ = Op::None;
    waitScl_ = false;
    pic_.sfr(SSPCON2) &= std::uint8_t(~kSequenceBits);
    setStatus(kBF | kRW, false);
    pic_.schedule(slot_, DeviceCore::kNever);
    pullScl(false);
    pullSda(false);
    pic_.raiseFlag(PIR2, kBCLIF, pic_.now());
}

// One step of the sequence under way, at tick_; each arranges the next.
void Mssp::masterStep() {
    switch (op_) {
    case Op::Start:
        // Both lines high for TBRG, SDA low (START), TBRG more with SCL high.
        if (step_ == 2) return finishOp(kSEN);
        // Either line low at step 0 or 1 means the bus is in use.
        if (!sda() || !scl()) return collision();
        if (step_ == 0) return after(1);
        pullSda(true);
        return after(2);
    case Op::Restart:
        // SDA let go while SCL is low, SCL let go, then SDA low with SCL high.
        switch (step_) {
        case 0:
            pullScl(true);
            pullSda(false);
            return after(1);
        case 1:
            return releaseSclThenWait(2);
        case 2:
            if (!sda()) return collision();
            pullSda(true);
            return after(3);
        default:
            return finishOp(kRSEN);
        }
    case Op::Stop:
        // SDA low while SCL is low, SCL let go, then SDA let go with SCL high.
        switch (step_) {
        case 0:
            pullScl(true);
            pullSda(true);
            return after(1);
        case 1:
            return releaseSclThenWait(2);
        case 2:
            pullSda(false);
            if (!sda()) return collision();
            return after(3);
        default:
            return finishOp(kPEN);
        }
    case Op::Transmit:
        // Each bit goes out after SCL falls; the ninth clock reads the acknowledge.
        switch (step_) {
        case 0:
            pullScl(true);
            pullSda(!(shift_ & 0x80));
            return after(1);
        case 1:
            return releaseSclThenWait(2);
        // Bits alternate between step 1 (release SCL for TBRG) and this step (SCL low, next bit on
        // SDA). Once the eighth bit is shifted, SDA is let go and step 1 gives the ninth clock,
        // whose acknowledge is read below.
        default:
            if (bits_ < 8) {
                // A 1 bit left SDA free, but the line reads low: another device drives it.
                if (!sdaLow_ && !sda()) return collision();
                pullScl(true);
                ++bits_;
                shift_ = std::uint8_t(shift_ << 1);
                if (bits_ < 8) {
                    pullSda(!(shift_ & 0x80));
                } else {
                    pullSda(false); // the slave's acknowledge
                    setStatus(kBF, false);
                }
                return after(1);
            }
            {
                std::uint8_t& con2 = pic_.sfr(SSPCON2);
                // SDA high on the ninth clock means no acknowledge, so ACKSTAT is set.
                con2 = std::uint8_t(sda() ? (con2 | kACKSTAT) : (con2 & ~kACKSTAT));
            }
            pullScl(true);
            setStatus(kRW, false);
            return finishOp(0);
        }
    case Op::Receive:
        switch (step_) {
        case 0:
            pullScl(true);
            pullSda(false);
            bits_ = 0;
            return after(1);
        case 1:
            return releaseSclThenWait(2);
        default:
            // Sampled while SCL is high, after the TBRG wait; SCL is pulled low again before the
            // next bit.
            shift_ = std::uint8_t((shift_ << 1) | (sda() ? 1 : 0));
            ++bits_;
            pullScl(true);
            if (bits_ < 8) return after(1);
            // An unread SSPBUF leaves the new byte in SSPSR only and sets SSPOV.
            if (pic_.sfr(SSPSTAT) & kBF) {
                pic_.sfr(SSPCON) |= kSSPOV;
            } else {
                pic_.sfr(SSPBUF) = shift_;
                setStatus(kBF, true);
            }
            return finishOp(kRCEN);
        }
    case Op::Ack:
        switch (step_) {
        case 0:
            pullScl(true);
            // ACKDT 0 pulls SDA low (acknowledge); 1 leaves it high.
            pullSda(!(pic_.sfr(SSPCON2) & kACKDT));
            return after(1);
        case 1:
            return releaseSclThenWait(2);
        default:
            pullScl(true);
            return finishOp(kACKEN);
        }
    default:
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// The bus, and the slave

void Mssp::pinChanged(Pin pin, bool level) {
    // An SPI slave handles its own pins and never reaches the I2C path.
    if (spiSlave()) {
        if (pin == kSck) {
            slaveClock(level);
        } else if (pin == kSs) {
            // SS high lets SDO float and starts the byte again.
            bits_ = 0;
            ports_.setLineOverride(kSdo, level ? Line::Float : Line::None);
            if (!level) spiOutput();
        }
        return;
    }
    if (!i2c()) return;
    if (pin == kSck) {
        // Only real level changes pass, so notifications that repeat the last level do nothing.
        if (level == sclLine_) return;
        sclLine_ = level;
        if (i2cMaster()) {
            if (level && waitScl_) {
                waitScl_ = false;
                // SCL was released by the other device; the high time of TBRG counts from now.
                at(2 * pic_.now() + brg());
            }
        } else if (i2cSlave()) {
            if (level)
                slaveSclRises();
            else
                slaveSclFalls();
        }
    } else if (pin == kSdi) {
        if (level == sdaLine_) return;
        sdaLine_ = level;
        // SDA changing while SCL is high is a condition: falling is START, rising is STOP. While
        // SCL is low it is just data.
        if (!scl()) return;
        if (level)
            busStop();
        else
            busStart();
    }
}

void Mssp::busStart() {
    setStatus(kS, true);
    setStatus(kP, false);
    // S and P follow the bus in every I2C mode; the slave logic runs only in slave modes.
    if (!i2cSlave()) return;
    slave_ = Slave::Receiving;
    stage_ = Stage::Address;
    bits_ = 0;
    shift_ = 0;
    took_ = reading_ = false;
    // Lets go of any SDA pull left over from the interrupted transfer.
    if (sdaLow_) pullSda(false);
    // Modes 0xE and 0xF also interrupt on START and STOP.
    if (mode() >= 0xE) raise();
}

void Mssp::busStop() {
    setStatus(kP, true);
    setStatus(kS, false);
    if (!i2cSlave()) return;
    slave_ = Slave::Idle;
    tenBitMatched_ = false;
    if (sdaLow_) pullSda(false);
    if (mode() >= 0xE) raise();
}

void Mssp::slaveSclRises() {
    // The eight bits are sampled on rising SCL; when transmitting, the ninth rise reads the
    // master's acknowledge (SDA low).
    if (slave_ == Slave::Receiving && bits_ < 8) {
        shift_ = std::uint8_t((shift_ << 1) | (sda() ? 1 : 0));
        ++bits_;
    } else if (slave_ == Slave::Transmitting && bits_ == 8) {
        masterAck_ = !sda();
    }
}

void Mssp::slaveSclFalls() {
    if (slave_ == Slave::Receiving) {
        // bits_ counts the clocks: 8 means the byte is complete, and 9 marks the acknowledge clock
        // in progress.
        if (bits_ == 8) {
            // The eighth clock is over: acknowledge during the ninth.
            acking_ = slaveByte(shift_);
            // slaveByte set Idle on a mismatch, so SDA is left alone.
            if (slave_ == Slave::Idle) return; // not for this device
            pullSda(acking_);
            bits_ = 9;
        } else if (bits_ == 9) {
            pullSda(false);
            bits_ = 0;
            shift_ = 0;
            if (took_) raise();
            took_ = false;
            if (reading_) {
                // A read: hold SCL low until the program has loaded SSPBUF and set CKP.
                slave_ = Slave::Transmitting;
                pic_.sfr(SSPCON) &= std::uint8_t(~kCKP);
                pullScl(true);
            }
        }
    } else if (slave_ == Slave::Transmitting) {
        // bits_ counts bits already put out, the first one being placed by the SSPBUF write; each
        // falling edge presents the next bit.
        if (bits_ < 8) {
            ++bits_;
            if (bits_ < 8) {
                shift_ = std::uint8_t(shift_ << 1);
                pullSda(!(shift_ & 0x80));
            } else {
                pullSda(false); // the master's acknowledge
                setStatus(kBF, false);
            }
        } else {
            // The end of the ninth clock: SSPIF for the byte sent.
            raise();
            if (masterAck_) {
                // Another byte: the clock is held again.
                bits_ = 0;
                pic_.sfr(SSPCON) &= std::uint8_t(~kCKP);
                pullScl(true);
            } else {
                slave_ = Slave::Idle; // not acknowledged: wait for the next START
            }
        }
    }
}

// A byte has come in; true when the slave acknowledges it.
bool Mssp::slaveByte(std::uint8_t byte) {
    const std::uint8_t address = pic_.sfr(SSPADD);
    const auto notForMe = [this] {
        slave_ = Slave::Idle;
        tenBitMatched_ = false;
        return false;
    };
    switch (stage_) {
    case Stage::Address: {
        // With GCEN, address 0 is accepted as a general call, whatever SSPADD holds.
        const bool general = (pic_.sfr(SSPCON2) & kGCEN) && byte == 0;
        if (tenBit() && !general) {
            // 11110 A9 A8 R/W, compared with SSPADD as the program loaded it.
            if ((byte & 0xF8) != 0xF0 || ((byte ^ address) & 0xFE)) return notForMe();
            setStatus(kDA, false);
            // A write form sets UA so that the program loads the low address byte before the next
            // byte arrives.
            if (!(byte & 1)) {
                setStatus(kRW, false);
                setStatus(kUA, true);
                stage_ = Stage::AddressLow;
                return take(byte);
            }
            // The read form is accepted only after the full address matched earlier.
            // tenBitMatched_ survives a repeated START and is cleared by STOP or a mismatch.
            if (!tenBitMatched_) return notForMe();
            setStatus(kRW, true);
            reading_ = true;
            stage_ = Stage::Data;
            return take(byte);
        }
        // Bit 0 (R/W) is ignored: SSPADD 0xA0 matches 0xA0 and 0xA1.
        if (!general && ((byte ^ address) & 0xFE)) return notForMe();
        setStatus(kDA, false);
        // A general call is always a write.
        setStatus(kRW, !general && (byte & 1));
        reading_ = !general && (byte & 1);
        stage_ = Stage::Data;
        return take(byte);
    }
    case Stage::AddressLow:
        // Compared against the whole SSPADD, which the program has reloaded with the low byte.
        if (byte != address) return notForMe();
        setStatus(kUA, true);
        tenBitMatched_ = true;
        stage_ = Stage::Data;
        return take(byte);
    default:
        setStatus(kDA, true);
        return take(byte);
    }
}

// The byte into SSPBUF unless the program has not read the last one (SSPOV); acknowledged
// only when it was taken and no overflow is pending.
bool Mssp::take(std::uint8_t byte) {
    // took_ is set even when the byte is refused, so SSPIF still comes on the ninth clock.
    took_ = true;
    if (pic_.sfr(SSPSTAT) & kBF) {
        pic_.sfr(SSPCON) |= kSSPOV;
        return false;
    }
    pic_.sfr(SSPBUF) = byte;
    setStatus(kBF, true);
    // A pending SSPOV, not yet cleared by the program, also withholds the acknowledge.
    return !(pic_.sfr(SSPCON) & kSSPOV);
}

// ---------------------------------------------------------------------------------------------
// State

void Mssp::save(EscritorEstado& out) const {
    // load reads these fields in exactly this order.
    out.u8(shift_);
    out.u8(std::uint8_t(op_));
    out.u8(std::uint8_t(step_));
    out.u8(std::uint8_t(bits_));
    out.u64(tick_);
    out.u64(base_);
    out.u64(half_);
    out.u8(std::uint8_t(slave_));
    out.u8(std::uint8_t(stage_));
    // Twelve flags, which load indexes by position.
    for (bool b : {waitScl_, sck_, sdo_, sclLow_, sdaLow_, sclLine_, sdaLine_, acking_, took_,
                   reading_, masterAck_, tenBitMatched_})
        out.booleano(b);
}

bool Mssp::load(LectorEstado& in) {
    const std::uint8_t shift = in.u8();
    const std::uint8_t op = in.u8();
    const std::uint8_t step = in.u8();
    const std::uint8_t bits = in.u8();
    const std::uint64_t tick = in.u64();
    const std::uint64_t base = in.u64();
    const std::uint64_t half = in.u64();
    const std::uint8_t slave = in.u8();
    const std::uint8_t stage = in.u8();
    bool flags[12];
    for (bool& b : flags)
        b = in.booleano();
    // Every value is checked before anything is assigned, so a rejected load leaves the module
    // unchanged.
    if (!in.valido() || op > std::uint8_t(Op::Ack) || step > 16 || bits > 9 ||
        slave > std::uint8_t(Slave::Transmitting) || stage > std::uint8_t(Stage::Data))
        return false;
    shift_ = shift;
    op_ = Op(op);
    step_ = step;
    bits_ = bits;
    base_ = base;
    half_ = half;
    slave_ = Slave(slave);
    stage_ = Stage(stage);
    waitScl_ = flags[0];
    sck_ = flags[1];
    sdo_ = flags[2];
    sclLow_ = flags[3];
    sdaLow_ = flags[4];
    acking_ = flags[7];
    took_ = flags[8];
    reading_ = flags[9];
    masterAck_ = flags[10];
    tenBitMatched_ = flags[11];
    // applyPins overwrites sclLine_ and sdaLine_ with live levels, so the saved snapshots are
    // restored after it.
    applyPins();
    sclLine_ = flags[5];
    sdaLine_ = flags[6];
    // at(tick) also restores tick_. Nothing is scheduled when idle, when waiting for SCL, or when
    // an SPI clock from Timer 2 never comes.
    if (op_ != Op::None && !waitScl_ && !(op_ == Op::Spi && base_ == DeviceCore::kNever))
        at(tick);
    else
        pic_.schedule(slot_, DeviceCore::kNever);
    return true;
}

} // namespace vireo::sim

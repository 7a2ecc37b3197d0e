/*
 * Runs one capture/compare/PWM module on the core's event scheduler. The constructor claims the
 * module's registers, watches Timer 2's registers and the pin, and listens to Timer 1 so a pending
 * compare match is rescheduled whenever Timer 1's count moves. A change of mode in CCPxCON cancels
 * all three event slots and restarts only what the new mode needs. event then handles each compare
 * match, PWM period start and duty end, and schedules the next one. Capture needs no events,
 * because pinChanged does it directly.
 */
#include "device/Ccp.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"
#include "device/DeviceCore.h"
#include "device/IoPorts.h"
#include "device/Timer1.h"
#include "device/Timer2.h"

namespace vireo::sim {

namespace {

enum : unsigned { TMR2 = 0x011, T2CON = 0x012, PR2 = 0x092 };

} // namespace

const Ccp::Wiring Ccp::kCcp1 = {0x015, 0x017, 0x00C, 0x04, {Port::C, 2}};
const Ccp::Wiring Ccp::kCcp2 = {0x01B, 0x01D, 0x00D, 0x01, {Port::C, 1}};

Ccp::Ccp(DeviceCore& pic, IoPorts& ports, Timer1& timer1, Timer2& timer2, const Wiring& wiring)
    : pic_(pic), ports_(ports), timer1_(timer1), timer2_(timer2), wiring_(wiring),
      matchSlot_(pic.addEvent(*this, Match)), periodSlot_(pic.addEvent(*this, PeriodStart)),
      dutySlot_(pic.addEvent(*this, DutyEnd)) {
    // Each reads as the byte kept in the register file.
    pic_.claimWrites(wiring_.ccprl, *this);
    pic_.claimWrites(wiring_.ccprl + 1, *this);
    pic_.claimWrites(wiring_.ccpcon, *this);
    pic_.watch(TMR2, *this);
    pic_.watch(T2CON, *this);
    pic_.watch(PR2, *this);
    ports_.watchPin(wiring_.pin, *this);
    timer1_.addListener([this] {
        if (compare()) scheduleCompare();
    });
}

unsigned Ccp::mode() const {
    return pic_.sfr(wiring_.ccpcon) & 0x0F;
}

void Ccp::drive(bool active, bool level) {
    output_ = level;
    ports_.setPeripheralOutput(wiring_.pin, active, level);
}

std::uint8_t Ccp::peek(unsigned address) const {
    return pic_.sfr(address);
}

void Ccp::write(unsigned address, std::uint8_t value) {
    if (address == wiring_.ccpcon) {
        const unsigned before = mode();
        // Bits 7:6 are not kept, so CCPxCON stores only the two duty bits and the mode.
        pic_.sfr(address) = value & 0x3F;
        if (mode() != before) modeChanged(before);
        return;
    }
    // In PWM mode CCPRxH is the latched duty cycle: read only.
    if (address == wiring_.ccprl + 1 && pwm()) return;
    pic_.sfr(address) = value;
    // A new CCPRx value moves the compare target, so the pending match is recomputed from Timer 1.
    if (compare()) scheduleCompare();
}

void Ccp::watched(unsigned address, bool fromProgram) {
    (void)address;
    (void)fromProgram;
    // Timer 2's timing changed: the next period starts elsewhere, and the duty cycle ends
    // where the live TMR2 meets it (a program may write TMR2 in the middle of a period).
    if (!pwm()) return;
    schedulePwm(pic_.cycles());
    // Only a pending duty end is moved. A kNever slot means the pin is already low, or it stays
    // high for the whole period.
    if (pic_.scheduled(dutySlot_) != DeviceCore::kNever)
        pic_.schedule(dutySlot_, timer2_.reachesDuty(duty_, pic_.cycles()));
}

void Ccp::modeChanged(unsigned before) {
    pic_.schedule(matchSlot_, DeviceCore::kNever);
    pic_.schedule(periodSlot_, DeviceCore::kNever);
    pic_.schedule(dutySlot_, DeviceCore::kNever);
    edges_ = 0;
    const unsigned m = mode();
    if (m >= 0xC) {
        // The pin starts low and rises at the next period's start.
        const bool wasPwm = before >= 0xC;
        // A switch between PWM modes keeps the present level. Entering PWM from another mode
        // starts the pin low.
        if (!wasPwm) drive(true, false);
        schedulePwm(pic_.cycles());
    } else if (m == 0x8) {
        drive(true, false); // set on match: low until then
        scheduleCompare();
    } else if (m == 0x9) {
        drive(true, true); // cleared on match: high until then
        scheduleCompare();
    } else {
        // Modes 0xA and 0xB release the pin but still schedule the match that raises the flag.
        // Capture and off only release it.
        drive(false, false);
        if (m >= 0x8) scheduleCompare();
    }
}

void Ccp::scheduleCompare() {
    const auto count = std::uint16_t(pic_.sfr(wiring_.ccprl) | pic_.sfr(wiring_.ccprl + 1) << 8);
    pic_.schedule(matchSlot_, timer1_.cycleOfCount(count));
}

void Ccp::schedulePwm(std::uint64_t from) {
    pic_.schedule(periodSlot_, timer2_.nextMatch(from));
}

void Ccp::event(int tag, std::uint64_t cycle) {
    switch (tag) {
    case Match: {
        pic_.raiseFlag(wiring_.flagRegister, wiring_.flag, cycle);
        const unsigned m = mode();
        if (m == 0x8) drive(true, true);
        if (m == 0x9) drive(true, false);
        if (m == 0xB) {
            timer1_.clearCount(cycle); // its listener schedules the next match
            if (specialEvent_) specialEvent_(cycle);
        } else {
            scheduleCompare();
        }
        break;
    }
    case PeriodStart: {
        const std::uint8_t low = pic_.sfr(wiring_.ccprl);
        // For example, CCPRxL = 0x40 with CCPxCON<5:4> = 2 gives duty 0x102 = 258.
        duty_ = std::uint16_t(low << 2 | ((pic_.sfr(wiring_.ccpcon) >> 4) & 3));
        pic_.sfr(wiring_.ccprl + 1) = low;
        drive(true, duty_ != 0);
        // The duty cycle in Tosc × prescaler; four Tosc to an instruction cycle.
        const std::uint64_t high = (std::uint64_t(duty_) * timer2_.prescale() + 3) / 4;
        // A zero duty leaves the pin low with no duty end. A duty that reaches the period leaves
        // it high until the next period start.
        pic_.schedule(dutySlot_, duty_ != 0 && high < timer2_.periodCycles() ? cycle + high
                                                                             : DeviceCore::kNever);
        // Searching from cycle + 1 finds the following period's match, not the one handled now.
        schedulePwm(cycle + 1);
        break;
    }
    case DutyEnd:
        drive(true, false);
        break;
    default:
        break;
    }
}

void Ccp::pinChanged(Pin pin, bool level) {
    (void)pin;
    const unsigned m = mode();
    if (m < 0x4 || m > 0x7) return;
    // Mode 4 captures on falling edges and the others on rising edges, so the opposite edge is
    // ignored.
    if (m == 0x4 ? level : !level) return;
    const unsigned every = m == 0x6 ? 4 : m == 0x7 ? 16 : 1;
    // In mode 6, the first three rising edges only count. The fourth captures and sets the count
    // back to 0.
    if (++edges_ < every) return;
    edges_ = 0;
    const std::uint16_t v = timer1_.value();
    pic_.sfr(wiring_.ccprl) = std::uint8_t(v);
    pic_.sfr(wiring_.ccprl + 1) = std::uint8_t(v >> 8);
    pic_.raiseFlag(wiring_.flagRegister, wiring_.flag);
}

void Ccp::reset(bool powerOn) {
    (void)powerOn;
    // CCPxCON is 0 again: the module is off and lets its pin go.
    modeChanged(0);
    // Cleared after modeChanged, because the period latch sets it only at a PWM period start.
    duty_ = 0;
}

void Ccp::save(EscritorEstado& out) const {
    out.booleano(output_);
    out.u8(edges_);
    out.u16(duty_);
    out.u64(pic_.scheduled(matchSlot_));
    out.u64(pic_.scheduled(periodSlot_));
    out.u64(pic_.scheduled(dutySlot_));
}

bool Ccp::load(LectorEstado& in) {
    const bool output = in.booleano();
    const std::uint8_t edges = in.u8();
    const std::uint16_t duty = in.u16();
    const std::uint64_t match = in.u64();
    const std::uint64_t period = in.u64();
    const std::uint64_t dutyEnd = in.u64();
    // A capture count never reaches 16 and duty is 10 bits, so larger values mean a corrupt state.
    if (!in.valido() || edges >= 16 || duty > 0x3FF) return false;
    edges_ = edges;
    duty_ = duty;
    const unsigned m = mode();
    // The pin is driven in PWM and in the compare modes that drive it, and released otherwise, as
    // modeChanged leaves it.
    drive(m >= 0x8 && m != 0xA && m != 0xB, output);
    pic_.schedule(matchSlot_, match);
    pic_.schedule(periodSlot_, period);
    pic_.schedule(dutySlot_, dutyEnd);
    return true;
}

} // namespace vireo::sim

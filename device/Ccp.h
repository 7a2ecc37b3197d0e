#pragma once
// A capture/compare/PWM module (CCP1 on RC2, CCP2 on RC1): CCPRxH:CCPRxL and CCPxCON.
//
//   capture  TMR1 into CCPRx on every falling, every rising, every 4th or every 16th rising
//            edge of the pin, CCPxIF set;
//   compare  when TMR1 reaches CCPRx: CCPxIF, and the pin driven high, driven low, left alone,
//            or the special event trigger (TMR1 back to 0; CCP2 also starts an A/D
//            conversion, through the hook the converter sets);
//   PWM      on Timer 2: the pin high at each period's start (PR2 match), unless the duty
//            cycle is 0, and low after the 10-bit duty cycle (CCPRxL:CCPxCON<5:4>, latched into
//            CCPRxH at the period's start) × Tosc × Timer 2's prescaler, at the first
//            instruction cycle boundary where that time has passed. A duty cycle longer than
//            the period keeps the pin high.
// The pin follows in the cycle of its event, so a device on the pin bus sees the waveform.

#include "device/Peripheral.h"
#include "device/Pin.h"

#include <cstdint>
#include <functional>

namespace vireo::sim {

class DeviceCore;
class IoPorts;
class Timer1;
class Timer2;

class Ccp : public Peripheral {
public:
    struct Wiring {
        unsigned ccprl; // CCPRxL; CCPRxH follows it
        unsigned ccpcon;
        unsigned flagRegister; // PIR1 or PIR2
        std::uint8_t flag;     // CCPxIF
        Pin pin;
    };
    static const Wiring kCcp1;
    static const Wiring kCcp2;

    Ccp(DeviceCore& pic, IoPorts& ports, Timer1& timer1, Timer2& timer2, const Wiring& wiring);

    // Called by the special event trigger after TMR1 is cleared (CCP2: the A/D converter
    // starts a conversion when it is on).
    void setSpecialEventHook(std::function<void(std::uint64_t cycle)> hook) {
        specialEvent_ = std::move(hook);
    }

    std::uint8_t peek(unsigned address) const override;
    void write(unsigned address, std::uint8_t value) override;
    void watched(unsigned address, bool fromProgram) override;
    void reset(bool powerOn) override;
    void event(int tag, std::uint64_t cycle) override;
    void pinChanged(Pin pin, bool level) override;
    void save(EscritorEstado& out) const override;
    bool load(LectorEstado& in) override;

private:
    enum Tag { Match, PeriodStart, DutyEnd };
    unsigned mode() const;
    bool pwm() const { return mode() >= 0xC; }
    bool compare() const { return mode() >= 0x8 && mode() < 0xC; }
    bool capture() const { return mode() >= 0x4 && mode() < 0x8; }
    void modeChanged(unsigned before);
    void scheduleCompare();
    void schedulePwm(std::uint64_t from);
    void drive(bool active, bool level);

    DeviceCore& pic_;
    IoPorts& ports_;
    Timer1& timer1_;
    Timer2& timer2_;
    Wiring wiring_;
    int matchSlot_;
    int periodSlot_;
    int dutySlot_;
    std::function<void(std::uint64_t)> specialEvent_;
    bool output_ = false;    // the level the module drives on its pin
    std::uint8_t edges_ = 0; // capture: edges counted towards the next capture
    std::uint16_t duty_ = 0; // PWM: the duty cycle latched at the period's start
};

} // namespace vireo::sim

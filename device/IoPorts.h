#pragma once
// PORTA–PORTE and their TRIS registers: the output latches, the levels the program reads, the
// weak pull-ups and the INT and change interrupts of PORTB. What the outside puts on the pins
// comes from the pin bus; what the PIC drives goes out to it.

#include "device/Peripheral.h"
#include "device/Pin.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vireo::sim {

class DeviceCore;
class PinBus;

class IoPorts : public Peripheral {
public:
    static constexpr double kVdd = 5.0;

    IoPorts(DeviceCore& pic, PinBus& bus);

    std::uint8_t latch(int port) const { return latch_[std::size_t(port)]; }
    std::uint8_t tris(int port) const;
    // The level on a pin: an input's from outside, an output's latch (RA4, open drain, low
    // from outside too).
    bool pinLevel(Pin pin) const;
    // The port as the program reads it.
    std::uint8_t portValue(int port) const;

    // A peripheral takes an output pin over (CCP's compare and PWM output, the USART's TX,
    // the MSSP's clock and data): while `active`, the pin shows `level` where it would
    // show its latch. Whether the pin is an output still follows TRIS.
    void setPeripheralOutput(Pin pin, bool active, bool level);
    // The same for a peripheral that makes the pin an output whatever TRIS says (the USART's
    // TX, and its DT and CK when synchronous, with TRISC<7:6> set as the data sheet asks).
    void setPeripheralDrive(Pin pin, bool active, bool level);
    // The pins that are inputs: TRIS, less the pins a peripheral drives of its own accord and
    // the open-drain lines a peripheral pulls low, with the ones it lets float.
    std::uint8_t inputs(int port) const {
        const auto p = std::size_t(port);
        return std::uint8_t(((tris(port) & ~forced_[p]) | forcedFloat_[p]) & ~forcedLow_[p]);
    }
    // The voltage an analog input sees on the pin at `cycle`: what an output drives (VOH or
    // VOL, taken as VDD and VSS), else what the outside puts there (0 V when nothing does).
    double analogLevel(Pin pin, std::uint64_t cycle) const;
    // Pins of PORTA another module than the A/D makes analog (the comparators): they read 0.
    void setExtraAnalog(std::uint8_t portAMask);
    // What the output drivers put on the pins of an output (the latch, or a peripheral's level).
    std::uint8_t outputLevels(int port) const { return outputs(port); }
    // An open-drain line a peripheral controls whatever TRIS and the latch say (the MSSP's
    // I2C lines): Low pulls the pin low, Float lets the outside decide its level, None gives
    // the pin back to its port.
    enum class LineOverride : std::uint8_t { None, Float, Low };
    void setLineOverride(Pin pin, LineOverride state);
    // `watcher` hears pinChanged() when the pin's level changes (a timer's clock input, a
    // capture input), at the instruction boundary where the change happens.
    void watchPin(Pin pin, Peripheral& watcher);
    // A watch that costs nothing until its peripheral needs it: registered once, heard only
    // while enabled (enabling takes the present level without an edge).
    void watchPinWhenEnabled(Pin pin, Peripheral& watcher);
    void enablePinWatch(Pin pin, Peripheral& watcher, bool on);
    // The program, the outside or a peripheral changed something that a pin's level follows;
    // `edges` false when no flag may come of it (a reset, the monitor).
    void pinsChanged(bool edges);

    std::uint8_t peek(unsigned address) const override;
    std::uint8_t read(unsigned address) override;
    void write(unsigned address, std::uint8_t value) override;
    void poke(unsigned address, std::uint8_t value) override;
    void watched(unsigned address, bool fromProgram) override;
    void reset(bool powerOn) override;
    void save(EscritorEstado& out) const override;
    bool load(LectorEstado& in) override;

private:
    std::uint8_t outsideLevels(int port) const;
    // pinLevel and portValue from what the outside presents on the pin's port.
    bool pinLevelFrom(Pin pin, std::uint8_t outside) const;
    std::uint8_t portValueFrom(int port, std::uint8_t outside) const;
    // What the output drivers show: the latch, or a peripheral's level where it took over.
    std::uint8_t outputs(int port) const {
        const auto p = std::size_t(port);
        return std::uint8_t(((latch_[p] & ~takenOver_[p]) | takenLevel_[p]) & ~forcedLow_[p]);
    }
    std::uint8_t analogMask(int port) const;
    void checkPortBMismatch();
    void checkPortBMismatch(std::uint8_t portB);
    void tellBus();

    struct PinWatch {
        Pin pin;
        Peripheral* watcher;
        bool level;
        bool enabled;
    };

    DeviceCore& pic_;
    PinBus& bus_;
    std::array<std::uint8_t, kPortCount> pins_; // the bits each port has on this part
    std::array<std::uint8_t, kPortCount> latch_{};
    std::array<std::uint8_t, kPortCount> takenOver_{};   // pins a peripheral drives
    std::array<std::uint8_t, kPortCount> takenLevel_{};  // and the levels it drives
    std::array<std::uint8_t, kPortCount> forced_{};      // of those, outputs whatever TRIS says
    std::array<std::uint8_t, kPortCount> forcedLow_{};   // open-drain lines pulled low
    std::array<std::uint8_t, kPortCount> forcedFloat_{}; // and let go
    std::uint8_t extraAnalog_ = 0;
    std::uint8_t portBAtRead_ = 0; // RB7:RB4 as the program last read them
    bool rb0Level_ = false;
    std::vector<PinWatch> pinWatches_;
    // What the pins drive, as the bus's listeners last heard it.
    std::array<std::uint8_t, kPortCount> toldDriving_{};
    std::array<std::uint8_t, kPortCount> toldLevel_{};
};

} // namespace vireo::sim

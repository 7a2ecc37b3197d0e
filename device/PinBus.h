#pragma once
// The PIC's pins as a bus that outside devices attach to.
//
// A device (the panel's switches and LEDs, an LCD, a keypad, an I2C memory, a logic analyzer,
// the serial line) implements PinDevice and attaches to the pins it cares about, each with the
// roles it plays there:
//
//   Listens  it hears every change of what the PIC drives on the pin (pinDriven), with the
//            instruction cycle of the change: an output's level, or that the pin was let go
//            (made an input, RA4's open drain released).
//   Drives   it supplies the pin's level from outside (drive), asked at the moment the PIC
//            looks at the pin: a read of the port, or a check for an edge after the PIC or
//            the outside changed something. A level that depends on other pins (a keypad
//            column that follows a row the program drives) is computed there from what the
//            device heard through pinDriven; drive() must not call back into the PIC.
//   Analog   it supplies the pin's voltage (voltage), asked when a converter samples it.
//
// A device whose own level changes without the PIC doing anything (a key pressed, a line
// partner starting a bit) calls levelsChanged(), so that the PIC looks at its inputs at once
// (INT, PORTB change, the timers' clock inputs, capture).
//
// Under the devices lie the fixed levels and voltages set from outside (setLevel,
// setVoltage: the panel's switches, `vireoctl simulate --pin`). The devices that drive a pin
// win over its fixed level; among themselves a low wins (wired AND, as on an I2C line with
// its pull-up). A pin nobody drives floats: it reads 0, or 1 through PORTB's weak pull-ups.
//
// With nothing attached the PIC pays nothing: it asks the bus only about ports where some
// device listens or drives. The bus does not own its devices; detach one before it dies.

#include "device/Pin.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vireo::sim {

enum class Drive : std::uint8_t { None, Low, High };

class PinBus;

class PinDevice {
public:
    PinDevice() = default;
    // A copy is a device of its own: it is on no bus until attached.
    PinDevice(const PinDevice&) {}
    PinDevice& operator=(const PinDevice&) { return *this; }
    // A device that goes away leaves its bus first, so the bus never asks a device that is gone.
    virtual ~PinDevice();
    // What the PIC does with the pin changed: `driving` it drives `level`, or (driving false)
    // it leaves the pin to the outside. `cycle`: the first cycle of the instruction that
    // changed it (the pin follows at that instruction's end), or the cycle a peripheral's
    // timed event (a PWM edge) was due.
    virtual void pinDriven(Pin pin, bool driving, bool level, std::uint64_t cycle) {
        (void)pin;
        (void)driving;
        (void)level;
        (void)cycle;
    }
    // The level this device puts on the pin at `cycle`; None when it leaves it alone.
    virtual Drive drive(Pin pin, std::uint64_t cycle) {
        (void)pin;
        (void)cycle;
        return Drive::None;
    }
    // The voltage this device puts on the pin at `cycle`, in volts; none when it sets none.
    virtual std::optional<double> voltage(Pin pin, std::uint64_t cycle) {
        (void)pin;
        (void)cycle;
        return std::nullopt;
    }

private:
    friend class PinBus;
    PinBus* bus_ = nullptr; // the bus it is attached to
};

class PinBus {
public:
    enum Role : unsigned { Listens = 1, Drives = 2, Analog = 4 };

    PinBus() = default;
    PinBus(const PinBus&) = delete;
    PinBus& operator=(const PinBus&) = delete;
    // Its devices may outlive it (parts kept by a window after the board is gone).
    ~PinBus();

    // `device` plays `roles` on `pin` from now on. A device that listens hears the pin's
    // present state at once.
    void attach(PinDevice& device, Pin pin, unsigned roles);
    // Every pin of `device`.
    void detach(PinDevice& device);

    // A fixed level from outside, until released; the pin then floats.
    void setLevel(Pin pin, bool level);
    void release(Pin pin);
    // The fixed level set on a pin (false when none is set) and whether one is.
    bool fixedLevel(Pin pin) const;
    bool hasFixedLevel(Pin pin) const;
    // The board's pull-up resistors on `port`: those pins read 1 while nothing drives them
    // (a fixed level or a device wins).
    void setPullUps(int port, std::uint8_t mask);
    std::uint8_t pullUps(int port) const { return pullUps_[std::size_t(port)]; }
    // A fixed voltage on an analog pin (it does not change the pin's digital level).
    void setVoltage(Pin pin, double volts);
    void clearVoltage(Pin pin);

    // A device's level changed by itself: the PIC looks at its inputs again now.
    void levelsChanged() const {
        if (onLevelsChanged_) onLevelsChanged_();
    }

    // --- The PIC's side ---------------------------------------------------------------------

    struct Levels {
        std::uint8_t driven; // pins something outside drives
        std::uint8_t high;   // of those, the ones driven high
    };
    // What the outside puts on the pins of `port` at `cycle`.
    Levels levels(int port, std::uint64_t cycle) const {
        Levels l{baseDriven_[std::size_t(port)], baseHigh_[std::size_t(port)]};
        if (drivers_[std::size_t(port)]) [[unlikely]]
            addDevices(port, cycle, l);
        return l;
    }
    // The voltage on a pin: a device's, else the fixed one, else none.
    std::optional<double> voltage(Pin pin, std::uint64_t cycle) const;
    // Whether a device listens on some pin of `port`.
    bool listened(int port) const { return listeners_[std::size_t(port)] != 0; }
    // Whether `device` is attached to some pin of this bus.
    bool attached(const PinDevice& device) const {
        return std::any_of(attachments_.begin(), attachments_.end(),
                           [&](const Attachment& a) { return a.device == &device; });
    }
    // Tells the listeners of `changed` pins of `port` what the PIC now does with them.
    void notifyDriven(int port, std::uint8_t changed, std::uint8_t driving, std::uint8_t level,
                      std::uint64_t cycle) const;
    // Who looks again when a device says its levels changed (the PIC's ports), and how the
    // PIC's present drive of a pin is asked when a listener attaches.
    void setLevelsChangedHandler(std::function<void()> handler) {
        onLevelsChanged_ = std::move(handler);
    }
    void setDriveQuery(std::function<std::pair<bool, bool>(Pin)> query) {
        driveQuery_ = std::move(query);
    }

    // The fixed levels, as a saved state keeps them.
    std::array<std::uint8_t, kPortCount> fixedHighs() const { return fixedHigh_; }
    std::array<std::uint8_t, kPortCount> fixedDrivens() const { return fixedDriven_; }
    void setFixed(const std::array<std::uint8_t, kPortCount>& high,
                  const std::array<std::uint8_t, kPortCount>& driven);

private:
    struct Attachment {
        PinDevice* device;
        Pin pin;
        unsigned roles;
    };
    // What a port's drivers put on it, asked only of the devices that drive one of its pins.
    struct PortDriver {
        PinDevice* device;
        Pin pin;
        std::uint8_t bit;
    };
    void addDevices(int port, std::uint64_t cycle, Levels& l) const;
    void recount();
    void rebase();

    std::vector<Attachment> attachments_;
    // Per port, in the order they attached: the listeners (a change reaches only those of its
    // port) and the drivers (a port's levels ask only those of its port).
    std::array<std::vector<Attachment>, kPortCount> portListeners_;
    std::array<std::vector<PortDriver>, kPortCount> portDrivers_;
    std::array<std::uint8_t, kPortCount> fixedHigh_{};
    std::array<std::uint8_t, kPortCount> fixedDriven_{};
    std::array<std::uint8_t, kPortCount> pullUps_{};
    // The fixed levels with the pull-ups under them: what a port shows before any device.
    std::array<std::uint8_t, kPortCount> baseHigh_{};
    std::array<std::uint8_t, kPortCount> baseDriven_{};
    std::array<std::uint8_t, kPortCount> drivers_{};   // pins with a device that drives them
    std::array<std::uint8_t, kPortCount> listeners_{}; // pins with a device that listens
    std::vector<std::pair<Pin, double>> voltages_;
    std::function<void()> onLevelsChanged_;
    std::function<std::pair<bool, bool>(Pin)> driveQuery_;
};

} // namespace vireo::sim

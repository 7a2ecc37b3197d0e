/*
 * Keeps the attachments of outside devices to pins and folds them, with fixed levels and pull-ups,
 * into per-port bit masks the PIC reads. Each attach or detach rebuilds the per-port lists and
 * masks through recount. Each change of fixed levels or pull-ups recomputes the base masks through
 * rebase, so levels() asks devices only on ports that have drivers.
 */
#include "device/PinBus.h"

#include <algorithm>

namespace vireo::sim {

namespace {

std::uint8_t bitOf(Pin pin) {
    return std::uint8_t(1u << pin.bit);
}

bool valid(Pin pin) {
    const auto p = std::size_t(pin.port);
    // A pin exists only if its bit is set in kPortPins: RE3 fails, since 0x07 has no bit 3.
    return p < kPortPins.size() && pin.bit >= 0 && pin.bit < 8 && ((kPortPins[p] >> pin.bit) & 1);
}

} // namespace

PinDevice::~PinDevice() {
    if (bus_) bus_->detach(*this);
}

PinBus::~PinBus() {
    // Cleared so that a device destroyed later does not detach from a bus that is gone.
    for (const Attachment& a : attachments_)
        a.device->bus_ = nullptr;
}

void PinBus::attach(PinDevice& device, Pin pin, unsigned roles) {
    if (!valid(pin) || !roles) return;
    // On one bus at a time: attached to another, it leaves that one.
    if (device.bus_ && device.bus_ != this) device.bus_->detach(device);
    device.bus_ = this;
    attachments_.push_back({&device, pin, roles});
    recount();
    if ((roles & Listens) && driveQuery_) {
        // A new listener starts from the PIC's present drive of the pin, reported as at cycle 0.
        const auto [driving, level] = driveQuery_(pin);
        device.pinDriven(pin, driving, level, 0);
    }
    // A new driver may change what the PIC reads at once, so the PIC is told to look again.
    if (roles & Drives) levelsChanged();
}

void PinBus::detach(PinDevice& device) {
    if (device.bus_ == this) device.bus_ = nullptr;
    // Removes every pin of the device; bus_ is cleared only if it points here.
    std::erase_if(attachments_, [&](const Attachment& a) { return a.device == &device; });
    recount();
    levelsChanged();
}

void PinBus::recount() {
    drivers_.fill(0);
    listeners_.fill(0);
    for (auto& l : portListeners_)
        l.clear();
    for (auto& d : portDrivers_)
        d.clear();
    for (const Attachment& a : attachments_) {
        const auto p = std::size_t(a.pin.port);
        if (a.roles & Drives) {
            drivers_[p] |= bitOf(a.pin);
            portDrivers_[p].push_back({a.device, a.pin, bitOf(a.pin)});
        }
        if (a.roles & Listens) {
            listeners_[p] |= bitOf(a.pin);
            portListeners_[p].push_back(a);
        }
    }
}

void PinBus::rebase() {
    for (std::size_t p = 0; p < kPortPins.size(); ++p) {
        // Pull-ups count as driven high only where no fixed level is set: with pullUps 0x01 and
        // RB0 fixed low, bit 0 is driven and baseHigh bit 0 is 0.
        baseDriven_[p] = fixedDriven_[p] | pullUps_[p];
        baseHigh_[p] = std::uint8_t(fixedHigh_[p] | (pullUps_[p] & ~fixedDriven_[p]));
    }
}

void PinBus::setPullUps(int port, std::uint8_t mask) {
    if (port < 0 || port >= kPortCount) return;
    pullUps_[std::size_t(port)] = mask & kPortPins[std::size_t(port)];
    rebase();
    levelsChanged();
}

void PinBus::setLevel(Pin pin, bool level) {
    if (!valid(pin)) return;
    const auto p = std::size_t(pin.port);
    fixedDriven_[p] |= bitOf(pin);
    fixedHigh_[p] =
        std::uint8_t(level ? (fixedHigh_[p] | bitOf(pin)) : (fixedHigh_[p] & ~bitOf(pin)));
    rebase();
    levelsChanged();
}

void PinBus::release(Pin pin) {
    if (!valid(pin)) return;
    const auto p = std::size_t(pin.port);
    fixedDriven_[p] &= std::uint8_t(~bitOf(pin));
    fixedHigh_[p] &= std::uint8_t(~bitOf(pin));
    rebase();
    levelsChanged();
}

bool PinBus::fixedLevel(Pin pin) const {
    return valid(pin) && ((fixedHigh_[std::size_t(pin.port)] >> pin.bit) & 1);
}

bool PinBus::hasFixedLevel(Pin pin) const {
    return valid(pin) && ((fixedDriven_[std::size_t(pin.port)] >> pin.bit) & 1);
}

void PinBus::setVoltage(Pin pin, double volts) {
    if (!valid(pin)) return;
    clearVoltage(pin);
    voltages_.emplace_back(pin, volts);
}

void PinBus::clearVoltage(Pin pin) {
    std::erase_if(voltages_, [&](const auto& v) { return v.first == pin; });
}

std::optional<double> PinBus::voltage(Pin pin, std::uint64_t cycle) const {
    for (const Attachment& a : attachments_)
        if ((a.roles & Analog) && a.pin == pin)
            if (const std::optional<double> v = a.device->voltage(pin, cycle)) return v;
    for (const auto& [p, v] : voltages_)
        if (p == pin) return v;
    return std::nullopt;
}

void PinBus::addDevices(int port, std::uint64_t cycle, Levels& l) const {
    std::uint8_t driven = 0, low = 0;
    for (const PortDriver& d : portDrivers_[std::size_t(port)]) {
        const Drive level = d.device->drive(d.pin, cycle);
        if (level == Drive::None) continue;
        driven |= d.bit;
        // Any device driving Low marks the bit low, so Low wins over High among devices (wired
        // AND).
        if (level == Drive::Low) low |= d.bit;
    }
    l.driven |= driven;
    // Driven bits take the devices' level over the base, and undriven bits keep the base: a base
    // high of 0x01 with one device High and one Low on bit 0 gives high 0x00.
    l.high = std::uint8_t((l.high & ~driven) | (driven & ~low));
}

void PinBus::notifyDriven(int port, std::uint8_t changed, std::uint8_t driving, std::uint8_t level,
                          std::uint64_t cycle) const {
    // Only listened bits are reported, and each listener gets its own bit of driving and level.
    changed &= listeners_[std::size_t(port)];
    if (!changed) return;
    for (const Attachment& a : portListeners_[std::size_t(port)]) {
        if (!(changed & bitOf(a.pin))) continue;
        a.device->pinDriven(a.pin, (driving >> a.pin.bit) & 1, (level >> a.pin.bit) & 1, cycle);
    }
}

void PinBus::setFixed(const std::array<std::uint8_t, kPortCount>& high,
                      const std::array<std::uint8_t, kPortCount>& driven) {
    for (std::size_t p = 0; p < kPortPins.size(); ++p) {
        fixedDriven_[p] = driven[p] & kPortPins[p];
        fixedHigh_[p] = high[p] & fixedDriven_[p];
    }
    rebase();
}

} // namespace vireo::sim

/*
 * Maps the 33 port pins to and from names like "RB3" and reads a pin's direction and level from a
 * Pic16F87x. kBits gives each port's width, and the pin list is built from it at compile time,
 * port by port, bit 0 first.
 */
#include "device/Pins.h"

namespace vireo::sim {

namespace {

constexpr std::array<int, 5> kBits = {6, 8, 8, 8, 3};

constexpr std::array<Pin, kPinCount> makePins() {
    std::array<Pin, kPinCount> pins{};
    int n = 0;
    for (int p = 0; p < 5; ++p)
        for (int bit = 0; bit < kBits[std::size_t(p)]; ++bit)
            pins[std::size_t(n++)] = Pin{Port(p), bit};
    return pins;
}

constexpr std::array<Pin, kPinCount> kPins = makePins();

} // namespace

const std::array<Pin, kPinCount>& allPins() {
    return kPins;
}

int pinsOfPort(Port port) {
    const auto p = std::size_t(port);
    return p < kBits.size() ? kBits[p] : 0;
}

QString pinName(Pin pin) {
    return QStringLiteral("R%1%2").arg(QChar(u'A' + int(pin.port))).arg(pin.bit);
}

std::optional<Pin> pinNamed(const QString& name) {
    const QString n = name.trimmed().toUpper();
    if (n.size() != 3 || n[0] != QLatin1Char('R')) return std::nullopt;
    const int port = n[1].unicode() - u'A';
    const int bit = n[2].unicode() - u'0';
    // "ra6" becomes "RA6", port 0, bit 6, and is rejected because PORTA has 6 bits; a bit is a
    // single digit.
    if (port < 0 || port >= int(kBits.size()) || bit < 0 || bit >= kBits[std::size_t(port)])
        return std::nullopt;
    return Pin{Port(port), bit};
}

PinState pinState(const Pic16F87x& pic, Pin pin) {
    const int port = int(pin.port);
    // A set bit in inputs() marks an input. An output shows its latch, and an input shows the pin
    // level.
    const bool output = !((pic.ports().inputs(port) >> pin.bit) & 1);
    const bool level = output ? bool((pic.ports().outputLevels(port) >> pin.bit) & 1)
                              : pic.pinLevel(pin.port, pin.bit);
    return {output, level};
}

} // namespace vireo::sim

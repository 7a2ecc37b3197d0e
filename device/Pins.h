#pragma once
// The PIC16F877's port pins by name, as a board shows them: RA0–RA5, RB0–RB7, RC0–RC7,
// RD0–RD7 and RE0–RE2, each an input or an output by its TRIS bit, with the level it shows.

#include "device/Pic16F87x.h"
#include "device/Pin.h"

#include <QString>
#include <array>
#include <optional>

namespace vireo::sim {

// Every pin of the five ports, port by port, bit 0 first.
inline constexpr int kPinCount = 6 + 8 + 8 + 8 + 3;
const std::array<Pin, kPinCount>& allPins();
// The bits a port has (6 for PORTA, 3 for PORTE, 8 for the others).
int pinsOfPort(Port port);

// "RB3".
QString pinName(Pin pin);
// The pin a name stands for ("RB3", "rb3"); none for anything else.
std::optional<Pin> pinNamed(const QString& name);

struct PinState {
    bool output;
    // An output shows its latch, what the program wrote to it (RA4, open drain, may still be
    // pulled low from outside, which only its reads show); an input shows the level on the
    // pin, the weak pull-ups of PORTB included.
    bool level;
};
PinState pinState(const Pic16F87x& pic, Pin pin);

} // namespace vireo::sim

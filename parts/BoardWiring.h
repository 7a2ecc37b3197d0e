#pragma once
// How the classroom board's parts are wired to the PIC16F877: each part on or off and its
// pins. The defaults follow the usual training boards (README, "Conexiones de la placa"):
// the LCD on PORTD with RS, R/W and E on RE0–RE2, the keypad on PORTB (rows RB0–RB3, columns
// RB4–RB7 with the weak pull-ups), the 24LC256 on the MSSP's RC3 (SCL) and RC4 (SDA).

#include "parts/Eeprom24lc256.h"
#include "parts/Hd44780.h"
#include "parts/Keypad.h"

#include <QString>
#include <optional>
#include <vector>

namespace vireo::sim {

struct BoardWiring {
    bool lcdOn = true;
    Hd44780::Wiring lcd;
    Hd44780::Geometry lcdSize{16, 2};
    bool keypadOn = true;
    Keypad::Wiring keypad;
    bool eepromOn = true;
    Pin scl{Port::C, 3};
    Pin sda{Port::C, 4};

    static BoardWiring defaults();

    // The pins each part that is on takes.
    std::vector<Pin> lcdPins() const;
    std::vector<Pin> keypadPins() const;
    std::vector<Pin> eepromPins() const;

    // A message naming the first pin that two parts (or one part twice) take; none when the
    // wiring can be used.
    std::optional<QString> conflict() const;
};

} // namespace vireo::sim

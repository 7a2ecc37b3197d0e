#include "parts/BoardWiring.h"

#include "device/Pins.h"

#include <utility>

namespace vireo::sim {

BoardWiring BoardWiring::defaults() {
    BoardWiring w;
    w.lcd = {{Port::E, 0}, {Port::E, 1}, {Port::E, 2}, {}, false};
    for (int i = 0; i < 8; ++i)
        w.lcd.data[std::size_t(i)] = {Port::D, i};
    for (int i = 0; i < 4; ++i) {
        w.keypad.rows[std::size_t(i)] = {Port::B, i};
        w.keypad.columns[std::size_t(i)] = {Port::B, 4 + i};
    }
    return w;
}

std::vector<Pin> BoardWiring::lcdPins() const {
    if (!lcdOn) return {};
    std::vector<Pin> pins = {lcd.rs, lcd.rw, lcd.e};
    for (int i = lcd.fourBit ? 4 : 0; i < 8; ++i)
        pins.push_back(lcd.data[std::size_t(i)]);
    return pins;
}

std::vector<Pin> BoardWiring::keypadPins() const {
    if (!keypadOn) return {};
    std::vector<Pin> pins(keypad.rows.begin(), keypad.rows.end());
    pins.insert(pins.end(), keypad.columns.begin(), keypad.columns.end());
    return pins;
}

std::vector<Pin> BoardWiring::eepromPins() const {
    if (!eepromOn) return {};
    return {scl, sda};
}

std::optional<QString> BoardWiring::conflict() const {
    // Each part's name, and with "de" before it.
    struct Part {
        QString name;
        QString ofName;
        std::vector<Pin> pins;
    };
    const Part parts[] = {
        {QStringLiteral("el LCD"), QStringLiteral("del LCD"), lcdPins()},
        {QStringLiteral("el teclado"), QStringLiteral("del teclado"), keypadPins()},
        {QStringLiteral("la memoria 24LC256"), QStringLiteral("de la memoria 24LC256"),
         eepromPins()},
    };
    std::vector<std::pair<Pin, const Part*>> taken;
    for (const Part& part : parts) {
        for (const Pin& pin : part.pins) {
            for (const auto& [other, owner] : taken) {
                if (other != pin) continue;
                if (owner == &part)
                    return QStringLiteral("La patilla %1 está dos veces en %2.")
                        .arg(pinName(pin), part.name);
                return QStringLiteral("La patilla %1 no puede ser a la vez %2 y %3.")
                    .arg(pinName(pin), owner->ofName, part.ofName);
            }
            taken.emplace_back(pin, &part);
        }
    }
    return std::nullopt;
}

} // namespace vireo::sim

/*
 * Models a 4×4 keypad wired to eight PIC pins, four rows and four columns, that both listens to
 * and drives those lines through a PinBus. Pressed keys form a 16-bit mask. Each pressed key joins
 * its row line to its column line, so a line reads back whatever the PIC drives on the far side of
 * a pressed key.
 */
#include "sim/Keypad.h"

namespace vireo::sim {

namespace {
// Read row by row at row*4+column: row 2, column 3 gives index 11, 'C'.
constexpr char kLabels[] = "123A456B789C*0#D";
}

Keypad::Keypad(Wiring wiring) : wiring_(wiring) {}

std::array<Pin, 8> Keypad::lines() const {
    return {wiring_.rows[0],    wiring_.rows[1],    wiring_.rows[2],    wiring_.rows[3],
            wiring_.columns[0], wiring_.columns[1], wiring_.columns[2], wiring_.columns[3]};
}

// Indices 0-3 are the rows and 4-7 the columns; -1 means the pin is not wired to the keypad.
int Keypad::lineOf(Pin pin) const {
    const auto all = lines();
    for (int i = 0; i < 8; ++i)
        if (all[std::size_t(i)] == pin) return i;
    return -1;
}

void Keypad::attach(PinBus& bus) {
    for (const Pin& pin : lines())
        bus.attach(*this, pin, PinBus::Listens | PinBus::Drives);
}

void Keypad::detach(PinBus& bus) {
    bus.detach(*this);
}

QChar Keypad::label(int row, int column) {
    return QLatin1Char(kLabels[row * 4 + column]);
}

std::optional<std::pair<int, int>> Keypad::place(QChar label) {
    // Upper-casing lets 'a' find 'A'; index 13 ('0') gives row 3, column 1.
    const QChar upper = label.toUpper();
    for (int i = 0; i < 16; ++i)
        if (upper == QLatin1Char(kLabels[i])) return std::pair{i / 4, i % 4};
    return std::nullopt;
}

void Keypad::setPressed(int row, int column, bool pressed, PinBus* bus) {
    const auto bit = std::uint16_t(1u << (row * 4 + column));
    const std::uint16_t before = keys_;
    keys_ = std::uint16_t(pressed ? keys_ | bit : keys_ & ~bit);
    // The bus is told only when the mask actually changed.
    if (bus && keys_ != before) bus->levelsChanged();
}

void Keypad::releaseAll(PinBus* bus) {
    const bool any = keys_ != 0;
    keys_ = 0;
    if (bus && any) bus->levelsChanged();
}

void Keypad::pinDriven(Pin pin, bool driving, bool level, std::uint64_t) {
    const int i = lineOf(pin);
    if (i < 0) return;
    const auto bit = std::uint8_t(1u << i);
    driving_ = std::uint8_t(driving ? driving_ | bit : driving_ & ~bit);
    level_ = std::uint8_t(level ? level_ | bit : level_ & ~bit);
}

Drive Keypad::drive(Pin pin, std::uint64_t) {
    const int i = lineOf(pin);
    if (i < 0 || !keys_) return Drive::None;
    // The lines across the pressed keys from this one, driven by the PIC: a low wins.
    bool high = false;
    for (int other = 0; other < 4; ++other) {
        const int row = i < 4 ? i : other;
        const int column = i < 4 ? other : i - 4;
        if (!pressed(row, column)) continue;
        const int j = i < 4 ? 4 + column : row;
        if (!((driving_ >> j) & 1)) continue;
        if (!((level_ >> j) & 1)) return Drive::Low;
        high = true;
    }
    return high ? Drive::High : Drive::None;
}

} // namespace vireo::sim

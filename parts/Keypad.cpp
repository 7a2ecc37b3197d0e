/*
 * Models the matrix as eight lines, four rows then four columns. settle recomputes the level each
 * line shows whenever a key or a driven line changes, and drive only reports those cached results
 * to the bus. setPressed and releaseAll change the key bitmask and ask the bus to look at its
 * inputs again only when the bitmask actually changed.
 */
#include "parts/Keypad.h"

namespace vireo::sim {

namespace {
// Labels in row order, indexed by row * 4 + column.
constexpr char kLabels[] = "123A456B789C*0#D";
}

Keypad::Keypad(Wiring wiring) : wiring_(wiring) {
    lineOfPin_.fill(-1);
    const auto all = lines();
    // The first line wins for a pin given twice, as a search from the first would find.
    for (int i = 7; i >= 0; --i) {
        const Pin pin = all[std::size_t(i)];
        if (int(pin.port) < kPortCount && pin.bit >= 0 && pin.bit < 8)
            lineOfPin_[std::size_t(int(pin.port) * 8 + pin.bit)] = std::int8_t(i);
    }
}

std::array<Pin, 8> Keypad::lines() const {
    return {wiring_.rows[0],    wiring_.rows[1],    wiring_.rows[2],    wiring_.rows[3],
            wiring_.columns[0], wiring_.columns[1], wiring_.columns[2], wiring_.columns[3]};
}

int Keypad::lineOf(Pin pin) const {
    if (int(pin.port) >= kPortCount || pin.bit < 0 || pin.bit >= 8) return -1;
    return lineOfPin_[std::size_t(int(pin.port) * 8 + pin.bit)];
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
    // Case is folded, so 'a' finds A at (0, 3).
    const QChar upper = label.toUpper();
    for (int i = 0; i < 16; ++i)
        if (upper == QLatin1Char(kLabels[i])) return std::pair{i / 4, i % 4};
    return std::nullopt;
}

void Keypad::setPressed(int row, int column, bool pressed, PinBus* bus) {
    // The key's bit is row * 4 + column; e.g. row 2 column 1 ('8') is bit 9.
    const auto bit = std::uint16_t(1u << (row * 4 + column));
    const std::uint16_t before = keys_;
    keys_ = std::uint16_t(pressed ? keys_ | bit : keys_ & ~bit);
    settle();
    if (bus && keys_ != before) bus->levelsChanged();
}

void Keypad::releaseAll(PinBus* bus) {
    const bool any = keys_ != 0;
    keys_ = 0;
    settle();
    if (bus && any) bus->levelsChanged();
}

void Keypad::pinDriven(Pin pin, bool driving, bool level, std::uint64_t) {
    const int i = lineOf(pin);
    if (i < 0) return;
    const auto bit = std::uint8_t(1u << i);
    const std::uint8_t drivingBefore = driving_, levelBefore = level_;
    driving_ = std::uint8_t(driving ? driving_ | bit : driving_ & ~bit);
    level_ = std::uint8_t(level ? level_ | bit : level_ & ~bit);
    // With no key down every line shows nothing, so settle runs only when a key is down and a
    // driven line really changed.
    if (keys_ && (driving_ != drivingBefore || level_ != levelBefore)) settle();
}

void Keypad::settle() {
    shownDriven_ = shownHigh_ = 0;
    if (!keys_) return;
    for (int i = 0; i < 8; ++i) {
        // The lines across the pressed keys from this one, driven by the PIC: a low wins.
        bool high = false, low = false;
        for (int other = 0; other < 4; ++other) {
            const int row = i < 4 ? i : other;
            const int column = i < 4 ? other : i - 4;
            if (!pressed(row, column)) continue;
            const int j = i < 4 ? 4 + column : row;
            if (!((driving_ >> j) & 1)) continue;
            if ((level_ >> j) & 1)
                high = true;
            else
                low = true;
        }
        const auto bit = std::uint8_t(1u << i);
        if (high || low) shownDriven_ |= bit;
        if (high && !low) shownHigh_ |= bit;
    }
}

Drive Keypad::drive(Pin pin, std::uint64_t) {
    const int i = lineOf(pin);
    // A line joined to no driven line returns None and is left to the bus.
    if (i < 0 || !((shownDriven_ >> i) & 1)) return Drive::None;
    return (shownHigh_ >> i) & 1 ? Drive::High : Drive::Low;
}

} // namespace vireo::sim

#pragma once
// A 4×4 matrix keypad: a pressed key joins its row's and its column's pins. At the moment the
// PIC reads one of them, the other one's level shows there when the PIC drives it; a line
// the PIC drives on neither side is left to the bus (PORTB's weak pull-ups, or nothing).
//
// The keys, row by row: 1 2 3 A / 4 5 6 B / 7 8 9 C / * 0 # D.

#include "device/Pin.h"
#include "device/PinBus.h"

#include <QChar>
#include <array>
#include <cstdint>
#include <optional>

namespace vireo::sim {

class Keypad : public PinDevice {
public:
    struct Wiring {
        std::array<Pin, 4> rows;
        std::array<Pin, 4> columns;
    };

    explicit Keypad(Wiring wiring);

    void attach(PinBus& bus);
    void detach(PinBus& bus);
    const Wiring& wiring() const { return wiring_; }

    // The key's label at a row and column, and the place of a label ('1'…'9', '0', 'A'…'D',
    // '*', '#', a letter in either case); none for anything else.
    static QChar label(int row, int column);
    static std::optional<std::pair<int, int>> place(QChar label);

    // Presses or releases a key; tells the bus, so the PIC looks at its inputs again.
    void setPressed(int row, int column, bool pressed, PinBus* bus = nullptr);
    bool pressed(int row, int column) const { return (keys_ >> (row * 4 + column)) & 1; }
    void releaseAll(PinBus* bus = nullptr);

    void pinDriven(Pin pin, bool driving, bool level, std::uint64_t cycle) override;
    Drive drive(Pin pin, std::uint64_t cycle) override;

private:
    std::array<Pin, 8> lines() const;
    int lineOf(Pin pin) const;
    // What each line shows, from the keys and what the PIC drives: the bus asks on every look
    // at the port, and it changes only when one of those does.
    void settle();

    Wiring wiring_;
    std::array<std::int8_t, kPortCount * 8> lineOfPin_; // port * 8 + bit → line, or -1
    std::uint16_t keys_ = 0;
    // What the PIC drives on the eight lines (rows 0–3, columns 4–7).
    std::uint8_t driving_ = 0;
    std::uint8_t level_ = 0;
    // The lines a pressed key joins to a line the PIC drives, and of those the ones it shows
    // high (a low wins).
    std::uint8_t shownDriven_ = 0;
    std::uint8_t shownHigh_ = 0;
};

} // namespace vireo::sim

#pragma once
// A character LCD with an HD44780 controller (16×2 or 20×4) on the pin bus.
//
// It listens on RS, R/W, E and the data lines and latches on E's falling edge; with R/W high it
// drives the data lines while E is high (the busy flag and address counter, or DDRAM/CGRAM
// data). Wired for 4 bits it has only D4–D7 (D0–D3 read as 0) and moves each byte as two
// nibbles, high first, once Function Set has chosen 4 bits. Each instruction keeps it busy for
// its execution time at 270 kHz; an instruction or datum written while busy is lost, as on the
// chip. For 10 ms after power-on it is busy with its internal reset.
//
// A pin the PIC lets go reads as low to the LCD; the data lines a read leaves undriven are
// left to the bus (it drives only while E and R/W are high).

#include "device/Pin.h"
#include "device/PinBus.h"

#include <QString>
#include <array>
#include <cstdint>

namespace vireo::sim {

class Hd44780 : public PinDevice {
public:
    struct Wiring {
        Pin rs;
        Pin rw;
        Pin e;
        // D0–D7; with fourBit only D4–D7 (data[4..7]) are wired.
        std::array<Pin, 8> data;
        bool fourBit = false;
    };
    struct Geometry {
        int columns; // 16 or 20
        int rows;    // 2 or 4
    };

    Hd44780(std::uint32_t clockHz, Wiring wiring, Geometry geometry = Geometry{16, 2});

    // Attaches to every pin of the wiring; the power-on reset counts from `cycle`.
    void attach(PinBus& bus, std::uint64_t cycle = 0);
    void detach(PinBus& bus);
    // The controller as power-on leaves it: blank DDRAM, 8 bits, one line, display off, busy.
    void powerOn(std::uint64_t cycle);

    const Wiring& wiring() const { return wiring_; }
    const Geometry& geometry() const { return geometry_; }

    // What a row of the glass shows, as character codes (0x00–0x0F: CGRAM) and as text in
    // Unicode (the ROM A00 set; a custom character as U+25A1, every cell blank while the
    // display is off).
    std::array<std::uint8_t, 20> rowCodes(int row) const;
    QString rowText(int row) const;
    // Every row, one a line: the display's accessible text.
    QString text() const;
    // A code of the ROM A00 set in Unicode.
    static QChar romA00(std::uint8_t code);

    // The controller's state, for a view and for tests.
    bool displayOn() const { return display_; }
    bool cursorOn() const { return cursor_; }
    bool blinkOn() const { return blink_; }
    bool twoLines() const { return twoLines_; }
    bool eightBit() const { return eightBit_; }
    // The cell the cursor is on (row, column), or (-1, -1) when it is off the glass.
    std::pair<int, int> cursorCell() const;
    std::uint8_t addressCounter() const { return ac_; }
    bool busy(std::uint64_t cycle) const { return cycle < busyUntil_; }
    std::uint8_t ddram(int address) const { return ddram_[std::size_t(address) % 0x80]; }
    // The eight rows of a custom character (CGRAM), five bits each.
    std::array<std::uint8_t, 8> glyph(int code) const;
    int displayShift() const { return shift_; }

    void pinDriven(Pin pin, bool driving, bool level, std::uint64_t cycle) override;
    Drive drive(Pin pin, std::uint64_t cycle) override;

private:
    void strobe(std::uint64_t cycle);
    void readStarts(std::uint64_t cycle);
    void readEnds();
    void execute(bool rs, std::uint8_t value, std::uint64_t cycle);
    void instruction(std::uint8_t value, std::uint64_t cycle);
    void writeData(std::uint8_t value);
    void moveAddress(bool increment);
    std::uint64_t microseconds(double us) const;
    std::uint8_t inputBus() const;
    int dataIndex(Pin pin) const;

    std::uint32_t clockHz_;
    Wiring wiring_;
    Geometry geometry_;
    std::array<std::int8_t, kPortCount * 8> dataIndexOfPin_; // port * 8 + bit → D0–D7, or -1

    // Levels the PIC drives on the wired pins.
    bool rs_ = false, rw_ = false, e_ = false;
    std::uint8_t dataIn_ = 0;

    std::array<std::uint8_t, 0x80> ddram_{};
    std::array<std::uint8_t, 64> cgram_{};
    std::uint8_t ac_ = 0;
    bool acInCgram_ = false;
    bool increment_ = true, shiftOnEntry_ = false;
    bool display_ = false, cursor_ = false, blink_ = false;
    bool eightBit_ = true, twoLines_ = false;
    int shift_ = 0; // display shift, in characters to the left
    std::uint64_t busyUntil_ = 0;

    // The 4-bit interface: the high nibble latched, waiting for the low one.
    bool lowNibbleNext_ = false;
    std::uint8_t highNibble_ = 0;
    // A read under way: the byte the LCD puts out while E is high.
    bool outputting_ = false;
    std::uint8_t readByte_ = 0;
    bool readLow_ = false; // 4 bits: this strobe shows the low nibble
};

} // namespace vireo::sim

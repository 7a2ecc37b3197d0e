/*
 * Emulates the controller on the pin bus. pinDriven tracks RS, R/W and the data lines, starts a
 * read on E's rise with R/W high, and calls strobe on E's fall. strobe assembles a byte, as two
 * nibbles high first once 4-bit mode is chosen, and execute either stores it as data or decodes it
 * as an instruction. Either way execute sets busyUntil_ from the execution time, so writes that
 * come before then are dropped. rowCodes, rowText, text and cursorCell turn DDRAM, the display
 * shift and the line mode into what the glass shows.
 */
#include "parts/Hd44780.h"

#include <QStringList>
#include <cmath>

namespace vireo::sim {

namespace {

// Execution times at fosc 270 kHz (data sheet, table 6).
constexpr double kLongUs = 1520;   // Clear Display, Return Home
constexpr double kShortUs = 37;    // every other instruction
constexpr double kDataUs = 37 + 4; // a data write or read, with the address counter's update
constexpr double kPowerOnUs = 10'000;

// ROM A00, 0xE0–0xFF.
constexpr char16_t kHighTable[32] = {u'α', u'ä', u'β',  u'ε',  u'μ',  u'σ', u'ρ', u'g',
                                     u'√', u'⁻', u'j',  u'ˣ',  u'¢',  u'£', u'ñ', u'ö',
                                     u'p', u'q', u'θ',  u'∞',  u'Ω',  u'ü', u'Σ', u'π',
                                     u'x', u'y', u'千', u'万', u'円', u'÷', u' ', u'█'};

} // namespace

Hd44780::Hd44780(std::uint32_t clockHz, Wiring wiring, Geometry geometry)
    : clockHz_(clockHz), wiring_(wiring), geometry_(geometry) {
    dataIndexOfPin_.fill(-1);
    // Filled from D7 down, so a pin listed twice maps to the lower data index; pins outside the
    // ports or bits are never treated as data.
    for (int i = 7; i >= 0; --i) {
        const Pin pin = wiring_.data[std::size_t(i)];
        if (int(pin.port) < kPortCount && pin.bit >= 0 && pin.bit < 8)
            dataIndexOfPin_[std::size_t(int(pin.port) * 8 + pin.bit)] = std::int8_t(i);
    }
    // The power-on reset first counts from cycle 0; attach runs it again from the cycle it is
    // given.
    powerOn(0);
}

void Hd44780::attach(PinBus& bus, std::uint64_t cycle) {
    powerOn(cycle);
    bus.attach(*this, wiring_.rs, PinBus::Listens);
    bus.attach(*this, wiring_.rw, PinBus::Listens);
    bus.attach(*this, wiring_.e, PinBus::Listens);
    for (int i = wiring_.fourBit ? 4 : 0; i < 8; ++i)
        bus.attach(*this, wiring_.data[std::size_t(i)], PinBus::Listens | PinBus::Drives);
}

void Hd44780::detach(PinBus& bus) {
    bus.detach(*this);
}

void Hd44780::powerOn(std::uint64_t cycle) {
    ddram_.fill(0x20);
    cgram_.fill(0);
    ac_ = 0;
    acInCgram_ = false;
    increment_ = true;
    shiftOnEntry_ = false;
    display_ = cursor_ = blink_ = false;
    eightBit_ = true;
    twoLines_ = false;
    shift_ = 0;
    lowNibbleNext_ = false;
    outputting_ = false;
    busyUntil_ = cycle + microseconds(kPowerOnUs);
}

std::uint64_t Hd44780::microseconds(double us) const {
    // Counts instruction cycles, a quarter of the clock, rounded up: at 4 MHz 37 us is 37 cycles,
    // and at 20 MHz it is 185.
    return std::uint64_t(std::ceil(us * double(clockHz_) / 4e6));
}

int Hd44780::dataIndex(Pin pin) const {
    if (int(pin.port) >= kPortCount || pin.bit < 0 || pin.bit >= 8) return -1;
    return dataIndexOfPin_[std::size_t(int(pin.port) * 8 + pin.bit)];
}

std::uint8_t Hd44780::inputBus() const {
    // With 4-bit wiring D0–D3 read as 0, so a single strobe in 8-bit mode executes the high nibble
    // with a zero low nibble.
    return wiring_.fourBit ? std::uint8_t(dataIn_ & 0xF0) : dataIn_;
}

void Hd44780::pinDriven(Pin pin, bool driving, bool level, std::uint64_t cycle) {
    // A released pin counts as low here, not high.
    const bool high = driving && level;
    if (pin == wiring_.e) {
        const bool was = e_;
        e_ = high;
        // The byte to show is latched as E rises, so the busy flag reflects that cycle; strobe
        // releases the lines on E's fall.
        if (!was && e_ && rw_) readStarts(cycle);
        if (was && !e_) strobe(cycle);
    } else if (pin == wiring_.rs) {
        rs_ = high;
    } else if (pin == wiring_.rw) {
        rw_ = high;
    } else if (const int i = dataIndex(pin); i >= 0) {
        const auto bit = std::uint8_t(1u << i);
        dataIn_ = std::uint8_t(high ? dataIn_ | bit : dataIn_ & ~bit);
    }
}

Drive Hd44780::drive(Pin pin, std::uint64_t) {
    if (!outputting_ || !e_ || !rw_) return Drive::None;
    const int i = dataIndex(pin);
    if (i < 0) return Drive::None;
    const std::uint8_t shown =
        !wiring_.fourBit ? readByte_ : std::uint8_t(readLow_ ? readByte_ << 4 : readByte_ & 0xF0);
    return (shown >> i) & 1 ? Drive::High : Drive::Low;
}

void Hd44780::readStarts(std::uint64_t cycle) {
    outputting_ = true;
    // In 4-bit mode the second read strobe shows the low nibble of the byte fetched on the first,
    // so status or data is sampled once per byte.
    const bool second = !eightBit_ && lowNibbleNext_;
    readLow_ = second;
    if (second) return; // the byte fetched with the high nibble
    if (rs_)
        readByte_ = acInCgram_ ? cgram_[ac_ & 0x3F] : ddram_[ac_ & 0x7F];
    else
        readByte_ = std::uint8_t((busy(cycle) ? 0x80 : 0) | (ac_ & 0x7F));
}

void Hd44780::readEnds() {
    // A data read moves the address counter as a write does, without shifting the display.
    if (rs_) moveAddress(increment_);
}

void Hd44780::strobe(std::uint64_t cycle) {
    if (rw_) {
        outputting_ = false;
        if (!eightBit_) {
            lowNibbleNext_ = !lowNibbleNext_;
            // After the first nibble of a 4-bit read nothing moves; the address advances only once
            // the second nibble is out.
            if (lowNibbleNext_) return;
        }
        readEnds();
        return;
    }
    const std::uint8_t in = inputBus();
    // Power-on starts in 8-bit mode, so on 4-bit wiring the first Function Set is taken from a
    // single strobe of D4–D7.
    if (eightBit_) {
        execute(rs_, in, cycle);
        return;
    }
    if (!lowNibbleNext_) {
        highNibble_ = in & 0xF0;
        lowNibbleNext_ = true;
        return;
    }
    lowNibbleNext_ = false;
    // E.g. strobes carrying 0x20 then 0x80 execute 0x28.
    execute(rs_, std::uint8_t(highNibble_ | in >> 4), cycle);
}

void Hd44780::execute(bool rs, std::uint8_t value, std::uint64_t cycle) {
    // A 4-bit pair is still assembled while busy and then dropped whole, so the nibble phase stays
    // in step.
    if (busy(cycle)) return; // lost, as on the chip
    if (rs) {
        writeData(value);
        busyUntil_ = cycle + microseconds(kDataUs);
    } else {
        instruction(value, cycle);
    }
}

void Hd44780::moveAddress(bool increment) {
    if (acInCgram_) {
        // CGRAM addresses wrap within 64; adding 63 steps back one, so 0x00 → 0x3F.
        ac_ = std::uint8_t((ac_ + (increment ? 1 : 63)) & 0x3F);
        return;
    }
    int a = ac_;
    if (twoLines_) {
        // 0x00–0x27 and 0x40–0x67, each running on into the other.
        if (increment)
            a = a == 0x27 ? 0x40 : a == 0x67 ? 0x00 : a + 1;
        else
            a = a == 0x00 ? 0x67 : a == 0x40 ? 0x27 : a - 1;
    } else {
        // One line holds 80 addresses, 0x00–0x4F, wrapping at both ends.
        a = increment ? (a >= 0x4F ? 0 : a + 1) : (a == 0 ? 0x4F : a - 1);
    }
    ac_ = std::uint8_t(a);
}

void Hd44780::writeData(std::uint8_t value) {
    if (acInCgram_) {
        // Only the five pixel columns of a glyph row are kept.
        cgram_[ac_ & 0x3F] = value & 0x1F;
    } else {
        ddram_[ac_ & 0x7F] = value;
        // The display moves one place per character entered: left when incrementing, otherwise by
        // 39, which is one to the right modulo 40.
        if (shiftOnEntry_) shift_ = (shift_ + (increment_ ? 1 : 39)) % 40;
    }
    moveAddress(increment_);
}

void Hd44780::instruction(std::uint8_t v, std::uint64_t cycle) {
    double us = kShortUs;
    // Decoded by the highest set bit, from Set DDRAM Address (0x80) down to Clear Display (0x01);
    // a zero byte changes nothing but still costs the short busy time.
    if (v & 0x80) {
        ac_ = v & 0x7F;
        acInCgram_ = false;
    } else if (v & 0x40) {
        ac_ = v & 0x3F;
        acInCgram_ = true;
    } else if (v & 0x20) {
        eightBit_ = (v & 0x10) != 0;
        twoLines_ = (v & 0x08) != 0;
        // Entering 4-bit mode restarts the nibble pairing, so the next strobe is taken as a high
        // nibble.
        if (!eightBit_) lowNibbleNext_ = false;
    } else if (v & 0x10) {
        const bool right = (v & 0x04) != 0;
        // shift_ counts characters to the left, so a right shift adds 39, which is one less modulo
        // 40.
        if (v & 0x08)
            shift_ = (shift_ + (right ? 39 : 1)) % 40;
        else {
            acInCgram_ = false;
            // A cursor move always returns the counter to DDRAM and steps it as a data write
            // would, in the chosen direction.
            moveAddress(right);
        }
    } else if (v & 0x08) {
        display_ = (v & 0x04) != 0;
        cursor_ = (v & 0x02) != 0;
        blink_ = (v & 0x01) != 0;
    } else if (v & 0x04) {
        increment_ = (v & 0x02) != 0;
        shiftOnEntry_ = (v & 0x01) != 0;
    } else if (v & 0x02) {
        ac_ = 0;
        acInCgram_ = false;
        shift_ = 0;
        us = kLongUs;
    } else if (v & 0x01) {
        ddram_.fill(0x20);
        ac_ = 0;
        acInCgram_ = false;
        increment_ = true;
        shift_ = 0;
        us = kLongUs;
    }
    busyUntil_ = cycle + microseconds(us);
}

std::array<std::uint8_t, 20> Hd44780::rowCodes(int row) const {
    std::array<std::uint8_t, 20> codes;
    codes.fill(0x20);
    for (int c = 0; c < geometry_.columns && c < 20; ++c) {
        int address;
        if (twoLines_) {
            // Rows 2 and 3 of a 4-row glass go on from rows 0 and 1.
            const int line = row % 2;
            const int offset = (row / 2) * geometry_.columns;
            // E.g. on a 20×4 glass, row 2 column 0 reads address 0x14 and row 3 column 0 reads
            // 0x54; the shift wraps within each 40-address line.
            address = line * 0x40 + (offset + c + shift_) % 40;
        } else {
            // In one-line mode only row 0 shows anything; the other rows stay blank.
            if (row != 0) continue;
            address = (c + shift_) % 80;
        }
        codes[std::size_t(c)] = ddram_[std::size_t(address)];
    }
    return codes;
}

QChar Hd44780::romA00(std::uint8_t code) {
    // Codes below 0x10 are custom characters and all show as one fixed box symbol.
    if (code < 0x10) return QChar(0x25A1);
    if (code == 0x5C) return QChar(0x00A5);
    if (code == 0x7E) return QChar(0x2192);
    if (code == 0x7F) return QChar(0x2190);
    if (code >= 0x20 && code < 0x7E) return QLatin1Char(char(code));
    // 0xA1–0xDF map in order onto a contiguous run starting at U+FF61.
    if (code >= 0xA1 && code <= 0xDF) return QChar(0xFF61 + (code - 0xA1));
    if (code >= 0xE0) return QChar(kHighTable[code - 0xE0]);
    // Leftover codes (0x10–0x1F and 0x80–0xA0) show as a space.
    return QLatin1Char(' ');
}

QString Hd44780::rowText(int row) const {
    QString text;
    const auto codes = rowCodes(row);
    for (int c = 0; c < geometry_.columns; ++c)
        text += display_ ? romA00(codes[std::size_t(c)]) : QLatin1Char(' ');
    return text;
}

QString Hd44780::text() const {
    QStringList rows;
    for (int r = 0; r < geometry_.rows; ++r)
        rows << rowText(r);
    return rows.join(QLatin1Char('\n'));
}

std::pair<int, int> Hd44780::cursorCell() const {
    // Searches the visible cells for the address counter with the same mapping as rowCodes, so an
    // address scrolled off the glass gives (-1, -1).
    if (acInCgram_) return {-1, -1};
    for (int r = 0; r < geometry_.rows; ++r) {
        for (int c = 0; c < geometry_.columns; ++c) {
            int address;
            if (twoLines_)
                address = (r % 2) * 0x40 + ((r / 2) * geometry_.columns + c + shift_) % 40;
            else
                address = r == 0 ? (c + shift_) % 80 : -1;
            if (address == ac_) return {r, c};
        }
    }
    return {-1, -1};
}

std::array<std::uint8_t, 8> Hd44780::glyph(int code) const {
    std::array<std::uint8_t, 8> rows{};
    // Only eight custom characters exist, so codes 8–15 repeat 0–7.
    const int base = (code & 7) * 8;
    for (int i = 0; i < 8; ++i)
        rows[std::size_t(i)] = cgram_[std::size_t(base + i)];
    return rows;
}

} // namespace vireo::sim

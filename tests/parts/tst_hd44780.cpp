// The HD44780 character LCD on the pin bus: the data sheet's initialisations by instruction
// in 8 and 4 bits, the busy flag and what is lost while it is set, reads of the address
// counter and of data, CGRAM, shifts and the ROM A00 characters; and a PIC program that
// drives it in 4 bits polling the busy flag.

#include "device/Pic16F87x.h"
#include "parts/Hd44780.h"
#include "support/core/AssembledProgram.h"

#include <QtTest>

using namespace vireo::sim;

namespace {

constexpr int PORTD = 0x08, PORTE = 0x09, TRISD = 0x88, TRISE = 0x89, ADCON1 = 0x9F;
constexpr int RS = 0x01, RW = 0x02, E = 0x04;

Hd44780::Wiring wiring(bool fourBit) {
    Hd44780::Wiring w{{Port::E, 0}, {Port::E, 1}, {Port::E, 2}, {}, fourBit};
    for (int i = 0; i < 8; ++i)
        w.data[std::size_t(i)] = {Port::D, i};
    return w;
}

// A PIC running NOPs at 20 MHz (a cycle is 200 ns) whose pins the test sets, as a program
// would, with the LCD on PORTD and RE0–RE2.
struct Bench {
    explicit Bench(bool fourBit = false, Hd44780::Geometry g = {16, 2})
        : lcd(Pic16F87x::kDefaultClockHz, wiring(fourBit), g) {
        for (int a = 0; a < Pic16F87x::kProgramWords; ++a)
            pic.setProgramWord(a, 0x0000);
        pic.writeRegister(ADCON1, 0x06);
        pic.writeRegister(TRISE, 0x00);
        pic.writeRegister(TRISD, 0x00);
        lcd.attach(pic.pinBus(), pic.cycles());
    }
    void waitUs(double us) { pic.run(std::uint64_t(us * 5)); }
    // One E strobe with RS and the byte (or, in 4 bits, the nibble in bits 7–4) on the bus.
    void strobe(bool rs, std::uint8_t value) {
        pic.writeRegister(PORTE, rs ? RS : 0);
        pic.writeRegister(PORTD, value);
        waitUs(0.2);
        pic.writeRegister(PORTE, (rs ? RS : 0) | E);
        waitUs(0.6);
        pic.writeRegister(PORTE, rs ? RS : 0);
        waitUs(0.2);
    }
    void write(bool rs, std::uint8_t value, bool fourBit = false) {
        if (!fourBit) return strobe(rs, value);
        strobe(rs, value & 0xF0);
        strobe(rs, std::uint8_t(value << 4));
    }
    // A read: one strobe with R/W high, or two in 4 bits (high nibble first).
    std::uint8_t read(bool rs, bool fourBit = false) {
        pic.writeRegister(TRISD, 0xFF);
        std::uint8_t value = 0;
        for (int n = 0; n < (fourBit ? 2 : 1); ++n) {
            pic.writeRegister(PORTE, (rs ? RS : 0) | RW);
            waitUs(0.2);
            pic.writeRegister(PORTE, (rs ? RS : 0) | RW | E);
            waitUs(0.6);
            const std::uint8_t bus = pic.readRegister(PORTD);
            value = fourBit ? std::uint8_t(value << 4 | bus >> 4) : bus;
            pic.writeRegister(PORTE, (rs ? RS : 0) | RW);
            waitUs(0.2);
        }
        pic.writeRegister(PORTE, 0);
        pic.writeRegister(TRISD, 0x00);
        return value;
    }
    // Polls the busy flag until clear; the number of polls that found it set.
    int waitReady(bool fourBit = false) {
        int polls = 0;
        while (read(false, fourBit) & 0x80)
            ++polls;
        return polls;
    }
    void command(std::uint8_t v, bool fourBit = false) {
        waitReady(fourBit);
        write(false, v, fourBit);
    }
    void text(const char* s, bool fourBit = false) {
        for (; *s; ++s) {
            waitReady(fourBit);
            write(true, std::uint8_t(*s), fourBit);
        }
    }

    Pic16F87x pic;
    Hd44780 lcd;
};

} // namespace

class TstHd44780 : public QObject {
    Q_OBJECT

private slots:
    // Initialising by instruction, 8 bits (data sheet figure 23): three Function Sets with
    // their waits, then the busy flag may be checked.
    void initialisation8Bit() {
        Bench b;
        QVERIFY(b.lcd.busy(b.pic.cycles())); // the internal reset
        b.waitUs(15'000);
        b.write(false, 0x30);
        b.waitUs(4'100);
        b.write(false, 0x30);
        b.waitUs(100);
        b.write(false, 0x30);
        b.command(0x38); // 8 bits, two lines
        b.command(0x08);
        b.command(0x01);
        QVERIFY(b.waitReady() > 0); // clearing takes 1.52 ms
        b.command(0x06);
        b.command(0x0E); // display and cursor on
        b.text("Hola");
        b.waitReady();
        QCOMPARE(b.lcd.text(), QStringLiteral("Hola            \n                "));
        QVERIFY(b.lcd.twoLines() && b.lcd.eightBit() && b.lcd.cursorOn() && !b.lcd.blinkOn());
        QCOMPARE(b.lcd.cursorCell(), std::make_pair(0, 4));
        QCOMPARE(int(b.read(false)), 0x04); // busy clear, address counter 04
    }

    // 4 bits (data sheet figure 24): three 3s and a 2 as single nibbles, then every byte
    // as two nibbles; the second line starts at 40.
    void initialisation4Bit() {
        Bench b(true);
        b.waitUs(15'000);
        b.strobe(false, 0x30);
        b.waitUs(4'100);
        b.strobe(false, 0x30);
        b.waitUs(100);
        b.strobe(false, 0x30);
        b.waitUs(40);
        b.strobe(false, 0x20);
        QVERIFY(!b.lcd.eightBit());
        b.command(0x28, true);
        b.command(0x08, true);
        b.command(0x01, true);
        b.command(0x06, true);
        b.command(0x0C, true);
        b.text("Vireo", true);
        b.command(0xC0, true);
        b.text("PIC", true);
        b.waitReady(true);
        QCOMPARE(b.lcd.rowText(0), QStringLiteral("Vireo           "));
        QCOMPARE(b.lcd.rowText(1), QStringLiteral("PIC             "));
        QCOMPARE(int(b.read(false, true)), 0x43);
        // A data read: DDRAM at the address counter, which then moves on.
        b.command(0x81, true);
        b.waitReady(true);
        QCOMPARE(char(b.read(true, true)), 'i');
        QCOMPARE(int(b.lcd.addressCounter()), 0x02);
    }

    // Before its internal reset is over, and while an instruction runs, what is written
    // is lost; the busy flag says so and the address counter reads with it.
    void writesWhileBusyAreLost() {
        Bench b;
        b.write(false, 0x38); // during the power-on reset: lost
        QVERIFY(!b.lcd.twoLines());
        b.waitUs(10'000);
        b.write(false, 0x38);
        b.waitUs(40);
        b.write(false, 0x0C);
        b.waitUs(40);
        b.write(true, 'X');
        b.waitUs(40);
        b.write(false, 0x01); // clear: 1.52 ms
        b.waitUs(100);
        QCOMPARE(int(b.read(false)), 0x80); // busy, address counter 0
        b.write(true, 'Y');                 // lost
        b.waitUs(1'500);
        QVERIFY(!(b.read(false) & 0x80));
        b.write(true, 'Z');
        b.waitUs(50);
        QCOMPARE(b.lcd.rowText(0).left(2), QStringLiteral("Z "));
    }

    // Custom characters: eight rows of five bits from CGRAM address 40, shown for codes 0
    // and 8, and read back through a data read.
    void customCharacters() {
        Bench b;
        b.waitUs(10'000);
        b.command(0x38);
        b.command(0x0C);
        const std::array<std::uint8_t, 8> bell = {0x04, 0x0E, 0x0E, 0x0E, 0x1F, 0x00, 0x04, 0x00};
        b.command(0x48); // CGRAM, character 1
        for (std::uint8_t row : bell) {
            b.waitReady();
            b.write(true, row | 0xE0); // only five bits are kept
        }
        QCOMPARE(int(b.lcd.addressCounter()), 0x10);
        b.command(0x80);
        b.waitReady();
        b.write(true, 0x01);
        b.waitReady();
        b.write(true, 0x09);
        b.waitReady();
        QCOMPARE(b.lcd.glyph(1), bell);
        QCOMPARE(b.lcd.glyph(9), bell);
        QCOMPARE(int(b.lcd.rowCodes(0)[0]), 0x01);
        QCOMPARE(b.lcd.rowText(0).left(3), QStringLiteral("\u25A1\u25A1 "));
        b.command(0x4C); // CGRAM 0C: the fifth row of character 1
        b.waitReady();
        QCOMPARE(int(b.read(true)), 0x1F);
    }

    // Entry modes, cursor and display shifts, and where each address shows on a 20×4.
    void shiftsAndRows() {
        Bench b(false, {20, 4});
        b.waitUs(10'000);
        b.command(0x38);
        b.command(0x0C);
        b.command(0x94); // row 2 begins at 14
        b.text("C");
        b.command(0xD4); // row 3 at 54
        b.text("D");
        b.command(0x80 | 0x27);
        b.text("ab"); // 27 runs on to 40
        b.waitReady();
        QCOMPARE(b.lcd.rowText(2).left(1), QStringLiteral("C"));
        QCOMPARE(b.lcd.rowText(3).left(1), QStringLiteral("D"));
        QCOMPARE(b.lcd.rowText(1).left(1), QStringLiteral("b"));
        b.command(0x18); // display left: column 0 shows 01
        b.waitReady();
        QCOMPARE(b.lcd.rowText(1).left(1), QStringLiteral(" "));
        QCOMPARE(b.lcd.rowText(0).right(1), QStringLiteral("C")); // 14 now at column 19
        b.command(0x1C);                                          // and back
        b.command(0x02);                                          // home also undoes the shift
        b.command(0x04);                                          // decrement
        b.command(0x10);                                          // cursor left from 00 wraps to 67
        b.waitReady();
        QCOMPARE(int(b.lcd.addressCounter()), 0x67);
        b.command(0x07); // increment, shift on entry
        b.command(0x85);
        b.text("xy");
        b.waitReady();
        QCOMPARE(b.lcd.displayShift(), 2);
        QCOMPARE(b.lcd.rowText(0).left(4), QStringLiteral("   x"));
        b.command(0x08); // display off: nothing shows, DDRAM kept
        b.waitReady();
        QCOMPARE(b.lcd.rowText(0), QString(20, QLatin1Char(' ')));
        QCOMPARE(int(b.lcd.ddram(5)), int('x'));
    }

    void romA00_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << 0x41 << QStringLiteral("A");
        QTest::newRow("yen for backslash") << 0x5C << QStringLiteral("\u00A5");
        QTest::newRow("right arrow") << 0x7E << QStringLiteral("\u2192");
        QTest::newRow("left arrow") << 0x7F << QStringLiteral("\u2190");
        QTest::newRow("katakana") << 0xB1 << QStringLiteral("\uFF71");
        QTest::newRow("alpha") << 0xE0 << QStringLiteral("\u03B1");
        QTest::newRow("semi-voiced mark") << 0xDF << QStringLiteral("\uFF9F");
        QTest::newRow("block") << 0xFF << QStringLiteral("\u2588");
        QTest::newRow("empty code") << 0x90 << QStringLiteral(" ");
    }
    void romA00() {
        QFETCH(int, code);
        QFETCH(QString, shown);
        QCOMPARE(QString(Hd44780::romA00(std::uint8_t(code))), shown);
    }

    // A PIC program: the 4-bit initialisation, every instruction after a busy-flag poll,
    // a custom character, and a data read.
    void programDrivesIt() {
        Pic16F87x pic;
        QString error;
        if (!vireo::test::loadAssembled(pic, QStringLiteral("board/lcd4bit.asm"), &error))
            QSKIP(qPrintable(error));
        Hd44780 lcd(pic.clockHz(), wiring(true));
        pic.powerOnReset();
        lcd.attach(pic.pinBus(), pic.cycles());
        pic.run(200'000); // 40 ms
        QCOMPARE(lcd.rowText(0), QStringLiteral("Hola\u25A1           "));
        QCOMPARE(lcd.rowText(1), QStringLiteral("A               "));
        QCOMPARE(int(lcd.rowCodes(0)[4]), 0);
        const std::array<std::uint8_t, 8> bell = {0x04, 0x0E, 0x0E, 0x0E, 0x1F, 0x00, 0x04, 0x00};
        QCOMPARE(lcd.glyph(0), bell);
        QCOMPARE(char(pic.readRegister(0x27)), 'o');
        QVERIFY(pic.readRegister(0x26) > 0); // it polled while the LCD was busy
    }
};

QTEST_GUILESS_MAIN(TstHd44780)
#include "tst_hd44780.moc"

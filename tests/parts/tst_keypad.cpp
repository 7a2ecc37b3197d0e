// The 4×4 keypad on PORTB: a pressed key joins its row and column at the moment the PIC reads
// them, with PORTB's weak pull-ups holding the lines the PIC does not drive.

#include "device/Pic16F87x.h"
#include "parts/Keypad.h"

#include <QtTest>

using namespace vireo::sim;

namespace {

constexpr int PORTB = 0x06, INTCON = 0x0B, OPTION_REG = 0x81, TRISB = 0x86;

Keypad::Wiring portB() {
    return {{Pin{Port::B, 0}, Pin{Port::B, 1}, Pin{Port::B, 2}, Pin{Port::B, 3}},
            {Pin{Port::B, 4}, Pin{Port::B, 5}, Pin{Port::B, 6}, Pin{Port::B, 7}}};
}

} // namespace

class TstKeypad : public QObject {
    Q_OBJECT

private slots:
    // The rows RB0–RB3 are outputs with one of them low, the columns RB4–RB7 inputs.
    void scan_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("rowsLatch");
        QTest::addColumn<bool>("pullUps");
        QTest::addColumn<int>("columns");
        QTest::newRow("no key") << "" << 0x0E << true << 0xF;
        QTest::newRow("2 on the row driven low") << "2" << 0x0E << true << 0xD;
        QTest::newRow("5 on another row") << "5" << 0x0E << true << 0xF;
        QTest::newRow("5 when its row is low") << "5" << 0x0D << true << 0xD;
        QTest::newRow("two keys of the row") << "4B" << 0x0D << true << 0x6;
        QTest::newRow("D by its lower-case letter") << "d" << 0x07 << true << 0x7;
        QTest::newRow("pull-ups off, no key: floats low") << "" << 0x0E << false << 0x0;
        QTest::newRow("pull-ups off, a high row shows") << "*" << 0x07 << false << 0x0;
        QTest::newRow("pull-ups off, another row high") << "0" << 0x0F << false << 0x2;
    }
    void scan() {
        QFETCH(QString, keys);
        QFETCH(int, rowsLatch);
        QFETCH(bool, pullUps);
        QFETCH(int, columns);
        Pic16F87x pic;
        pic.writeRegister(OPTION_REG, pullUps ? 0x7F : 0xFF);
        pic.writeRegister(TRISB, 0xF0);
        pic.writeRegister(PORTB, std::uint8_t(rowsLatch));
        Keypad keypad(portB());
        keypad.attach(pic.pinBus());
        for (QChar k : keys) {
            const auto place = Keypad::place(k);
            QVERIFY(place);
            keypad.setPressed(place->first, place->second, true, &pic.pinBus());
        }
        QCOMPARE(pic.readRegister(PORTB) >> 4, columns);
    }

    // Scanned the other way round: the columns driven, the rows read.
    void columnsDriven() {
        Pic16F87x pic;
        pic.writeRegister(OPTION_REG, 0x7F);
        pic.writeRegister(TRISB, 0x0F);
        pic.writeRegister(PORTB, 0xB0); // column 2 low
        Keypad keypad(portB());
        keypad.attach(pic.pinBus());
        keypad.setPressed(2, 2, true, &pic.pinBus()); // 9
        QCOMPARE(pic.readRegister(PORTB) & 0x0F, 0x0B);
        keypad.releaseAll(&pic.pinBus());
        QCOMPARE(pic.readRegister(PORTB) & 0x0F, 0x0F);
    }

    // A key pressed while its row is low changes RB4–RB7 by itself: the PORTB change
    // interrupt flag rises at once.
    void pressRaisesPortBChange() {
        Pic16F87x pic;
        for (int a = 0; a < 16; ++a)
            pic.setProgramWord(a, 0x0806); // MOVF PORTB,W: the program keeps reading
        pic.writeRegister(OPTION_REG, 0x7F);
        pic.writeRegister(TRISB, 0xF0);
        pic.writeRegister(PORTB, 0x00);
        Keypad keypad(portB());
        keypad.attach(pic.pinBus());
        pic.run(2);
        pic.writeRegister(INTCON, 0x08); // RBIE, RBIF clear
        keypad.setPressed(3, 3, true, &pic.pinBus());
        pic.run(2);
        QCOMPARE(pic.readRegister(INTCON) & 0x01, 0x01);
    }

    void labels() {
        QCOMPARE(Keypad::label(0, 3), QLatin1Char('A'));
        QCOMPARE(Keypad::label(3, 0), QLatin1Char('*'));
        QCOMPARE(Keypad::label(3, 2), QLatin1Char('#'));
        QCOMPARE(Keypad::place(QLatin1Char('0')), std::make_optional(std::pair{3, 1}));
        QVERIFY(!Keypad::place(QLatin1Char('E')));
    }
};

QTEST_GUILESS_MAIN(TstKeypad)
#include "tst_keypad.moc"

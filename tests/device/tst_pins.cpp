// The pins by name, and the direction and level a board shows for each: an output its latch,
// an input the level on the pin.

#include "device/Pins.h"

#include <QtTest>

using namespace vireo::sim;

namespace {
constexpr int PORTA = 0x05;
constexpr int TRISA = 0x85;
constexpr int TRISB = 0x86;
constexpr int OPTION = 0x81;
constexpr int ADCON1 = 0x9F;
} // namespace

class TestPins : public QObject {
    Q_OBJECT

private slots:
    void names_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("port"); // -1: not a pin
        QTest::addColumn<int>("bit");
        QTest::newRow("RA0") << "RA0" << 0 << 0;
        QTest::newRow("RA5, PORTA's last") << "RA5" << 0 << 5;
        QTest::newRow("rb7, lower case") << "rb7" << 1 << 7;
        QTest::newRow("RE2, PORTE's last") << "RE2" << 4 << 2;
        QTest::newRow("RA6") << "RA6" << -1 << 0;
        QTest::newRow("RE3") << "RE3" << -1 << 0;
        QTest::newRow("RF0") << "RF0" << -1 << 0;
        QTest::newRow("RB10") << "RB10" << -1 << 0;
        QTest::newRow("PB0") << "PB0" << -1 << 0;
        QTest::newRow("empty") << "" << -1 << 0;
    }
    void names() {
        QFETCH(QString, name);
        QFETCH(int, port);
        QFETCH(int, bit);
        const auto pin = pinNamed(name);
        QCOMPARE(pin.has_value(), port >= 0);
        if (!pin) return;
        QCOMPARE(int(pin->port), port);
        QCOMPARE(pin->bit, bit);
        QCOMPARE(pinName(*pin), name.toUpper());
    }

    // 33 pins, port by port, bit 0 first, each name read back as its pin.
    void allPinsInOrder() {
        QStringList names;
        for (const Pin& pin : allPins()) {
            names << pinName(pin);
            const auto back = pinNamed(pinName(pin));
            QVERIFY(back && back->port == pin.port && back->bit == pin.bit);
        }
        QCOMPARE(names.size(), 33);
        QCOMPARE(names.first(), QStringLiteral("RA0"));
        QCOMPARE(names[6], QStringLiteral("RB0"));
        QCOMPARE(names.last(), QStringLiteral("RE2"));
    }

    // An input shows the level on the pin (a PORTB pull-up too, an analog pin too: only its
    // read is 0); an output its latch, RA4 as well though it only pulls low.
    void shownState() {
        Pic16F87x pic;
        pic.setInputLevel(Port::A, 0, true);
        QCOMPARE(pinState(pic, {Port::A, 0}).output, false);
        QVERIFY(pinState(pic, {Port::A, 0}).level); // analog after reset
        QCOMPARE(int(pic.readRegister(PORTA)) & 1, 0);

        QVERIFY(!pinState(pic, {Port::B, 3}).level);
        pic.writeRegister(OPTION, 0x7F); // RBPU clear
        QVERIFY(pinState(pic, {Port::B, 3}).level);
        pic.setInputLevel(Port::B, 3, false);
        QVERIFY(!pinState(pic, {Port::B, 3}).level);

        pic.writeRegister(ADCON1, 0x06);
        pic.writeRegister(TRISA, 0x2F); // RA4 an output
        pic.writeRegister(PORTA, 0x10);
        QCOMPARE(pinState(pic, {Port::A, 4}).output, true);
        QVERIFY(pinState(pic, {Port::A, 4}).level);
        QCOMPARE(int(pic.readRegister(PORTA)) & 0x10, 0); // nothing outside pulls it up
        pic.setInputLevel(Port::A, 4, true);
        QCOMPARE(int(pic.readRegister(PORTA)) & 0x10, 0x10);

        pic.writeRegister(TRISB, 0x00);
        QCOMPARE(pinState(pic, {Port::B, 3}).output, true);
        QVERIFY(!pinState(pic, {Port::B, 3}).level); // the latch, not the pull-up
    }
};

QTEST_MAIN(TestPins)
#include "tst_pins.moc"

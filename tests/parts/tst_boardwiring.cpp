// The board's wiring: the defaults share no pin, and a pin taken twice is refused by name.

#include "parts/BoardWiring.h"

#include <QtTest>

using namespace vireo::sim;

// Data-driven checks of BoardWiring::conflict(): each row of conflicts_data names one change to
// the default wiring and the message expected back.
class TstBoardWiring : public QObject {
    Q_OBJECT

private slots:
    // The defaults must already be free of clashes, with eleven LCD pins, eight keypad pins and
    // the I2C lines on RC3 and RC4.
    void defaultsShareNoPin() {
        const BoardWiring w = BoardWiring::defaults();
        QVERIFY(!w.conflict());
        QCOMPARE(w.lcdPins().size(), std::size_t(11));
        QCOMPARE(w.keypadPins().size(), std::size_t(8));
        QVERIFY(w.scl == (Pin{Port::C, 3}) && w.sda == (Pin{Port::C, 4}));
    }

    // The change column selects a case in conflicts(); an empty message means conflict() must
    // return no value, which value_or turns into an empty QString.
    void conflicts_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("keypad row on the LCD's data")
            << 0 << QStringLiteral("La patilla RD2 no puede ser a la vez del LCD y del teclado.");
        QTest::newRow("SDA on the keypad")
            << 1
            << QStringLiteral(
                   "La patilla RB7 no puede ser a la vez del teclado y de la memoria 24LC256.");
        QTest::newRow("E on RS") << 2 << QStringLiteral("La patilla RE0 está dos veces en el LCD.");
        QTest::newRow("the LCD off frees its pins") << 3 << QString();
        QTest::newRow("4 bits free D0-D3") << 4 << QString();
    }
    void conflicts() {
        QFETCH(int, change);
        QFETCH(QString, message);
        BoardWiring w = BoardWiring::defaults();
        switch (change) {
        case 0:
            w.keypad.rows[1] = {Port::D, 2};
            break;
        case 1:
            w.sda = {Port::B, 7};
            break;
        case 2:
            w.lcd.e = {Port::E, 0};
            break;
        // Case 0's clash on RD2 again, but with the LCD switched off, so no conflict is expected.
        case 3:
            w.keypad.rows[1] = {Port::D, 2};
            w.lcdOn = false;
            break;
        // With fourBit set, the same keypad row on RD2 is expected to pass.
        case 4:
            w.lcd.fourBit = true;
            w.keypad.rows[1] = {Port::D, 2};
            break;
        }
        QCOMPARE(w.conflict().value_or(QString()), message);
    }
};

QTEST_GUILESS_MAIN(TstBoardWiring)
#include "tst_boardwiring.moc"

// The A/D converter by the data sheet: the transfer function, the references ADCON1 chooses,
// the justification, the conversion time in T_AD from the cycle GO is set, GO/DONE and ADIF,
// the RC clock converting through SLEEP and waking the device, the CCP2 trigger, the state.

#include "device/AdConverter.h"
#include "device/Pic16F87x.h"
#include "device/PinBus.h"

#include <QtTest>

#include <vector>

using namespace vireo::sim;

Q_DECLARE_METATYPE(vireo::sim::PicModel)

namespace {

enum : int {
    INTCON = 0x0B,
    PIR1 = 0x0C,
    T1CON = 0x10,
    CCPR2L = 0x1B,
    CCPR2H = 0x1C,
    CCP2CON = 0x1D,
    ADRESH = 0x1E,
    ADCON0 = 0x1F,
    PIE1 = 0x8C,
    ADRESL = 0x9E,
    ADCON1 = 0x9F,
};
constexpr std::uint8_t kGO = 0x04, kADIF = 0x40;

std::uint16_t movlw(int k) {
    return std::uint16_t(0x3000 | k);
}
std::uint16_t movwf(int f) {
    return std::uint16_t(0x0080 | (f & 0x7F));
}
std::uint16_t bsf(int f, int b) {
    return std::uint16_t(0x1400 | b << 7 | (f & 0x7F));
}
constexpr std::uint16_t kSleep = 0x0063;

// ADCON0 written by the program at cycle 1, GO set by BSF at cycle 2; then erased words
// (ADDLW 0xFF, one cycle each), or SLEEP.
void program(Pic16F87x& pic, int adcon0, bool sleepAfter = false) {
    pic.setProgramWord(0, movlw(adcon0));
    pic.setProgramWord(1, movwf(ADCON0));
    pic.setProgramWord(2, bsf(ADCON0, 2));
    if (sleepAfter) pic.setProgramWord(3, kSleep);
}

unsigned result(const Pic16F87x& pic) {
    return unsigned(pic.readRegister(ADRESH)) << 8 | pic.readRegister(ADRESL);
}

} // namespace

class TstAdConverter : public QObject {
    Q_OBJECT

private slots:
    void transferFunction_data() {
        QTest::addColumn<double>("volts");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<int>("code");
        QTest::newRow("half of VDD") << 2.5 << 0.0 << 5.0 << 0x200;
        QTest::newRow("0 V") << 0.0 << 0.0 << 5.0 << 0;
        QTest::newRow("VDD: clamped") << 5.0 << 0.0 << 5.0 << 0x3FF;
        QTest::newRow("one step below a code") << 5.0 * 511.999 / 1024 << 0.0 << 5.0 << 511;
        QTest::newRow("above the reference") << 4.5 << 1.0 << 4.0 << 0x3FF;
        QTest::newRow("below VREF-") << 0.5 << 1.0 << 4.0 << 0;
        QTest::newRow("between references") << 2.5 << 1.0 << 4.0 << 512;
    }
    void transferFunction() {
        QFETCH(double, volts);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(int, code);
        QCOMPARE(int(AdConverter::code(volts, low, high)), code);
    }

    // GO set at cycle 2: the result 12 T_AD after the cycle that follows, rounded up to a
    // whole instruction cycle; ADFM picks the justification; PCFG the references.
    void conversion_data() {
        QTest::addColumn<int>("adcon0");
        QTest::addColumn<int>("adcon1");
        QTest::addColumn<int>("cycles"); // from GO set to the result
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("adresh");
        QTest::addColumn<int>("adresl");
        // AN0 2.5 V, AN1 1.25 V, AN2 1.0 V, AN3 4.0 V, AN5 (RE0) 5 V.
        QTest::newRow("Fosc/2, right") << 0x01 << 0x80 << 1 + 6 << 0x200 << 0x02 << 0x00;
        QTest::newRow("Fosc/8, left") << 0x41 << 0x00 << 1 + 24 << 0x200 << 0x80 << 0x00;
        QTest::newRow("Fosc/32, AN1") << 0x89 << 0x80 << 1 + 96 << 0x100 << 0x01 << 0x00;
        QTest::newRow("RC at 20 MHz: 48 us") << 0xC1 << 0x80 << 1 + 240 << 0x200 << 0x02 << 0x00;
        QTest::newRow("VREF+ on AN3") << 0x01 << 0x81 << 1 + 6 << 640 << 0x02 << 0x80;
        QTest::newRow("VREF+ and VREF- pins") << 0x01 << 0x88 << 1 + 6 << 512 << 0x02 << 0x00;
        QTest::newRow("AN5 on RE0, left") << 0x29 << 0x00 << 1 + 6 << 0x3FF << 0xFF << 0xC0;
    }
    void conversion() {
        QFETCH(int, adcon0);
        QFETCH(int, adcon1);
        QFETCH(int, cycles);
        QFETCH(int, expected);
        QFETCH(int, adresh);
        QFETCH(int, adresl);
        Pic16F87x pic;
        pic.pinBus().setVoltage({Port::A, 0}, 2.5);
        pic.pinBus().setVoltage({Port::A, 1}, 1.25);
        pic.pinBus().setVoltage({Port::A, 2}, 1.0);
        pic.pinBus().setVoltage({Port::A, 3}, 4.0);
        pic.pinBus().setVoltage({Port::E, 0}, 5.0);
        pic.writeRegister(ADCON1, std::uint8_t(adcon1));
        program(pic, adcon0);
        pic.run(2 + std::uint64_t(cycles) - 1);
        QCOMPARE(pic.adConverter().conversionCycles(), std::uint64_t(cycles - 1));
        QVERIFY(pic.readRegister(ADCON0) & kGO);
        QCOMPARE(pic.readRegister(PIR1) & kADIF, 0);
        pic.run(2);
        QCOMPARE(pic.readRegister(ADCON0) & kGO, 0);
        QCOMPARE(pic.readRegister(PIR1) & kADIF, int(kADIF));
        QCOMPARE(int(pic.readRegister(ADRESH)), adresh);
        QCOMPARE(int(pic.readRegister(ADRESL)), adresl);
        const unsigned justified = (adcon1 & 0x80) ? result(pic) : (result(pic) >> 6);
        QCOMPARE(int(justified), expected);
    }

    // The input is sampled when GO is set: a later change does not reach the result.
    // An output pin converts what it drives (VOH or VOL), whatever the outside puts there: a
    // program that drives RA0 high, then low, reads 3FF, then 000.
    void outputPinConvertsItsLevel_data() {
        QTest::addColumn<double>("outside"); // < 0: nothing from outside
        QTest::newRow("nothing outside") << -1.0;
        QTest::newRow("2.5 V outside") << 2.5;
    }

    void outputPinConvertsItsLevel() {
        QFETCH(double, outside);
        Pic16F87x pic;
        if (outside >= 0) pic.pinBus().setVoltage({Port::A, 0}, outside);
        constexpr int STATUS = 0x03, PORTA = 0x05;
        const std::uint16_t words[] = {bsf(STATUS, 5),
                                       std::uint16_t(0x0185) /* clrf TRISA */,
                                       std::uint16_t(0x019F) /* clrf ADCON1 */,
                                       std::uint16_t(0x1283) /* bcf STATUS,RP0 */,
                                       movlw(0x81),
                                       movwf(ADCON0),
                                       bsf(PORTA, 0),
                                       bsf(ADCON0, 2),
                                       std::uint16_t(0x191F) /* btfsc ADCON0,GO */,
                                       std::uint16_t(0x2808) /* goto 8 */,
                                       std::uint16_t(0x081E) /* movf ADRESH,w */,
                                       movwf(0x20),
                                       std::uint16_t(0x1005) /* bcf PORTA,0 */,
                                       bsf(ADCON0, 2),
                                       std::uint16_t(0x191F) /* btfsc ADCON0,GO */,
                                       std::uint16_t(0x280E) /* goto 14 */,
                                       std::uint16_t(0x081E) /* movf ADRESH,w */,
                                       movwf(0x21),
                                       std::uint16_t(0x2812) /* goto 18 */};
        for (int i = 0; i < int(std::size(words)); ++i)
            pic.setProgramWord(i, words[i]);
        pic.run(1000);
        QCOMPARE(int(pic.pc()), 0x12);
        QCOMPARE(int(pic.readRegister(0x20)), 0xFF);
        QCOMPARE(int(pic.readRegister(ADRESL)), 0x00);
        QCOMPARE(int(pic.readRegister(0x21)), 0x00);
    }

    // The A parts' ADCS2 doubles the A/D clock's divider; the other parts have no such bit.
    void aPartsConversionClock_data() {
        QTest::addColumn<PicModel>("model");
        QTest::addColumn<int>("adcon0");
        QTest::addColumn<int>("adcon1");
        QTest::addColumn<int>("readBack");
        QTest::addColumn<int>("cycles");
        QTest::newRow("877A Fosc/4") << PicModel::F877A << 0x01 << 0x40 << 0x40 << 12;
        QTest::newRow("877A Fosc/16") << PicModel::F877A << 0x41 << 0x40 << 0x40 << 48;
        QTest::newRow("877A Fosc/64") << PicModel::F877A << 0x81 << 0x40 << 0x40 << 192;
        QTest::newRow("874A Fosc/32") << PicModel::F874A << 0x81 << 0x00 << 0x00 << 96;
        QTest::newRow("877: no ADCS2, Fosc/2") << PicModel::F877 << 0x01 << 0x40 << 0x00 << 6;
    }

    void aPartsConversionClock() {
        QFETCH(PicModel, model);
        QFETCH(int, adcon0);
        QFETCH(int, adcon1);
        QFETCH(int, readBack);
        QFETCH(int, cycles);
        Pic16F87x pic(model, Pic16F87x::kDefaultClockHz);
        pic.writeRegister(ADCON1, std::uint8_t(adcon1));
        pic.writeRegister(ADCON0, std::uint8_t(adcon0));
        QCOMPARE(int(pic.readRegister(ADCON1)), readBack);
        QCOMPARE(int(pic.adConverter().conversionCycles()), cycles);
    }

    void sampledAtGo() {
        Pic16F87x pic;
        pic.pinBus().setVoltage({Port::A, 0}, 2.5);
        pic.writeRegister(ADCON1, 0x80);
        program(pic, 0x81);
        pic.run(5);
        pic.pinBus().setVoltage({Port::A, 0}, 0.0);
        pic.run(200);
        QCOMPARE(result(pic), 0x200u);
    }

    // Clearing GO aborts: no result, no ADIF.
    void clearingGoAborts() {
        Pic16F87x pic;
        pic.pinBus().setVoltage({Port::A, 0}, 2.5);
        pic.writeRegister(ADCON1, 0x80);
        program(pic, 0x81);
        pic.setProgramWord(3, 0x1000 | 2 << 7 | ADCON0); // BCF ADCON0,GO
        pic.run(300);
        QCOMPARE(pic.readRegister(ADCON0) & kGO, 0);
        QCOMPARE(pic.readRegister(PIR1) & kADIF, 0);
        QCOMPARE(result(pic), 0u);
    }

    // In SLEEP the RC clock converts on and ADIF wakes the device (ADIE and PEIE set, GIE
    // clear: the program goes on after SLEEP); another clock aborts and the device sleeps on.
    void sleep_data() {
        QTest::addColumn<int>("adcon0");
        QTest::addColumn<bool>("wakes");
        QTest::newRow("RC") << 0xC1 << true;
        QTest::newRow("Fosc/32") << 0x81 << false;
    }
    void sleep() {
        QFETCH(int, adcon0);
        QFETCH(bool, wakes);
        Pic16F87x pic;
        pic.pinBus().setVoltage({Port::A, 0}, 2.5);
        pic.writeRegister(ADCON1, 0x80);
        pic.writeRegister(PIE1, 0x40);
        pic.writeRegister(INTCON, 0x40);
        program(pic, adcon0, true);
        pic.run(1000);
        QCOMPARE(pic.sleeping(), !wakes);
        QCOMPARE(bool(pic.readRegister(PIR1) & kADIF), wakes);
        QCOMPARE(result(pic), wakes ? 0x200u : 0u);
    }

    // CCP2's special event trigger (compare mode 1011) starts a conversion when ADON is set.
    void ccp2SpecialEventStarts() {
        Pic16F87x pic;
        pic.pinBus().setVoltage({Port::A, 0}, 2.5);
        pic.writeRegister(ADCON1, 0x80);
        pic.writeRegister(ADCON0, 0x81);
        pic.writeRegister(CCPR2L, 50);
        pic.writeRegister(CCPR2H, 0);
        pic.writeRegister(CCP2CON, 0x0B);
        pic.writeRegister(T1CON, 0x01);
        pic.run(40);
        QCOMPARE(pic.readRegister(ADCON0) & kGO, 0);
        pic.run(30);
        QVERIFY(pic.readRegister(ADCON0) & kGO);
        pic.run(200);
        QCOMPARE(pic.readRegister(PIR1) & kADIF, int(kADIF));
        QCOMPARE(result(pic), 0x200u);
    }

    // A state saved mid-conversion finishes it the same way.
    void stateCarriesAConversion() {
        Pic16F87x pic;
        pic.pinBus().setVoltage({Port::A, 0}, 2.5);
        pic.writeRegister(ADCON1, 0x80);
        program(pic, 0x81);
        pic.run(20);
        const QByteArray state = pic.saveState();
        Pic16F87x other;
        program(other, 0x81);
        QVERIFY(other.loadState(state));
        QVERIFY(other.readRegister(ADCON0) & kGO);
        other.run(200);
        QCOMPARE(result(other), 0x200u);
        QCOMPARE(other.readRegister(PIR1) & kADIF, int(kADIF));
    }
};

QTEST_MAIN(TstAdConverter)
#include "tst_adconverter.moc"

// The A parts' comparators and voltage reference, driven by a program as a course's analog
// practical drives them, with voltages on RA0-RA3 from outside.

#include "device/Pic16F87x.h"

#include <QtTest>

#include <initializer_list>

using namespace vireo::sim;

namespace {

constexpr std::uint16_t movlw(int k) {
    return std::uint16_t(0x3000 | (k & 0xFF));
}
constexpr std::uint16_t movwf(int f) {
    return std::uint16_t(0x0080 | (f & 0x7F));
}
constexpr std::uint16_t movfW(int f) {
    return std::uint16_t(0x0800 | (f & 0x7F));
}
constexpr std::uint16_t bcf(int f, int b) {
    return std::uint16_t(0x1000 | b << 7 | (f & 0x7F));
}
constexpr std::uint16_t bsf(int f, int b) {
    return std::uint16_t(0x1400 | b << 7 | (f & 0x7F));
}
constexpr std::uint16_t gotoK(int k) {
    return std::uint16_t(0x2800 | (k & 0x7FF));
}
constexpr int STATUS = 0x03, PORTA = 0x05, PIR2 = 0x0D, ADRESH = 0x1E, ADCON0 = 0x1F, TRISA = 0x85,
              CMCON = 0x9C, CVRCON = 0x9D, ADCON1 = 0x9F, RP0 = 5, CMIF = 0x40;

void load(Pic16F87x& pic, std::initializer_list<std::uint16_t> words, int origin = 0) {
    for (std::uint16_t w : words)
        pic.setProgramWord(origin++, w);
}

// RA0 1 V, RA1 3 V, RA2 2 V, RA3 4 V: every pair of inputs compares differently.
void applyInputs(Pic16F87x& pic) {
    const double volts[4] = {1.0, 3.0, 2.0, 4.0};
    for (int bit = 0; bit < 4; ++bit) {
        pic.pinBus().setVoltage({Port::A, bit}, volts[bit]);
        pic.setInputLevel(Port::A, bit, true); // and a digital 1, for the pins left digital
    }
}

} // namespace

class TstComparators : public QObject {
    Q_OBJECT

private slots:
    // Each mode with its inputs, CIS, the inversions and the reference: C2OUT:C1OUT as the
    // program reads them, and the digital read of RA3:RA0 (analog pins read 0).
    void modes_data() {
        QTest::addColumn<int>("cmcon");
        QTest::addColumn<int>("cvrcon");
        QTest::addColumn<int>("outputs");
        QTest::addColumn<int>("digital");
        // CVRCON: on, low range, 14 → 2.92 V; on, high range, 14 → 3.44 V.
        constexpr int low14 = 0xAE, high14 = 0x8E, refOff = 0x2E;
        QTest::newRow("000 reset: off, all analog") << 0x00 << low14 << 0x00 << 0x0;
        QTest::newRow("000 inverted still reads 0") << 0x30 << low14 << 0x00 << 0x0;
        QTest::newRow("001 RA2 against RA0, RA1") << 0x01 << low14 << 0x40 << 0x0;
        QTest::newRow("001 CIS: RA2 against RA3") << 0x09 << low14 << 0x00 << 0x0;
        QTest::newRow("010 reference low range") << 0x02 << low14 << 0x40 << 0x0;
        QTest::newRow("010 reference high range") << 0x02 << high14 << 0xC0 << 0x0;
        QTest::newRow("010 CIS: RA3, RA2") << 0x0A << low14 << 0x80 << 0x0;
        QTest::newRow("010 reference off") << 0x02 << refOff << 0x00 << 0x0;
        QTest::newRow("011 common RA2, RA3 digital") << 0x03 << low14 << 0x40 << 0x8;
        QTest::newRow("011 C1INV") << 0x13 << low14 << 0x00 << 0x8;
        QTest::newRow("100 independent") << 0x04 << low14 << 0x40 << 0x0;
        QTest::newRow("100 C2INV") << 0x24 << low14 << 0xC0 << 0x0;
        QTest::newRow("101 one: C1 off, RA0 RA3 digital") << 0x35 << low14 << 0x80 << 0x9;
        QTest::newRow("110 with outputs") << 0x06 << low14 << 0x40 << 0x8;
        QTest::newRow("111 off, all digital") << 0x37 << low14 << 0x00 << 0xF;
    }

    void modes() {
        QFETCH(int, cmcon);
        QFETCH(int, cvrcon);
        QFETCH(int, outputs);
        QFETCH(int, digital);
        Pic16F87x pic(PicModel::F877A, Pic16F87x::kDefaultClockHz);
        applyInputs(pic);
        load(pic, {bsf(STATUS, RP0), movlw(0x06), movwf(ADCON1), movlw(cvrcon), movwf(CVRCON),
                   movlw(cmcon), movwf(CMCON), movfW(CMCON), bcf(STATUS, RP0), movwf(0x20),
                   movfW(PORTA), movwf(0x21), gotoK(12)});
        pic.run(40);
        QCOMPARE(int(pic.readRegister(0x20)) & 0xC0, outputs);
        QCOMPARE(int(pic.readRegister(0x20)) & 0x3F, cmcon & 0x3F);
        QCOMPARE(int(pic.readRegister(0x21)) & 0x0F, digital);
    }

    // Mode 110 puts C1OUT on RA4 (open drain) and C2OUT on RA5 where TRIS makes them outputs.
    void outputsOnPins() {
        Pic16F87x pic(PicModel::F877A, Pic16F87x::kDefaultClockHz);
        applyInputs(pic);
        // C1: RA2 2 V > RA0 1 V, inverted: 0. C2: RA2 2 V > RA1 3 V is false, inverted: 1.
        load(pic,
             {bsf(STATUS, RP0), movlw(0x0F), movwf(TRISA), movlw(0x36), movwf(CMCON), gotoK(5)});
        pic.setInputLevel(Port::A, 4, true);
        pic.writeRegister(PORTA, 0x10); // RA4's latch lets the line go
        pic.run(20);
        QCOMPARE(int(pic.readRegister(CMCON)) & 0xC0, 0x80);
        QVERIFY(!pic.pinLevel(Port::A, 4));
        QVERIFY(pic.pinLevel(Port::A, 5));
        // Off again, the pins go back to their latches.
        pic.setPc(0);
        load(pic, {bsf(STATUS, RP0), movlw(0x07), movwf(CMCON), gotoK(3)});
        pic.run(20);
        QVERIFY(!pic.pinLevel(Port::A, 5));
        QVERIFY(pic.pinLevel(Port::A, 4)); // released: the outside's 1
    }

    // CMIF sets when an output leaves what the program last read; clearing it while the
    // mismatch lasts does not hold, and a read of CMCON ends the mismatch.
    void mismatchLatch() {
        Pic16F87x pic(PicModel::F877A, Pic16F87x::kDefaultClockHz);
        applyInputs(pic);
        load(pic, {bsf(STATUS, RP0), movlw(0x04), movwf(CMCON), movfW(CMCON), bcf(STATUS, RP0),
                   bcf(PIR2, 6), gotoK(6)});
        load(pic, {bcf(PIR2, 6), gotoK(0x11)}, 0x10);
        load(pic, {bsf(STATUS, RP0), movfW(CMCON), bcf(STATUS, RP0), bcf(PIR2, 6), gotoK(0x24)},
             0x20);
        pic.run(100);
        QCOMPARE(int(pic.readRegister(CMCON)) & 0xC0, 0x40);
        QCOMPARE(int(pic.readRegister(PIR2)) & CMIF, 0);
        // C1: RA3 4 V against RA0, now 4.5 V: C1OUT falls.
        pic.pinBus().setVoltage({Port::A, 0}, 4.5);
        pic.run(200);
        QCOMPARE(int(pic.readRegister(CMCON)) & 0xC0, 0x00);
        QCOMPARE(int(pic.readRegister(PIR2)) & CMIF, CMIF);
        pic.setPc(0x10);
        pic.run(200);
        QCOMPARE(int(pic.readRegister(PIR2)) & CMIF, CMIF);
        pic.setPc(0x20);
        pic.run(200);
        QCOMPARE(int(pic.readRegister(PIR2)) & CMIF, 0);
        QCOMPARE(int(pic.w()) & 0xC0, 0x00);
        // A write that changes the outputs (here C1INV) sets CMIF: the mismatch begins after it.
        load(pic, {bsf(STATUS, RP0), movlw(0x14), movwf(CMCON), bcf(STATUS, RP0), gotoK(0x34)},
             0x30);
        pic.setPc(0x30);
        pic.run(50);
        QCOMPARE(int(pic.readRegister(CMCON)) & 0xC0, 0x40);
        QCOMPARE(int(pic.readRegister(PIR2)) & CMIF, CMIF);
        pic.setPc(0x20);
        pic.run(50);
        QCOMPARE(int(pic.readRegister(PIR2)) & CMIF, 0);
        // An enabled CMIF wakes the interrupt logic like any peripheral flag.
        pic.writeRegister(0x8D, CMIF); // PIE2: CMIE
        pic.writeRegister(0x0B, 0xC0); // GIE, PEIE
        pic.pinBus().setVoltage({Port::A, 0}, 1.0);
        pic.run(200);
        QCOMPARE(int(pic.pc()), 6); // the handler at 4 went on into the loop at 6
        QCOMPARE(int(pic.returnAddress(0)), 0x24);
        QCOMPARE(int(pic.readRegister(PIR2)) & CMIF, CMIF);
    }

    // CVROE puts the reference on RA2, where the A/D converts it.
    void referenceOnRa2_data() {
        QTest::addColumn<int>("cvrcon");
        QTest::addColumn<int>("adresh");
        QTest::newRow("low range 12: 2.5 V") << 0xEC << 0x80;
        QTest::newRow("high range 0: 1.25 V") << 0xC0 << 0x40;
        QTest::newRow("high range 15: 3.59 V") << 0xCF << 0xB8;
        QTest::newRow("CVROE clear: the outside's 2 V") << 0xAC << 0x66;
    }

    void referenceOnRa2() {
        QFETCH(int, cvrcon);
        QFETCH(int, adresh);
        Pic16F87x pic(PicModel::F877A, Pic16F87x::kDefaultClockHz);
        applyInputs(pic);
        load(pic,
             {bsf(STATUS, RP0), movlw(cvrcon), movwf(CVRCON), movlw(0x00), movwf(ADCON1),
              bcf(STATUS, RP0), movlw(0x91), movwf(ADCON0), movlw(0x95), movwf(ADCON0), gotoK(10)});
        pic.run(200);
        QCOMPARE(int(pic.readRegister(ADRESH)), adresh);
    }
};

QTEST_GUILESS_MAIN(TstComparators)
#include "tst_comparators.moc"

// Timer 1, Timer 2 and the CCP modules where gpsim cannot check them: the PWM waveform and the
// compare output edge by edge on the pin bus, capture of edges that a device drives, Timer 1 on
// its oscillator through SLEEP and on pin edges, and a saved state that carries all of it.

#include "device/Pic16F87x.h"
#include "device/PinBus.h"

#include <QtTest>

#include <vector>

using namespace vireo::sim;

Q_DECLARE_METATYPE(std::vector<std::uint64_t>)

namespace {

enum : int {
    INTCON = 0x0B,
    PIR1 = 0x0C,
    TMR1L = 0x0E,
    TMR1H = 0x0F,
    T1CON = 0x10,
    T2CON = 0x12,
    CCPR1L = 0x15,
    CCPR1H = 0x16,
    CCP1CON = 0x17,
    TRISC = 0x87,
    PIE1 = 0x8C,
    PR2 = 0x92,
};
constexpr Pin kRc0{Port::C, 0}, kRc2{Port::C, 2};

// A logic analyzer on one pin: every change of what the PIC drives there, with its cycle.
class Analyzer : public PinDevice {
public:
    void pinDriven(Pin, bool driving, bool level, std::uint64_t cycle) override {
        const bool now = driving && level;
        if (now != high) edges.push_back({now, cycle});
        high = now;
    }
    std::vector<std::uint64_t> rising() const { return at(true); }
    std::vector<std::uint64_t> falling() const { return at(false); }

    struct Edge {
        bool rising;
        std::uint64_t cycle;
    };
    std::vector<Edge> edges;
    bool high = false;

private:
    std::vector<std::uint64_t> at(bool r) const {
        std::vector<std::uint64_t> out;
        for (const Edge& e : edges)
            if (e.rising == r) out.push_back(e.cycle);
        return out;
    }
};

// A signal generator: drives its pin to the level the test sets, and says so at once.
class Generator : public PinDevice {
public:
    Generator(PinBus& bus, Pin pin) : bus_(bus) { bus.attach(*this, pin, PinBus::Drives); }
    ~Generator() override { bus_.detach(*this); }
    Drive drive(Pin, std::uint64_t) override { return level ? Drive::High : Drive::Low; }
    void set(bool l) {
        level = l;
        bus_.levelsChanged();
    }
    bool level = false;

private:
    PinBus& bus_;
};

// Erased program memory runs as ADDLW 0xFF: one cycle per instruction, so run(n) is exact.
void startPwm(Pic16F87x& pic, int pr2, int t2con, int duty) {
    pic.writeRegister(TRISC, 0xFB);
    pic.writeRegister(PR2, std::uint8_t(pr2));
    pic.writeRegister(CCPR1L, std::uint8_t(duty >> 2));
    pic.writeRegister(CCP1CON, std::uint8_t(0x0C | (duty & 3) << 4));
    pic.writeRegister(T2CON, std::uint8_t(t2con | 0x04));
}

} // namespace

class TstPeripherals : public QObject {
    Q_OBJECT

private slots:
    // The PWM pin rises at every PR2 match, one period of (PR2 + 1) × prescaler cycles apart,
    // and falls the 10-bit duty × prescaler / 4 cycles later (at the first whole cycle).
    void pwmWaveform_data() {
        QTest::addColumn<int>("pr2");
        QTest::addColumn<int>("t2con");
        QTest::addColumn<int>("duty");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("high"); // -1: never falls
        QTest::newRow("half of 10 cycles") << 9 << 0x00 << 20 << 10 << 5;
        QTest::newRow("duty not a whole cycle") << 9 << 0x00 << 13 << 10 << 4;
        QTest::newRow("prescaler 4") << 9 << 0x01 << 13 << 40 << 13;
        QTest::newRow("prescaler 16, 10 bits") << 0x3F << 0x02 << 0x81 << 1024 << 516;
        QTest::newRow("postscaler does not matter") << 4 << 0x78 << 7 << 5 << 2;
        QTest::newRow("duty beyond the period: always high") << 9 << 0x00 << 41 << 10 << -1;
    }

    void pwmWaveform() {
        QFETCH(int, pr2);
        QFETCH(int, t2con);
        QFETCH(int, duty);
        QFETCH(int, period);
        QFETCH(int, high);
        Pic16F87x pic;
        Analyzer scope;
        pic.pinBus().attach(scope, kRc2, PinBus::Listens);
        startPwm(pic, pr2, t2con, duty);
        pic.run(std::uint64_t(period) * 6);
        const std::vector<std::uint64_t> up = scope.rising();
        const std::vector<std::uint64_t> down = scope.falling();
        if (high < 0) {
            QCOMPARE(up.size(), std::size_t(1));
            QVERIFY(down.empty());
            return;
        }
        QVERIFY(up.size() >= 5);
        QCOMPARE(up.front(), std::uint64_t(period)); // TMR2 counted from 0 at cycle 0
        for (std::size_t i = 1; i < up.size(); ++i)
            QCOMPARE(up[i] - up[i - 1], std::uint64_t(period));
        for (std::size_t i = 0; i < down.size(); ++i)
            QCOMPARE(down[i] - up[i], std::uint64_t(high));
    }

    // A duty cycle of 0 never raises the pin; a new duty cycle waits for the next period.
    void pwmDutyIsLatchedAtThePeriod() {
        Pic16F87x pic;
        Analyzer scope;
        pic.pinBus().attach(scope, kRc2, PinBus::Listens);
        startPwm(pic, 99, 0x00, 0);
        pic.run(350);
        QVERIFY(scope.edges.empty());
        pic.writeRegister(CCPR1L, 50); // duty 200: half of 100 cycles
        pic.run(100);                  // up to 450: the period that started at 400 rises
        QCOMPARE(scope.rising(), std::vector<std::uint64_t>{400});
        pic.writeRegister(CCPR1L, 25); // mid-period: this one stays at 50 cycles
        pic.run(100);
        QCOMPARE(scope.falling(), (std::vector<std::uint64_t>{450, 525}));
        QCOMPARE(int(pic.readRegister(CCPR1H)), 25); // the latched duty cycle
    }

    // The duty cycle ends where the live TMR2 meets it: a TMR2 written at the start of a
    // period brings the fall that many counts nearer; written past the duty value, the pin
    // stays high to the next period's end.
    void pwmDutyFollowsTmr2Writes_data() {
        QTest::addColumn<int>("tmr2");
        QTest::addColumn<std::vector<std::uint64_t>>("falls");
        QTest::addColumn<std::vector<std::uint64_t>>("rises");
        // PR2 0x2F, 1:16: periods of 768 cycles; duty 0x1F counts (496 cycles).
        QTest::newRow("0x10: 0x0F counts later")
            << 0x10 << std::vector<std::uint64_t>{1008, 1280 + 496}
            << std::vector<std::uint64_t>{768, 1280};
        QTest::newRow("0x20: past the duty") << 0x20 << std::vector<std::uint64_t>{1024 + 496}
                                             << std::vector<std::uint64_t>{768, 1024 + 768};
    }

    void pwmDutyFollowsTmr2Writes() {
        QFETCH(int, tmr2);
        QFETCH(std::vector<std::uint64_t>, falls);
        QFETCH(std::vector<std::uint64_t>, rises);
        Pic16F87x pic;
        Analyzer scope;
        pic.pinBus().attach(scope, kRc2, PinBus::Listens);
        startPwm(pic, 0x2F, 0x02, 0x1F << 2);
        pic.run(768);
        QCOMPARE(scope.rising(), std::vector<std::uint64_t>{768});
        pic.writeRegister(0x11, std::uint8_t(tmr2)); // TMR2
        pic.run(1800 - 768);
        QCOMPARE(scope.falling(), falls);
        QCOMPARE(scope.rising(), rises);
    }

    // Compare, drive high on match: the pin is low from the mode on and rises in the cycle
    // TMR1 reaches CCPR1, with CCP1IF.
    void compareDrivesThePin() {
        Pic16F87x pic;
        Analyzer scope;
        pic.pinBus().attach(scope, kRc2, PinBus::Listens);
        pic.writeRegister(TRISC, 0xFB);
        pic.writeRegister(CCPR1L, 0x30);
        pic.writeRegister(CCP1CON, 0x08);
        pic.writeRegister(T1CON, 0x01); // on the instruction clock, counting from cycle 0
        pic.run(0x40);
        QCOMPARE(scope.rising(), std::vector<std::uint64_t>{0x30});
        QVERIFY(pic.readRegister(PIR1) & 0x04);
    }

    // Capture: TMR1 into CCPR1 on the chosen edges of RC2.
    void capture_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("edgeNumber"); // the rising edge (1-based) that captures
        QTest::addColumn<bool>("onFalling");
        QTest::newRow("every falling") << 0x04 << 1 << true;
        QTest::newRow("every rising") << 0x05 << 1 << false;
        QTest::newRow("every 4th rising") << 0x06 << 4 << false;
        QTest::newRow("every 16th rising") << 0x07 << 16 << false;
    }

    void capture() {
        QFETCH(int, mode);
        QFETCH(int, edgeNumber);
        QFETCH(bool, onFalling);
        Pic16F87x pic;
        Generator gen(pic.pinBus(), kRc2);
        pic.writeRegister(T1CON, 0x01);
        pic.writeRegister(CCP1CON, std::uint8_t(mode));
        std::uint64_t captureAt = 0;
        for (int edge = 1; edge <= edgeNumber; ++edge) {
            pic.run(10);
            QVERIFY(!(pic.readRegister(PIR1) & 0x04));
            gen.set(true);
            captureAt = pic.cycles();
            pic.run(10);
            gen.set(false);
            if (onFalling) captureAt = pic.cycles();
        }
        QVERIFY(pic.readRegister(PIR1) & 0x04);
        QCOMPARE(int(pic.readRegister(CCPR1L)), int(captureAt & 0xFF));
        QCOMPARE(int(pic.readRegister(CCPR1H)), int(captureAt >> 8));
    }

    // Timer 1 on its oscillator, not synchronised, counts through SLEEP and its overflow wakes
    // the device; synchronised, it stops with the instruction clock. 16 pulses of 32.768 kHz
    // are 2441.4 cycles at 20 MHz.
    void timer1OscillatorThroughSleep_data() {
        QTest::addColumn<int>("t1con");
        QTest::addColumn<bool>("wakes");
        QTest::newRow("asynchronous") << 0x0F << true;
        QTest::newRow("synchronised") << 0x0B << false;
    }

    void timer1OscillatorThroughSleep() {
        QFETCH(int, t1con);
        QFETCH(bool, wakes);
        Pic16F87x pic;
        pic.setProgramWord(0, 0x0063); // SLEEP
        pic.setProgramWord(1, 0x2801); // goto $
        pic.writeRegister(TMR1H, 0xFF);
        pic.writeRegister(TMR1L, 0xF0);
        pic.writeRegister(PIE1, 0x01);   // TMR1IE
        pic.writeRegister(INTCON, 0x40); // PEIE
        pic.writeRegister(T1CON, std::uint8_t(t1con));
        pic.run(2000);
        QVERIFY(pic.sleeping());
        QVERIFY(!(pic.readRegister(PIR1) & 0x01));
        pic.run(1000);
        QCOMPARE(bool(pic.readRegister(PIR1) & 0x01), wakes);
        QCOMPARE(pic.sleeping(), !wakes);
        if (wakes) QCOMPARE(int(pic.readRegister(TMR1H)), 0x00);
    }

    // Timer 1 on RC0/T1CKI counts rising edges, through its prescaler.
    void timer1CountsPinEdges() {
        Pic16F87x pic;
        Generator gen(pic.pinBus(), kRc0);
        pic.writeRegister(T1CON, 0x13); // 1:2, external clock, synchronised, on
        for (int i = 0; i < 9; ++i) {
            gen.set(true);
            pic.run(3);
            gen.set(false);
            pic.run(3);
        }
        QCOMPARE(int(pic.readRegister(TMR1L)), 4);
    }

    // A state saved in the middle of a PWM and a running Timer 1 goes on in another device
    // exactly as in the first.
    void stateCarriesThePeripherals() {
        Pic16F87x first;
        startPwm(first, 9, 0x01, 13);
        first.writeRegister(T1CON, 0x21);
        first.writeRegister(CCPR1H, 0);
        first.run(1234);
        const QByteArray state = first.saveState();

        Pic16F87x second;
        QVERIFY(second.loadState(state));
        QCOMPARE(second.saveState(), state);
        Analyzer a, b;
        first.pinBus().attach(a, kRc2, PinBus::Listens);
        second.pinBus().attach(b, kRc2, PinBus::Listens);
        first.run(500);
        second.run(500);
        QVERIFY(!a.edges.empty());
        QCOMPARE(b.rising(), a.rising());
        QCOMPARE(b.falling(), a.falling());
        QCOMPARE(second.readRegister(TMR1L), first.readRegister(TMR1L));
        QCOMPARE(second.readRegister(0x11), first.readRegister(0x11)); // TMR2
    }
};

QTEST_GUILESS_MAIN(TstPeripherals)
#include "tst_peripherals.moc"

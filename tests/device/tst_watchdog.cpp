// The configuration word's parts that the simulation follows: the watchdog (its period a time,
// the prescaler's share, CLRWDT and SLEEP, a reset with TO clear or a wake-up), the power-up
// timer, and program memory writes from the running program when WRT allows them.

#include "device/Pic16F87x.h"

#include <QtTest>

#include <initializer_list>

using namespace vireo::sim;

namespace {

constexpr int STATUS = 0x03, PIR2 = 0x0D;       // OPTION_REG is 0x01 in bank 1
constexpr std::uint16_t kWatchdogOn = 0x3F7E;   // the board's word with WDTE set
constexpr std::uint16_t kPowerUpTimer = 0x3F72; // the board's word with PWRTE clear (on)
constexpr std::uint16_t kWriteProtected = 0x3D7A;
constexpr std::uint8_t TO = 0x10, PD = 0x08;

constexpr std::uint16_t movlw(int k) {
    return std::uint16_t(0x3000 | k);
}
constexpr std::uint16_t movwf(int f) {
    return std::uint16_t(0x0080 | f);
}
constexpr std::uint16_t incf(int f) {
    return std::uint16_t(0x0A80 | f);
}
constexpr std::uint16_t bsf(int f, int b) {
    return std::uint16_t(0x1400 | b << 7 | f);
}
constexpr std::uint16_t gotoK(int k) {
    return std::uint16_t(0x2800 | k);
}
constexpr std::uint16_t kSleep = 0x0063, kClrwdt = 0x0064, kNop = 0x0000;

void load(Pic16F87x& pic, std::initializer_list<std::uint16_t> words) {
    int address = 0;
    for (std::uint16_t w : words)
        pic.setProgramWord(address++, w);
}

} // namespace

class TstWatchdog : public QObject {
    Q_OBJECT

private slots:
    // 18 ms of instruction cycles at the clock, times the prescaler when PSA gives it to the
    // watchdog; the time-out resets with TO clear, PD set, and the registers kept.
    void timeOutResets_data() {
        QTest::addColumn<int>("clockHz");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("period");
        QTest::newRow("20 MHz, prescaler on TMR0") << 20'000'000 << 0xC0 << 90'000;
        QTest::newRow("4 MHz") << 4'000'000 << 0xC0 << 18'000;
        QTest::newRow("prescaler 1:2 on the watchdog") << 20'000'000 << 0xC9 << 180'000;
        QTest::newRow("prescaler 1:128") << 4'000'000 << 0xCF << 18'000 * 128;
    }

    void timeOutResets() {
        QFETCH(int, clockHz);
        QFETCH(int, option);
        QFETCH(int, period);
        Pic16F87x pic{std::uint32_t(clockHz)};
        pic.setConfigWord(kWatchdogOn);
        pic.powerOnReset();
        load(pic, {incf(0x70), movlw(option), bsf(STATUS, 5), movwf(0x01), 0x1283, gotoK(5)});
        pic.run(std::uint64_t(period) - 10);
        QCOMPARE(int(pic.readRegister(0x70)), 1);
        QCOMPARE(pic.readRegister(STATUS) & (TO | PD), TO | PD);
        pic.run(12);
        QCOMPARE(int(pic.readRegister(0x70)), 2); // ran again from 0
        QCOMPARE(pic.readRegister(STATUS) & (TO | PD), PD);
    }

    // CLRWDT keeps it from timing out; with the board's configuration it never runs.
    void clearedOrOff() {
        for (const std::uint16_t config : {kWatchdogOn, Pic16F87x::kBoardConfigWord}) {
            Pic16F87x pic;
            pic.setConfigWord(config);
            pic.powerOnReset();
            const bool clears = config == kWatchdogOn;
            load(pic, {incf(0x70), clears ? kClrwdt : kNop, gotoK(1)});
            pic.run(1'000'000);
            QCOMPARE(int(pic.readRegister(0x70)), 1);
            QCOMPARE(pic.readRegister(STATUS) & (TO | PD), TO | PD);
        }
    }

    // In SLEEP a time-out wakes the device: the instruction after SLEEP runs, TO and PD clear.
    void timeOutWakesFromSleep() {
        Pic16F87x pic;
        pic.setConfigWord(kWatchdogOn);
        pic.powerOnReset();
        load(pic, {movlw(0xC0), bsf(STATUS, 5), movwf(0x01), 0x1283, kSleep, incf(0x70), gotoK(6)});
        pic.run(50'000);
        QVERIFY(pic.sleeping());
        pic.run(100'000);
        QVERIFY(!pic.sleeping());
        QCOMPARE(int(pic.readRegister(0x70)), 1);
        QCOMPARE(pic.readRegister(STATUS) & (TO | PD), 0);
        QVERIFY(pic.pc() >= 6);
    }

    // PWRTE clear: the first instruction runs 72 ms after the power-on reset, and cycles()
    // counts that time.
    void powerUpTimer() {
        Pic16F87x pic;
        pic.setConfigWord(kPowerUpTimer);
        load(pic, {incf(0x70), gotoK(1)});
        pic.powerOnReset();
        QVERIFY(!pic.sleeping());
        pic.run(359'999);
        QCOMPARE(int(pic.readRegister(0x70)), 0);
        pic.run(2);
        QCOMPARE(int(pic.readRegister(0x70)), 1);
        QCOMPARE(int(pic.pc()), 1);
    }

    // A program memory word written by the program: the two words after the one that sets WR
    // are skipped, the processor halts for the write, EEIF is set. WRT clear forbids it.
    void programMemoryWrite_data() {
        QTest::addColumn<int>("config");
        QTest::addColumn<bool>("written");
        QTest::newRow("writable") << int(Pic16F87x::kBoardConfigWord) << true;
        QTest::newRow("WRT clear") << int(kWriteProtected) << false;
    }

    void programMemoryWrite() {
        QFETCH(int, config);
        QFETCH(bool, written);
        Pic16F87x pic;
        pic.setConfigWord(std::uint16_t(config));
        pic.powerOnReset();
        load(pic,
             {bsf(STATUS, 6), movlw(0x01), movwf(0x0F), movlw(0x80),    movwf(0x0D),  movlw(0x12),
              movwf(0x0E),    movlw(0x34), movwf(0x0C), bsf(STATUS, 5), bsf(0x0C, 7), bsf(0x0C, 2),
              movlw(0x55),    movwf(0x0D), movlw(0xAA), movwf(0x0D),    bsf(0x0C, 1), incf(0x70),
              incf(0x70),     incf(0x71),  gotoK(20)});
        pic.run(16); // up to the instruction that sets WR
        QCOMPARE(int(pic.pc()), 16);
        const std::uint64_t before = pic.cycles();
        pic.run(1);
        if (written) {
            QCOMPARE(int(pic.programWord(0x0180)), 0x1234);
            QCOMPARE(int(pic.pc()), 19);
            QVERIFY(pic.readRegister(PIR2) & 0x10);
            pic.run(19'999); // halted for the write
            QCOMPARE(int(pic.readRegister(0x71)), 0);
            pic.run(2);
            QCOMPARE(int(pic.readRegister(0x71)), 1);
            QCOMPARE(pic.cycles() - before, std::uint64_t(1 + 2 + 20'000 + 1));
        } else {
            QCOMPARE(int(pic.programWord(0x0180)), 0x3FFF);
            QCOMPARE(int(pic.pc()), 17);
        }
        pic.run(10);
        QCOMPARE(int(pic.readRegister(0x70)), written ? 0 : 2);
        QCOMPARE(int(pic.readRegister(0x71)), 1);
    }
};

QTEST_GUILESS_MAIN(TstWatchdog)
#include "tst_watchdog.moc"

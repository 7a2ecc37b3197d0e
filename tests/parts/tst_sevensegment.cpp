// Four multiplexed common-cathode digits: what is lit at each instant, and what the eye sees
// of a digit refreshed at a given rate.

#include "device/PinBus.h"
#include "parts/SevenSegment.h"

#include <QtTest>

using namespace vireo::sim;

namespace {

constexpr std::uint32_t kClockHz = 20'000'000;
constexpr double kCyclesPerSecond = kClockHz / 4.0;

// Segments on PORTD (a = RD0 … dp = RD7), digits on RA2–RA5.
SevenSegment::Wiring portDWithDigitsOnA(bool activeLow = false) {
    SevenSegment::Wiring w;
    for (int i = 0; i < 8; ++i)
        w.segments[std::size_t(i)] = {Port::D, i};
    for (int i = 0; i < 4; ++i)
        w.digits[std::size_t(i)] = {Port::A, 2 + i};
    w.digitActiveLow = activeLow;
    return w;
}

// What the PIC does with the ports, told to the bus as its ports tell it.
struct Board {
    PinBus bus;
    SevenSegment display{kClockHz, portDWithDigitsOnA()};
    Board() { display.attach(bus); }
    ~Board() { display.detach(bus); }
    void segments(std::uint8_t value, std::uint64_t cycle) {
        bus.notifyDriven(3, 0xFF, 0xFF, value, cycle);
    }
    void digit(int d, std::uint64_t cycle) {
        const std::uint8_t level = d < 0 ? 0 : std::uint8_t(1u << (2 + d));
        bus.notifyDriven(0, 0x3C, 0x3C, level, cycle);
    }
};

} // namespace

class TstSevenSegment : public QObject {
    Q_OBJECT

private slots:
    // A segment is lit only while its pin is high and its digit selected, whatever the order
    // the program sets them in; a let-go pin lights nothing.
    void litAtTheInstant() {
        Board b;
        b.segments(0x06, 10); // b and c: a "1"
        QCOMPARE(b.display.lit(0, 1), false);
        b.digit(1, 20);
        QVERIFY(b.display.lit(1, 1) && b.display.lit(1, 2));
        QVERIFY(!b.display.lit(1, 0) && !b.display.lit(0, 1));
        QCOMPARE(b.display.litSince(1, 1), std::uint64_t(20));
        b.bus.notifyDriven(3, 0x02, 0x00, 0x00, 30); // RD1 made an input
        QVERIFY(!b.display.lit(1, 1) && b.display.lit(1, 2));
        b.digit(-1, 40);
        QVERIFY(!b.display.lit(1, 2));
    }

    // Wired straight to the cathode, a digit is on while its pin is low.
    void cathodeOnThePin() {
        PinBus bus;
        SevenSegment display(kClockHz, portDWithDigitsOnA(true));
        display.attach(bus);
        bus.notifyDriven(3, 0xFF, 0xFF, 0x01, 0);
        bus.notifyDriven(0, 0x3C, 0x3C, 0x38, 0); // RA2 low: the first digit
        QVERIFY(display.lit(0, 0));
        QVERIFY(!display.lit(1, 0));
        display.detach(bus);
    }

    // A digit pin let go selects nothing, unless the board pulls it up: then it selects a
    // digit switched by a high level.
    void letGoDigitPin_data() {
        QTest::addColumn<bool>("pulledUp");
        QTest::addColumn<bool>("activeLow");
        QTest::addColumn<bool>("lit");
        QTest::newRow("floating, high selects") << false << false << false;
        QTest::newRow("floating, low selects") << false << true << false;
        QTest::newRow("pulled up, high selects") << true << false << true;
        QTest::newRow("pulled up, low selects") << true << true << false;
    }
    void letGoDigitPin() {
        QFETCH(bool, pulledUp);
        QFETCH(bool, activeLow);
        QFETCH(bool, lit);
        PinBus bus;
        SevenSegment::Wiring w = portDWithDigitsOnA(activeLow);
        w.digitPullUps = pulledUp ? 0x04 : 0; // RA4, the third digit
        SevenSegment display(kClockHz, w);
        display.attach(bus);
        bus.notifyDriven(3, 0xFF, 0xFF, 0x01, 0);
        // RA4 let go; the other digits driven to their "off" level.
        bus.notifyDriven(0, 0x3C, 0x2C, activeLow ? 0x2C : 0x00, 0);
        QCOMPARE(display.lit(2, 0), lit);
        QVERIFY(!display.lit(0, 0) && !display.lit(1, 0) && !display.lit(3, 0));
        display.detach(bus);
    }

    // Four digits showing 1 2 3 4, each on for a quarter of the refresh period; the eye is
    // sampled 1000 times over half a second, once the display has run for a second.
    void refreshRate_data() {
        QTest::addColumn<double>("hz");
        QTest::addColumn<bool>("steady");
        QTest::newRow("1 kHz") << 1000.0 << true;
        QTest::newRow("100 Hz") << 100.0 << true;
        QTest::newRow("60 Hz") << 60.0 << true;
        QTest::newRow("55 Hz") << 55.0 << true;
        QTest::newRow("45 Hz") << 45.0 << false;
        QTest::newRow("25 Hz") << 25.0 << false;
        QTest::newRow("5 Hz") << 5.0 << false;
    }
    void refreshRate() {
        QFETCH(double, hz);
        QFETCH(bool, steady);
        static const std::uint8_t kDigitPattern[4] = {0x06, 0x5B, 0x4F, 0x66}; // 1 2 3 4
        Board b;
        const double turn = kCyclesPerSecond / hz / 4;
        const auto end = std::uint64_t(1.5 * kCyclesPerSecond);
        const auto sampleFrom = std::uint64_t(1.0 * kCyclesPerSecond);
        // Off the turns' phase, so that the samples do not all fall as a digit changes.
        const std::uint64_t step = (end - sampleFrom) / 1000 + 7;
        std::uint64_t nextSample = sampleFrom;
        int samples = 0;
        std::array<int, 4> whole{}; // samples where the digit shows its whole number
        std::array<int, 4> ghost{}; // samples where it shows a segment not its own
        for (int k = 0;; ++k) {
            const auto at = std::uint64_t(k * turn);
            const auto next = std::uint64_t((k + 1) * turn);
            if (at >= end) break;
            const int d = k % 4;
            // Blank, select, then the segments: as a program switches digits.
            b.segments(0, at);
            b.digit(d, at + 1);
            b.segments(kDigitPattern[d], at + 2);
            for (; nextSample < next && nextSample < end; nextSample += step) {
                if (nextSample < at + 2) continue;
                ++samples;
                for (int i = 0; i < 4; ++i) {
                    const std::uint8_t seen = b.display.pattern(i, nextSample);
                    whole[std::size_t(i)] += seen == kDigitPattern[i];
                    ghost[std::size_t(i)] += (seen & ~kDigitPattern[i]) != 0;
                }
            }
        }
        QVERIFY(samples > 900);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(ghost[std::size_t(i)], 0);
            if (steady)
                QCOMPARE(whole[std::size_t(i)], samples);
            else {
                // Dark for part of the time, lit for part: it flickers.
                QVERIFY2(whole[std::size_t(i)] < samples * 95 / 100,
                         qPrintable(QString::number(whole[std::size_t(i)])));
                QVERIFY(whole[std::size_t(i)] > 0);
            }
        }
    }

    // A program that stops multiplexing leaves one digit lit; the others fade out after the
    // eye's persistence, not at once.
    void multiplexingStops() {
        Board b;
        b.segments(0x3F, 0);
        b.digit(0, 0);
        b.digit(1, 1000);
        const auto persistence =
            std::uint64_t(SevenSegment::kPersistenceSeconds * kCyclesPerSecond);
        QCOMPARE(int(b.display.pattern(0, 1000 + persistence / 2)), 0x3F);
        QCOMPARE(int(b.display.pattern(0, persistence + 1)), 0);
        QCOMPARE(int(b.display.pattern(1, 10 * persistence)), 0x3F);
        QCOMPARE(int(b.display.pattern(2, 10)), 0); // never lit
    }
};

QTEST_GUILESS_MAIN(TstSevenSegment)
#include "tst_sevensegment.moc"

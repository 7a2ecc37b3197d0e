// A debugger's stops: run() halts before an instruction at a marked program address and after
// an instruction that wrote a marked register, and says why it returned.

#include "sim/Pic16F877.h"

#include <QtTest>

#include <initializer_list>

using namespace vireo::sim;

namespace {

constexpr std::uint16_t kNop = 0x0000;
constexpr std::uint16_t movlw(int k) {
    return std::uint16_t(0x3000 | k);
}
constexpr std::uint16_t movwf(int f) {
    return std::uint16_t(0x0080 | f);
}
constexpr std::uint16_t incf(int f) {
    return std::uint16_t(0x0A80 | f);
}
constexpr std::uint16_t movfW(int f) {
    return std::uint16_t(0x0800 | f);
}
constexpr std::uint16_t gotoK(int k) {
    return std::uint16_t(0x2800 | k);
}

void load(Pic16F877& pic, std::initializer_list<std::uint16_t> words, int origin = 0) {
    for (std::uint16_t w : words)
        pic.setProgramWord(origin++, w);
}

} // namespace

class TstBreakpoints : public QObject {
    Q_OBJECT

private slots:
    // Stops before the marked instruction, resumes through it, and stops there again the next
    // time round the loop; step() is never stopped.
    void programBreakpoint() {
        Pic16F877 pic;
        load(pic, {kNop, incf(0x20), kNop, gotoK(0)});
        pic.setBreakpoint(1, true);
        QVERIFY(pic.breakpoint(1));
        QCOMPARE(pic.run(1000), std::uint64_t(1));
        QCOMPARE(pic.stopReason(), StopReason::Breakpoint);
        QCOMPARE(int(pic.pc()), 1);
        QCOMPARE(int(pic.readRegister(0x20)), 0);  // not executed
        QCOMPARE(pic.run(1000), std::uint64_t(5)); // incf, nop, goto (2), nop
        QCOMPARE(pic.stopReason(), StopReason::Breakpoint);
        QCOMPARE(int(pic.readRegister(0x20)), 1);
        QCOMPARE(pic.step(), 1);
        QCOMPARE(int(pic.readRegister(0x20)), 2);
        pic.setBreakpoint(1, false);
        QCOMPARE(pic.run(100), std::uint64_t(100));
        QCOMPARE(pic.stopReason(), StopReason::Budget);
    }

    // A word written to a marked address keeps the mark and runs as itself once resumed.
    void markSurvivesProgramWrite() {
        Pic16F877 pic;
        pic.setBreakpoint(2, true);
        load(pic, {kNop, kNop, movlw(0x42), gotoK(0)});
        pic.run(100);
        QCOMPARE(int(pic.pc()), 2);
        QCOMPARE(int(pic.programWord(2)), int(movlw(0x42)));
        pic.run(1);
        QCOMPARE(int(pic.w()), 0x42);
        pic.clearBreakpoints();
        QVERIFY(!pic.breakpoint(2));
    }

    // An interrupt that vectors to a marked 0x0004 stops there before the handler runs.
    void breakpointAtInterruptVector() {
        Pic16F877 pic;
        load(pic, {movlw(0xA0), movwf(0x0B), kNop, gotoK(2), incf(0x21)}); // GIE, T0IE
        pic.writeRegister(0x81, 0xC8); // TMR0 on the instruction clock, no prescaler
        pic.setBreakpoint(4, true);
        pic.run(10000);
        QCOMPARE(pic.stopReason(), StopReason::Breakpoint);
        QCOMPARE(int(pic.pc()), 4);
        QCOMPARE(int(pic.readRegister(0x21)), 0);
    }

    // A data breakpoint stops right after the instruction that wrote the register, by any
    // path: the bank's address, a mirror of the shared bank, INDF. Reads and the monitor's
    // writes do not stop it.
    void dataBreakpoint_data() {
        QTest::addColumn<int>("marked");
        QTest::addColumn<int>("written");
        QTest::addColumn<bool>("indirect");
        QTest::newRow("general register") << 0x20 << 0x20 << false;
        QTest::newRow("through INDF") << 0x20 << 0x20 << true;
        QTest::newRow("shared bank, marked at a mirror") << 0xF5 << 0x75 << false;
        QTest::newRow("a peripheral's register") << 0x06 << 0x06 << false;
    }

    void dataBreakpoint() {
        QFETCH(int, marked);
        QFETCH(int, written);
        QFETCH(bool, indirect);
        Pic16F877 pic;
        const int f = indirect ? 0x00 : written;
        load(pic,
             {movlw(written), movwf(0x04), movfW(f), kNop, movlw(0x5A), movwf(f), kNop, gotoK(6)});
        pic.setDataBreakpoint(marked, true);
        QVERIFY(pic.dataBreakpoint(marked));
        pic.writeRegister(written, 0x11); // the monitor's write: no stop
        QCOMPARE(pic.run(1000), std::uint64_t(6));
        QCOMPARE(pic.stopReason(), StopReason::DataBreakpoint);
        QCOMPARE(pic.stopRegister(), written);
        QCOMPARE(int(pic.pc()), 6);
        // Marked, the register still reads and writes as before.
        if (written != 0x06) QCOMPARE(int(pic.readRegister(written)), 0x5A);
        QCOMPARE(pic.run(100), std::uint64_t(100));
        QCOMPARE(pic.stopReason(), StopReason::Budget);
        pic.setDataBreakpoint(marked, false);
        QVERIFY(!pic.dataBreakpoint(marked));
    }
};

QTEST_GUILESS_MAIN(TstBreakpoints)
#include "tst_breakpoints.moc"

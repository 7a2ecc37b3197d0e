// A debugger's stops: run() halts before an instruction at a marked program address and after
// an instruction that wrote a marked register, and says why it returned. With a trace and a
// monitor attached, run() goes through its second loop: what it records and where it stops
// must agree with stepping the device one instruction at a time.

#include "device/ExecutionHistory.h"
#include "device/Pic16F87x.h"

#include <QtTest>

#include <initializer_list>
#include <vector>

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

void load(Pic16F87x& pic, std::initializer_list<std::uint16_t> words, int origin = 0) {
    for (std::uint16_t w : words)
        pic.setProgramWord(origin++, w);
}

// Programs with interrupts, skips, calls and a computed jump, given as (origin, words) runs.
using Program = QList<QPair<int, QList<int>>>;

void load(Pic16F87x& pic, const Program& program) {
    for (const auto& [origin, words] : program) {
        int at = origin;
        for (int w : words)
            pic.setProgramWord(at++, std::uint16_t(w));
    }
    pic.powerOnReset();
}

// What stepping one instruction at a time shows from outside: each instruction executed
// (an interrupt's entry is not one) with the cycle it started at and W and STATUS after it,
// and the cycle after each one and the value `watched` had then.
struct Stepped {
    std::vector<HistoryEntry> executed;
    std::vector<std::pair<std::uint64_t, std::uint8_t>> watched;
};

Stepped stepped(const Program& program, std::uint64_t cycles, int watched) {
    Pic16F87x pic;
    load(pic, program);
    Stepped out;
    while (pic.cycles() < cycles) {
        const std::uint16_t pc = pic.pc();
        const std::uint64_t cycle = pic.cycles();
        const bool gie = pic.readRegister(0x0B) & 0x80;
        const bool asleep = pic.sleeping();
        pic.step();
        // Nothing in these programs jumps to 0x0004 itself.
        const bool vectored = gie && !(pic.readRegister(0x0B) & 0x80) && pic.pc() == 4;
        if (vectored || (asleep && pic.sleeping())) continue;
        out.executed.push_back({cycle, pc, pic.programWord(pc), pic.w(), pic.readRegister(0x03)});
        out.watched.emplace_back(pic.cycles(), pic.readRegister(watched));
    }
    return out;
}

} // namespace

class TstBreakpoints : public QObject {
    Q_OBJECT

private slots:
    // Stops before the marked instruction, resumes through it, and stops there again the next
    // time round the loop; step() is never stopped.
    void programBreakpoint() {
        Pic16F87x pic;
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
        Pic16F87x pic;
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
        Pic16F87x pic;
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
        Pic16F87x pic;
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

    void agreesWithStepping_data() {
        QTest::addColumn<Program>("program");
        QTest::addColumn<int>("marked");  // a program address
        QTest::addColumn<int>("watched"); // a register only incremented: each write changes it
        // TMR0 at 1:2 interrupts a loop over RAM through INDF, a call, a skip on FSR and a
        // table read with a computed jump; the handler saves W and STATUS.
        const Program mixed{
            {0x0000, {0x2820}},
            {0x0004,
             {0x00F0, 0x0E03, 0x00F1, 0x110B, 0x0AF2, 0x0E71, 0x0083, 0x0EF0, 0x0E70, 0x0009}},
            {0x0020, {0x1683, 0x3000, 0x0081, 0x1283, 0x30A0, 0x008B, 0x3020, 0x0084,
                      0x0800, 0x3E01, 0x0080, 0x0A84, 0x2040, 0x1F04, 0x2828, 0x3003,
                      0x2043, 0x07D0, 0x1703, 0x0AA0, 0x1303, 0x2826}},
            {0x0040, {0x0DE0, 0x03E1, 0x0008, 0x0782, 0x3401, 0x3402, 0x3403, 0x3404}}};
        QTest::newRow("handler's first") << mixed << 0x0004 << 0x72;
        QTest::newRow("after a skip") << mixed << 0x002F << 0x72;
        QTest::newRow("table entry") << mixed << 0x0047 << 0x72;
        // TMR2 (period 0x41) through PEIE interrupts a decfsz delay and nested calls.
        const Program delay{
            {0x0000, {0x2810}},
            {0x0004, {0x108C, 0x0AB0, 0x0009}},
            {0x0010,
             {0x1683, 0x3040, 0x0092, 0x148C, 0x1283, 0x3004, 0x0092, 0x30C0, 0x008B, 0x3003,
              0x00B1, 0x0BB1, 0x281B, 0x2022, 0x1830, 0x0AB2, 0x2819}},
            {0x0022, {0x2024, 0x0008, 0x0AB3, 0x0008}}};
        QTest::newRow("delay loop") << delay << 0x001B << 0x30;
        QTest::newRow("nested call") << delay << 0x0024 << 0x33;
        QTest::newRow("skipped over") << delay << 0x001F << 0x32;
    }

    // The trace holds exactly the instructions stepping sees; a breakpoint stops at each of
    // their arrivals at its address; a data breakpoint after each write; and the device ends
    // where a plain run leaves it.
    void agreesWithStepping() {
        QFETCH(Program, program);
        QFETCH(int, marked);
        QFETCH(int, watched);
        constexpr std::uint64_t kCycles = 20'000;
        const Stepped reference = stepped(program, kCycles, watched);
        QVERIFY(reference.executed.size() > 5000);

        Pic16F87x pic;
        load(pic, program);
        ExecutionHistory trace(std::size_t(1) << 15);
        pic.attachMonitor(nullptr, &trace);
        pic.setBreakpoint(marked, true);
        pic.setDataBreakpoint(watched, true);
        std::vector<std::uint64_t> arrivals, writes;
        while (pic.cycles() < kCycles) {
            pic.run(kCycles - pic.cycles());
            if (pic.stopReason() == StopReason::Breakpoint) {
                QCOMPARE(int(pic.pc()), marked);
                arrivals.push_back(pic.cycles());
            } else if (pic.stopReason() == StopReason::DataBreakpoint) {
                QCOMPARE(pic.stopRegister(), watched);
                writes.push_back(pic.cycles());
            }
        }

        QCOMPARE(trace.size(), reference.executed.size());
        for (std::size_t i = 0; i < trace.size(); ++i) {
            const HistoryEntry& a = trace.at(i);
            const HistoryEntry& b = reference.executed[i];
            QVERIFY2(a.cycle == b.cycle && a.address == b.address && a.word == b.word &&
                         a.w == b.w && a.status == b.status,
                     qPrintable(QStringLiteral("instruction %1 at %2").arg(i).arg(b.address)));
        }
        std::vector<std::uint64_t> expectedArrivals, expectedWrites;
        std::uint8_t before = 0;
        for (std::size_t i = 0; i < reference.executed.size(); ++i) {
            if (reference.executed[i].address == marked)
                expectedArrivals.push_back(reference.executed[i].cycle);
            const auto& [after, value] = reference.watched[i];
            if (value != before) expectedWrites.push_back(after);
            before = value;
        }
        QVERIFY(!expectedArrivals.empty() && !expectedWrites.empty());
        QCOMPARE(arrivals, expectedArrivals);
        QCOMPARE(writes, expectedWrites);

        Pic16F87x plain;
        load(plain, program);
        plain.run(kCycles);
        QVERIFY(plain.saveState() == pic.saveState());
    }
};

QTEST_GUILESS_MAIN(TstBreakpoints)
#include "tst_breakpoints.moc"

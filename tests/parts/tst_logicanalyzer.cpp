// The logic analyzer: the edges of a known program at their cycles, its period and duty
// cycle, a record bounded in time and in size, and the VCD it writes read back by sigrok-cli.

#include "device/Pic16F87x.h"
#include "parts/LogicAnalyzer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vireo::sim;

namespace {

// RB0 an output, then high for 4 cycles and low for 3, over and over: the BSF at cycle 3,
// the BCF at 7, the GOTO back takes 2, the next BSF at 10.
void loadToggler(Pic16F87x& pic) {
    const std::uint16_t words[] = {0x1683, 0x0186, 0x1283, 0x1406, 0x0000,
                                   0x0000, 0x0000, 0x1006, 0x2803};
    int address = 0;
    for (std::uint16_t w : words)
        pic.setProgramWord(address++, w);
}

constexpr int kRb0 = 6, kRc0 = 14; // among all pins, in their order

} // namespace

class TstLogicAnalyzer : public QObject {
    Q_OBJECT

private slots:
    void edgesAtTheirCycles() {
        Pic16F87x pic;
        loadToggler(pic);
        LogicAnalyzer analyzer(pic.clockHz());
        analyzer.attach(pic.pinBus());
        QCOMPARE(int(analyzer.pins().size()), 33);
        pic.run(24);
        QCOMPARE(analyzer.initialValue(kRb0), LogicAnalyzer::Released);
        const std::vector<LogicAnalyzer::Edge> edges = analyzer.edges(kRb0);
        const std::vector<std::pair<std::uint64_t, LogicAnalyzer::Value>> want = {
            {1, LogicAnalyzer::Low},   {3, LogicAnalyzer::High}, {7, LogicAnalyzer::Low},
            {10, LogicAnalyzer::High}, {14, LogicAnalyzer::Low}, {17, LogicAnalyzer::High},
            {21, LogicAnalyzer::Low}};
        QCOMPARE(edges.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            QCOMPARE(edges[i].cycle, want[i].first);
            QCOMPARE(edges[i].value, want[i].second);
        }
        QCOMPARE(analyzer.valueAt(kRb0, 12), LogicAnalyzer::High);
        QCOMPARE(analyzer.valueAt(kRc0, 12), LogicAnalyzer::Released); // untouched
        const LogicAnalyzer::Measurement m = analyzer.measure(kRb0, 24);
        QVERIFY(m.valid);
        QCOMPARE(m.periodSeconds, 7 * 200e-9);
        QCOMPARE(m.dutyPercent, 400.0 / 7);
        QVERIFY(!analyzer.measure(kRc0, 24).valid);
    }

    // Only the chosen pins; the oldest edges go beyond the window or the limit, and the
    // value they left becomes the one at the origin.
    void boundedRecord() {
        Pic16F87x pic;
        loadToggler(pic);
        // A window of 2 us: 10 cycles at 20 MHz.
        LogicAnalyzer analyzer(pic.clockHz(), 2e-6);
        analyzer.attach(pic.pinBus(), {Pin{Port::B, 0}});
        pic.run(31);
        // At the edge of cycle 28 those before 18 went; the last of them rose at 17.
        QCOMPARE(analyzer.origin(), std::uint64_t(17));
        QCOMPARE(analyzer.initialValue(0), LogicAnalyzer::High);
        QCOMPARE(analyzer.edges(0).size(), std::size_t(3)); // 21, 24 and 28
        LogicAnalyzer capped(pic.clockHz(), 10, 3);
        capped.attach(pic.pinBus(), {Pin{Port::B, 0}}, pic.cycles());
        pic.run(70);
        QCOMPARE(capped.edgeCount(), std::size_t(3));
    }

    // Thousands of edges, past the room first made for them and then past the limit: every
    // edge kept is whole and in order, and the oldest dropped leaves its value at the origin.
    void longRecord_data() {
        QTest::addColumn<std::size_t>("maxEdges");
        QTest::addColumn<std::uint64_t>("cycles");
        QTest::newRow("growing, never full") << std::size_t(100'000) << std::uint64_t(70'000);
        QTest::newRow("full, then wrapping") << std::size_t(5'000) << std::uint64_t(70'000);
    }
    void longRecord() {
        QFETCH(std::size_t, maxEdges);
        QFETCH(std::uint64_t, cycles);
        Pic16F87x pic;
        loadToggler(pic);
        LogicAnalyzer analyzer(pic.clockHz(), 10, maxEdges);
        analyzer.attach(pic.pinBus(), {Pin{Port::B, 0}});
        pic.run(cycles);
        // RB0 an output at cycle 1, then rises at 3 + 7k and falls at 7 + 7k, each edge made
        // by an instruction that began before the run's end.
        const std::uint64_t end = pic.cycles();
        const std::size_t made =
            1 + std::size_t((end - 4) / 7 + 1) + std::size_t((end - 8) / 7 + 1);
        const std::vector<LogicAnalyzer::Edge> edges = analyzer.edges(0);
        QCOMPARE(edges.size(), std::min(made, maxEdges));
        QCOMPARE(analyzer.edgeCount(), edges.size());
        LogicAnalyzer::Value previous = analyzer.initialValue(0);
        std::uint64_t last = analyzer.origin();
        for (const LogicAnalyzer::Edge& e : edges) {
            QVERIFY(e.cycle > last);
            QVERIFY(e.value != previous);
            if (e.cycle > 1)
                QCOMPARE(e.cycle % 7, std::uint64_t(e.value == LogicAnalyzer::High ? 3 : 0));
            previous = e.value;
            last = e.cycle;
        }
        QCOMPARE(analyzer.valueAt(0, pic.cycles()), previous);
    }

    // The VCD of the toggler read by sigrok-cli, which writes the edges it read as a VCD of
    // its own: RB0's rising and falling edges at their times (100 ns units at 20 MHz).
    void sigrokReadsTheVcd() {
        const QString sigrok = QStandardPaths::findExecutable(QStringLiteral("sigrok-cli"));
        if (sigrok.isEmpty()) QSKIP("sigrok-cli is not installed");
        Pic16F87x pic;
        loadToggler(pic);
        LogicAnalyzer analyzer(pic.clockHz());
        analyzer.attach(pic.pinBus());
        pic.run(24);
        const QByteArray vcd = analyzer.vcd(pic.cycles());
        QVERIFY(vcd.contains("$timescale 100 ns $end"));
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("toggler.vcd")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(vcd);
        file.close();
        QProcess p;
        p.start(sigrok, {QStringLiteral("-i"), file.fileName(), QStringLiteral("-I"),
                         QStringLiteral("vcd"), QStringLiteral("-O"), QStringLiteral("vcd")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpressionMatch var =
            QRegularExpression(QStringLiteral(R"(\$var wire 1 (\S+) RB0 \$end)")).match(out);
        QVERIFY2(var.hasMatch(), qPrintable(out));
        const QString id = var.captured(1);
        // "#t change change...": RB0's changes after time 0.
        QStringList seen;
        const QRegularExpression stamp(QStringLiteral(R"(^#(\d+)(.*)$)"),
                                       QRegularExpression::MultilineOption);
        for (auto it = stamp.globalMatch(out); it.hasNext();) {
            const auto m = it.next();
            for (const QString& change : m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (change.mid(1) == id && m.captured(1) != QLatin1String("0"))
                    seen << m.captured(1) + QLatin1Char('=') + change.left(1);
        }
        // Cycles 3, 7, 10, 14, 17, 21 at 200 ns: 6, 14, 20… in 100 ns.
        QCOMPARE(seen, QStringList({QStringLiteral("6=1"), QStringLiteral("14=0"),
                                    QStringLiteral("20=1"), QStringLiteral("28=0"),
                                    QStringLiteral("34=1"), QStringLiteral("42=0")}));
    }
};

QTEST_GUILESS_MAIN(TstLogicAnalyzer)
#include "tst_logicanalyzer.moc"

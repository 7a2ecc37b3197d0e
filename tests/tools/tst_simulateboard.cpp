// `vireoctl simulate` with the classroom board's parts: the LCD's lines, keypad keys pressed at
// board times, the 24LC256's rows and a VCD of the pins, as a script reads them.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kData = QStringLiteral(VIREO_TEST_DATA "/tools/");

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

class Tool {
public:
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    Result run(const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VIREO_VIRTUAL_STATE"), path(QStringLiteral("placa.estado")));
        env.remove(QStringLiteral("VIREO_VIRTUAL_CLOCK"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(VIREOCTL_PATH), args);
        Result r;
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return r;
        r.exitCode = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// W, PC and the 64 rows of the register file come first.
constexpr int kRegisterLines = 2 + 64;

} // namespace

class TestSimulateBoard : public QObject {
    Q_OBJECT

private slots:
    void blocks_data();
    void blocks();
    void vcd();
    void unwritableVcd();
    void usageErrors_data();
    void usageErrors();
};

void TestSimulateBoard::blocks_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("earlier"); // lines of the blocks simulate had before, after the RAM
    QTest::addColumn<QStringList>("after");

    const QString hola = QStringLiteral("Hola            ");
    const QString blank(16, QLatin1Char(' '));
    const QString keys = QStringLiteral("5A              ");
    const QString fill = QStringLiteral(" FF").repeated(14);
    // aula.hex: "Hola", then each key echoed on the second line and logged to the 24LC256
    // from address 0000 on, one byte write each (its write cycle waited out).
    QTest::newRow("LCD, two keys, the memory")
        << QStringList{"--lcd", "--key", "5@100", "--key=a@400", "--i2c-eeprom"} << 0
        << QStringList{"", hola, keys, "", "0000: 35 41" + fill};
    QTest::newRow("the options in another order: the blocks in the same")
        << QStringList{"--i2c-eeprom", "--key", "A@400", "--lcd", "--key", "5@100"} << 0
        << QStringList{"", hola, keys, "", "0000: 35 41" + fill};
    QTest::newRow("a key after the run's end is never pressed")
        << QStringList{"--lcd", "--key", "5@700"} << 0 << QStringList{"", hola, blank};
    QTest::newRow("an empty memory prints nothing, not even the blank line")
        << QStringList{"--lcd", "--i2c-eeprom"} << 0 << QStringList{"", hola, blank};
    QTest::newRow("keys with no part shown") << QStringList{"--key", "5@100"} << 0 << QStringList{};
    QTest::newRow("after the EEPROM and the pins")
        << QStringList{"--i2c-eeprom", "--key", "#@100", "--pins", "--eeprom"}
        << 1 + 256 / 8 + 1 + 33 << QStringList{"", "0000: 23 FF" + fill};
    // The run goes through the debugger with --trace; the keys are pressed just the same.
    QTest::newRow("after the trace")
        << QStringList{"--trace", "1", "--lcd", "--key", "0@100", "--key", "D@300"} << 1 + 1
        << QStringList{"", hola, QStringLiteral("0D              ")};
}

// Each part's block after the ones simulate already had, after a blank line.
void TestSimulateBoard::blocks() {
    QFETCH(QStringList, options);
    QFETCH(int, earlier);
    QFETCH(QStringList, after);
    Tool tool;
    const Result r =
        tool.run(QStringList{"simulate", kData + "aula.hex", "--cycles", "3000000"} + options);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QStringList lines = r.out.split(QLatin1Char('\n'));
    QCOMPARE(lines.takeLast(), QString());
    if (earlier > 0) QCOMPARE(lines[kRegisterLines], QString());
    QCOMPARE(lines.mid(kRegisterLines + earlier), after);
}

// The VCD of the chosen pins, in the order given: the LCD's E strobed and its data lines, as
// sigrok-cli reads them.
void TestSimulateBoard::vcd() {
    Tool tool;
    const QString file = tool.path(QStringLiteral("aula.vcd"));
    const Result r = tool.run(QStringList{"simulate", kData + "aula.hex", "--cycles", "200000",
                                          "--vcd", file, "--vcd-pins", "re2,RD0,RE2"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.count(QLatin1Char('\n')), kRegisterLines); // no block for the VCD
    const QByteArray text = readFile(file);
    QVERIFY(text.contains("$timescale 100 ns $end"));
    QVERIFY2(text.contains("$var wire 1 ! RE2 $end\n$var wire 1 \" RD0 $end\n$upscope"),
             text.left(400).constData());
    // E's rises and falls after the outputs were set up: eleven strobes in 40 ms (six
    // instructions, "Hola", the second line's address), each BSF, NOP, BCF: 400 ns wide, the
    // first after the program's 20 ms wait.
    QList<qint64> rises, falls;
    qint64 stamp = -1;
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith('#')) stamp = line.mid(1).toLongLong();
        if (line == "1!") rises << stamp;
        if (line == "0!") falls << stamp;
    }
    QCOMPARE(rises.size(), 11);
    QCOMPARE(falls.size(), 1 + 11); // made an output at 0 first
    QVERIFY2(rises.first() > 200'000, qPrintable(QString::number(rises.first())));
    for (int i = 0; i < rises.size(); ++i)
        QCOMPARE(falls[i + 1] - rises[i], qint64(4));
    const QString sigrok = QStandardPaths::findExecutable(QStringLiteral("sigrok-cli"));
    if (sigrok.isEmpty()) QSKIP("sigrok-cli no está instalado (scripts/setup.sh lo instala)");
    QProcess p;
    p.start(sigrok, {QStringLiteral("-i"), file, QStringLiteral("-I"), QStringLiteral("vcd"),
                     QStringLiteral("--show")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QString shown = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(shown.contains(QStringLiteral("RE2")) && shown.contains(QStringLiteral("RD0")),
             qPrintable(shown));
}

void TestSimulateBoard::unwritableVcd() {
    Tool tool;
    const Result r = tool.run(QStringList{"simulate", kData + "aula.hex", "--cycles", "10", "--vcd",
                                          tool.path(QStringLiteral("no/x.vcd"))});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("Error: no se puede escribir ") +
                              tool.path(QStringLiteral("no/x.vcd")) + QStringLiteral(": ")),
             qPrintable(r.err));
}

void TestSimulateBoard::usageErrors_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    const QString keyUse = QStringLiteral("--key necesita TECLA@MS (TECLA 0-9, A-D, * o #; MS los "
                                          "milisegundos de la placa): ");
    QTest::newRow("no such key") << QStringList{"--key", "E@10"} << keyUse + "E@10";
    QTest::newRow("key without time") << QStringList{"--key=5"} << keyUse + "5";
    QTest::newRow("key with an empty time") << QStringList{"--key", "5@"} << keyUse + "5@";
    QTest::newRow("negative time") << QStringList{"--key", "5@-1"} << keyUse + "5@-1";
    QTest::newRow("two keys at once") << QStringList{"--key", "12@5"} << keyUse + "12@5";
    QTest::newRow("key without value") << QStringList{"--key"} << "falta el valor de --key";
    QTest::newRow("VCD pins without a file")
        << QStringList{"--vcd-pins", "RB0"} << "--vcd-pins necesita --vcd FICHERO";
    QTest::newRow("no such VCD pin")
        << QStringList{"--vcd", "x.vcd", "--vcd-pins", "RB0,RB8"}
        << "--vcd-pins necesita patillas separadas por comas (RA0-RA5, RB0-RB7, RC0-RC7, "
           "RD0-RD7, RE0-RE2): RB0,RB8";
    QTest::newRow("VCD without a file") << QStringList{"--vcd"} << "falta el valor de --vcd";
}

void TestSimulateBoard::usageErrors() {
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    Tool tool;
    const Result r = tool.run(QStringList{"simulate", "a.hex"} + options);
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith("vireoctl: " + message + "\nUso: vireoctl "), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestSimulateBoard)
#include "tst_simulateboard.moc"

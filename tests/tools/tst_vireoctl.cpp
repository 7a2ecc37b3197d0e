// vireoctl run as its users run it, against the virtual board on a temporary state file.

#include "virtualboard/VirtualBoardTransport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// A terminal for the progress bar is a pseudo-terminal, which only POSIX systems have.
#ifdef Q_OS_UNIX
#define VIREO_PSEUDO_TERMINAL 1
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef Q_OS_MACOS
#include <util.h>
#else
#include <pty.h>
#endif
#endif

using namespace vireo;

namespace {

// Prefix of the data files every command here reads. It is built by joining the build's
// VIREO_TEST_DATA string with "/tools/", so file names are appended directly, as in kData +
// "programa.hex".
const QString kData = QStringLiteral(VIREO_TEST_DATA "/tools/");
// The exact stderr texts the tests compare whole. The callers append "\n", so a change in wording
// or line ending on the tool's side shows up as a mismatch here.
const QString kOnline = QStringLiteral("PLACA ESTA ONLINE: La placa ha sido conectada :)");
const QString kFalloVolcado =
    QStringLiteral("ERROR: Fallo en Placa,no es posible realizar el Volcado");
const QString kFalloEscritura =
    QStringLiteral("ERROR: Error en la comunicacion con el PIC al enviar la memoria de programa");

// Holds what one vireoctl run left behind. If the process times out or crashes, exitCode stays -1
// and both streams stay empty, so every later comparison fails instead of the test hanging.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
    // Qt::SkipEmptyParts drops the empty piece after the final newline and also any blank
    // separator lines. Counts taken from this are therefore content lines only. Checks that depend
    // on blank lines split out themselves.
    QStringList lines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// An unreadable or missing file gives an empty array, so it compares unequal to any non-empty
// expected content, and equal to an empty one.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One virtual board for the whole test function: its state file lives in dir.
class Tool {
public:
    // Holds the state file, the config folder and any output files. It is deleted with the Tool,
    // so each test function starts with no saved board.
    QTemporaryDir dir;
    // The environment every run starts from. Tests insert variables into it after construction
    // (VIREO_VIRTUAL_CYCLES, VIREO_COM1, VIREO_VIRTUAL_STATE), and those apply to every later run
    // of the same Tool.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    // Pins the environment that decides which board and ports vireoctl uses, so the user's own
    // shell cannot change a result.
    Tool() {
        env.insert(QStringLiteral("VIREO_VIRTUAL_STATE"), statePath());
        // Pacing is set to "0" for every run; no test here sets it to anything else.
        env.insert(QStringLiteral("VIREO_VIRTUAL_PACING"), QStringLiteral("0"));
        // Faults are removed here and only added per call by run(), so one faulty command cannot
        // leak into the next one.
        env.remove(QStringLiteral("VIREO_VIRTUAL_FAULTS"));
        // VIREO_COM1 and VIREO_COM2 would override the port choice. Only the port tests set them,
        // on tool.env.
        env.remove(QStringLiteral("VIREO_COM1"));
        env.remove(QStringLiteral("VIREO_COM2"));
        // The window's port choices are read from here, never from the user's own.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    }

    // The state file's path, computed whether or not the file exists. Several tests check that it
    // was never created.
    QString statePath() const { return dir.filePath(QStringLiteral("placa.estado")); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Starts vireoctl with a copy of env, waits up to 60 s and collects both streams decoded as
    // UTF-8. An empty faults string leaves VIREO_VIRTUAL_FAULTS unset.
    Result run(const QStringList& args, const QString& faults = {}) {
        // The copy keeps the fault to this single call; env itself is never changed here.
        QProcessEnvironment e = env;
        if (!faults.isEmpty()) e.insert(QStringLiteral("VIREO_VIRTUAL_FAULTS"), faults);
        QProcess p;
        p.setProcessEnvironment(e);
        // Relative paths given on the command line, such as "leido.hex", "x.vcd" or
        // "no-existe/copia.hex", resolve inside the temporary folder.
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(VIREOCTL_PATH), args);
        Result r;
        // A timeout or abnormal exit returns the default Result, with exit code -1 and empty
        // streams.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return r;
        r.exitCode = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // A board command on the virtual board.
    Result board(QStringList args, const QString& faults = {}) {
        // Every board command names the virtual board explicitly. The port settings and COM
        // variables therefore do not matter to these runs.
        return run(QStringList{QStringLiteral("--device"), QStringLiteral("virtual")} + args,
                   faults);
    }
};

} // namespace

// Each slot is a Qt Test function; each _data slot fills a table whose rows run the slot of the
// same name once per row.
class TestVireoctl : public QObject {
    Q_OBJECT

private slots:
    void boardCommands_data();
    void boardCommands();
    void eepromAndRamPersist();
    void programRunsOnTheBoard();
    void runningProgramOutlivesTheCommand();
    void failedSaveFailsTheCommand();
    void unusableStatePathIsReported();
    void simulate_data();
    void simulate();
    void simulateNeverTouchesTheBoard();
    void simulatePins_data();
    void simulatePins();
    void simulateByNames_data();
    void simulateByNames();
    void simulateTrace();
    void simulateNameErrors_data();
    void simulateNameErrors();
    void simulateStaleCod();
    void simulateAnalog_data();
    void simulateAnalog();
    void simulateUart_data();
    void simulateUart();
    void simulateConfig_data();
    void simulateConfig();
    void simulatePart_data();
    void simulatePart();
    void programRoundTripSurvivesARestart();
    void boardSettingPutsANewChipInTheSocket();
    void cardKeepsAProgram();
    void verifyListsEveryDifferingWord();
    void verifyComparesTheFourteenBitsThePicKeeps();
    void verifyFindsAWordStoredWrongly();
    void faults_data();
    void faults();
    void failedReadLeavesTheFileAlone_data();
    void failedReadLeavesTheFileAlone();
    void damagedStateStartsAFreshBoard();
    void boardInUseIsReported();
    void portComesFromTheSettingsFile_data();
    void portComesFromTheSettingsFile();
    void i2cEepromOfTheVirtualBoard();
    void portChoicesOfTheWindow_data();
    void portChoicesOfTheWindow();
    void portsListsTheDevices();
    void fileCommands();
    void fileFailures_data();
    void fileFailures();
    void usageErrors_data();
    void usageErrors();
    void helpGoesToStdout();
    void helpAndVersion_data();
    void helpAndVersion();
    void commandHelp_data();
    void commandHelp();
#ifdef VIREO_PSEUDO_TERMINAL
    void progressBarOnlyOnATerminal();
#endif
};

// Rows name the command, the first output lines expected, how many non-empty stdout lines there
// are in all, and the whole of stderr.
void TestVireoctl::boardCommands_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<int>("outLines");
    QTest::addColumn<QString>("err");

    // A fresh board's EEPROM reads FF in every byte, eight to a row.
    const QString ff = QStringLiteral("FF FF FF FF FF FF FF FF");
    QTest::newRow("sync") << QStringList{"sync"} << QStringList() << 0 << kOnline + "\n";
    // 32 rows of 8 bytes each cover the 256 EEPROM bytes.
    QTest::newRow("read-eeprom") << QStringList{"read-eeprom"}
                                 << QStringList{"0000: " + ff, "0008: " + ff} << 32 << "";
    // PORTC reads RC7:RC6 high (the USART's TX at rest, RX held high by the PC's end) and
    // RC4:RC3 high (the board's pull-ups on the I2C lines).
    QTest::newRow("read-ram") << QStringList{"read-ram"}
                              << QStringList{"W: 00", "0000: 00 00 00 18 00 00 00 D8"} << 65 << "";
    // The address is accepted with a 0x prefix; 0xFF is the last EEPROM byte.
    QTest::newRow("read-cell eeprom")
        << QStringList{"read-cell", "eeprom", "0xff"} << QStringList{"FF"} << 1 << "";
    // Address 83 is STATUS seen from bank 1, so it shows the same power-on 18 as address 03.
    QTest::newRow("read-cell ram STATUS bank 1")
        << QStringList{"read-cell", "ram", "83"} << QStringList{"18"} << 1 << "";
    // 1FF is the highest RAM address accepted; usageErrors shows 0x200 rejected.
    QTest::newRow("write-cell ram")
        << QStringList{"write-cell", "ram", "1FF", "5a"} << QStringList() << 0 << "";
    QTest::newRow("write-cell eeprom")
        << QStringList{"write-cell", "eeprom", "0x00", "0x06"} << QStringList() << 0 << "";
    QTest::newRow("card-test") << QStringList{"card-test"} << QStringList() << 0
                               << "Memory card está conectada\n";
    QTest::newRow("card-save") << QStringList{"card-save"} << QStringList() << 0
                               << "Copia correcta\n";
    QTest::newRow("card-load") << QStringList{"card-load"} << QStringList() << 0
                               << "Lectura correcta\n";
    QTest::newRow("run") << QStringList{"run"} << QStringList() << 0 << "";
    // Run addresses are accepted from 0004 to 0FFF; 0004 and 0x0FFF are the two ends, and 3 and
    // 0x1000 are refused in usageErrors.
    QTest::newRow("run from 0004") << QStringList{"run", "0004"} << QStringList() << 0 << "";
    QTest::newRow("run from 0x0FFF") << QStringList{"run", "0x0FFF"} << QStringList() << 0 << "";
}

void TestVireoctl::boardCommands() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, out);
    QFETCH(int, outLines);
    QFETCH(QString, err);
    Tool tool;
    const Result r = tool.board(args);
    QCOMPARE(r.err, err);
    QCOMPARE(r.exitCode, 0);
    // The count is checked first, then only the leading lines given in the row, so rows with an
    // empty list check the count alone.
    QCOMPARE(r.lines().size(), outLines);
    QCOMPARE(r.lines().mid(0, out.size()), out);
}

// Each board() call is a separate vireoctl process, so anything read back here had to pass through
// the state file.
void TestVireoctl::eepromAndRamPersist() {
    Tool tool;
    QCOMPARE(tool.board({"write-cell", "eeprom", "20", "1b"}).exitCode, 0);
    QCOMPARE(tool.board({"write-cell", "ram", "20", "55"}).exitCode, 0);
    QCOMPARE(tool.board({"read-cell", "eeprom", "20"}).out, QStringLiteral("1B\n"));
    // The board stays powered between two commands: its RAM keeps what was written.
    QCOMPARE(tool.board({"read-cell", "ram", "20"}).out, QStringLiteral("55\n"));
    // A sync between commands must not clear the RAM just written.
    QCOMPARE(tool.board({"sync"}).exitCode, 0);
    QCOMPARE(tool.board({"read-ram"}).lines().value(5),
             QStringLiteral("0020: 55 00 00 00 00 00 00 00"));
    const Result dump = tool.board({"read-eeprom"});
    QCOMPARE(dump.lines().value(4), QStringLiteral("0020: 1B FF FF FF FF FF FF FF"));
}

// simulacion.hex is written, run with the default cycle count, stopped by sync, and its RAM and
// EEPROM are then read back.
void TestVireoctl::programRunsOnTheBoard() {
    Tool tool;
    QCOMPARE(tool.board({"write-prog", kData + "simulacion.hex"}).exitCode, 0);
    QCOMPARE(tool.board({"run"}).exitCode, 0);
    // Running, the monitor does not answer.
    QCOMPARE(tool.board({"read-cell", "ram", "20"}).exitCode, 1);
    // sync succeeds while the program runs and leaves the monitor answering again.
    QCOMPARE(tool.board({"sync"}).exitCode, 0);
    const QStringList ram = tool.board({"read-ram"}).lines();
    // 16 cycles, then 333 328 turns of 3 in the default million: 0x51610 counted in 0x21.
    QCOMPARE(ram.value(5), QStringLiteral("0020: 2A 10 00 00 00 00 00 00"));
    // The program has written 99 to EEPROM address 5 by the time it is stopped.
    QCOMPARE(tool.board({"read-cell", "eeprom", "5"}).out, QStringLiteral("99\n"));

    // From the loop, with cycles of our own: 0x21 goes on from where it was.
    tool.env.insert(QStringLiteral("VIREO_VIRTUAL_CYCLES"), QStringLiteral("30"));
    QCOMPARE(tool.board({"run", "14"}).exitCode, 0);
    QCOMPARE(tool.board({"sync"}).exitCode, 0);
    // Starting at the loop, 30 cycles are 10 turns of 3; 0x21 had 0x10, so it now holds 0x10 +
    // 0x0A = 0x1A.
    QCOMPARE(tool.board({"read-cell", "ram", "21"}).out, QStringLiteral("1A\n"));
}

void TestVireoctl::runningProgramOutlivesTheCommand() {
    Tool tool;
    // 46 cycles are the 16 to reach the loop plus 10 turns of 3, so 0x21 ends at 0x0A.
    tool.env.insert(QStringLiteral("VIREO_VIRTUAL_CYCLES"), QStringLiteral("46"));
    QCOMPARE(tool.board({"write-prog", kData + "simulacion.hex"}).exitCode, 0);
    QCOMPARE(tool.board({"run"}).exitCode, 0);
    // Another process finds it running, and stops it: 46 cycles, 10 turns.
    QCOMPARE(tool.board({"sync"}).exitCode, 0);
    QCOMPARE(tool.board({"read-cell", "ram", "21"}).out, QStringLiteral("0A\n"));
}

void TestVireoctl::failedSaveFailsTheCommand() {
    Tool tool;
    // A directory is created at the state file's own path, so the board can neither load a state
    // from it nor save one to it.
    QVERIFY(QDir().mkpath(tool.statePath())); // the state file cannot be written
    // Both texts embed the state path through arg(), so they match whatever temporary folder the
    // run got.
    const QString lost =
        QStringLiteral("ERROR: No se ha podido guardar el estado de la placa virtual en %1: el "
                       "cambio no se ha conservado.\n")
            .arg(tool.statePath());
    const QString damaged = QStringLiteral("Placa virtual: el estado guardado en %1 no se puede "
                                           "usar; la placa empieza borrada\n")
                                .arg(tool.statePath());
    // Each of these four commands changes the board. Each one must fail with exit code 1 and end
    // its stderr with the lost-change message, even though the command itself ran.
    for (const QStringList& change :
         {QStringList{"write-cell", "ram", "20", "55"},
          QStringList{"write-cell", "eeprom", "0", "1"},
          QStringList{"write-prog", kData + "programa.hex"}, QStringList{"run"}}) {
        const Result r = tool.board(change);
        QVERIFY2(r.exitCode == 1, qPrintable(change.join(' ') + ": " + r.err));
        QVERIFY2(r.err.endsWith(lost), qPrintable(r.err));
    }
    // A command that changes nothing has nothing to lose.
    const Result read = tool.board({"read-cell", "ram", "20"});
    QCOMPARE(read.exitCode, 0);
    QCOMPARE(read.err, damaged);
}

void TestVireoctl::unusableStatePathIsReported() {
    Tool tool;
    // A plain file named "carpeta" is created, so "carpeta/placa.estado" cannot exist and its
    // folder cannot be made.
    QFile blocker(tool.path("carpeta"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString state = tool.path("carpeta/placa.estado");
    // The override goes through env, so it replaces the path set in the constructor for this run.
    tool.env.insert(QStringLiteral("VIREO_VIRTUAL_STATE"), state);
    const Result r = tool.board({"sync"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("ERROR: El puerto virtual no se puede abrir: no es posible usar "
                                   "su fichero de estado %1 (compruebe la carpeta o "
                                   "VIREO_VIRTUAL_STATE).\n")
                        .arg(state));
}

// Each row gives the simulate options, the W and PC lines expected, the RAM row at 0x20, and the
// first EEPROM row. The first EEPROM row is empty when --eeprom is not given.
void TestVireoctl::simulate_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("first"); // W, PC
    QTest::addColumn<QString>("row20");
    QTest::addColumn<QString>("eepromRow0"); // empty: no EEPROM asked for

    // 16 cycles to the loop at 0014, 3 a turn; the EEPROM write ends 4 ms (20 000 cycles) on.
    QTest::newRow("a million cycles, the default")
        << QStringList() << QStringList{"W: AA", "PC: 0014"} << "0020: 2A 10 00 00 00 00 00 00"
        << QString();
    // 20 cycles are 16 to the loop, one 3-cycle turn and one more cycle. That last cycle is the
    // INCF that leaves 0x21 at 2 and PC at 0015. The EEPROM write, due 20 000 cycles later, has
    // not finished.
    QTest::newRow("20 cycles: ends after an INCF, EEPROM not yet written")
        << QStringList{"--cycles", "20", "--eeprom"} << QStringList{"W: AA", "PC: 0015"}
        << "0020: 2A 02 00 00 00 00 00 00"
        << "0000: FF FF FF FF FF FF FF FF";
    QTest::newRow("EEPROM written")
        << QStringList{"--eeprom", "--cycles=30000"} << QStringList{"W: AA", "PC: 0014"}
        << "0020: 2A 0B 00 00 00 00 00 00"
        << "0000: FF FF FF FF FF 99 FF FF";
    // Starting at 0x14 skips the setup before the loop, so W and 0x20 stay 00. 30 cycles make 10
    // turns of 3, giving 0x0A in 0x21.
    QTest::newRow("from the loop")
        << QStringList{"--from", "0x14", "--cycles", "30"} << QStringList{"W: 00", "PC: 0014"}
        << "0020: 00 0A 00 00 00 00 00 00" << QString();
    // Zero cycles execute nothing, so PC stays at the address given to --from, and PCL in the RAM
    // rows shows FF.
    QTest::newRow("no cycles") << QStringList{"--cycles=0", "--from=0FFF"}
                               << QStringList{"W: 00", "PC: 0FFF"}
                               << "0020: 00 00 00 00 00 00 00 00" << QString();
}

void TestVireoctl::simulate() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, first);
    QFETCH(QString, row20);
    QFETCH(QString, eepromRow0);
    Tool tool;
    const Result r = tool.run(QStringList{"simulate", kData + "simulacion.hex"} + options);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    // The split keeps the empty string after the last newline and any blank lines, so indices
    // match the printed lines one for one.
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(0, 2), first);
    // Power-on values: PCL follows PC, STATUS 0x18, TRISA 0x3F and OPTION_REG 0xFF in bank 1.
    QCOMPARE(lines[2].left(17), QStringLiteral("0000: 00 00 %1 18").arg(first[1].right(2)));
    QCOMPARE(lines[2 + 0x20 / 8], row20);
    QCOMPARE(lines[2 + 0x80 / 8],
             QStringLiteral("0080: 00 FF %1 18 00 3F FF FF").arg(first[1].right(2)));
    // The last of the 64 rows starts at 0x1F8, covering the RAM up to 0x1FF.
    QCOMPARE(lines[2 + 63].left(6), QStringLiteral("01F8: "));
    if (eepromRow0.isEmpty()) {
        QCOMPARE(lines.size(), 2 + 64 + 1); // the last line's end
    } else {
        // With --eeprom the output adds a blank line, then the 32 EEPROM rows from 0000 to 00F8,
        // and the final newline's empty string.
        QCOMPARE(lines.size(), 2 + 64 + 1 + 32 + 1);
        QCOMPARE(lines[2 + 64], QString());
        QCOMPARE(lines[2 + 64 + 1], eepromRow0);
        QCOMPARE(lines[2 + 64 + 32].left(6), QStringLiteral("00F8: "));
    }
}

// portB is both the PORTB value expected and the PORTA levels, since the program copies one into
// the other. intf is bit 1 of INTCON.
void TestVireoctl::simulatePins_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("portB"); // what the program copies from PORTA
    QTest::addColumn<bool>("intf");

    // patillas.hex: PORTA digital, copied to PORTB; PORTD counts.
    QTest::newRow("no level set") << QStringList{"--pins"} << 0x00 << false;
    // RB0 is an output the program raises: its INT input sees the edge.
    QTest::newRow("RA0") << QStringList{"--pin", "RA0=1", "--pins"} << 0x01 << true;
    // --pin=ra5=1, RA2 and RA3 give 0x20 + 0x04 + 0x08 = 0x2C. Lower case and the joined form with
    // = are both accepted.
    QTest::newRow("several, lower case, joined")
        << QStringList{"--pin=ra5=1", "--pins", "--pin", "RA2=1", "--pin", "RA3=1"} << 0x2C
        << false;
    // RA1 is set to 1 and then to 0, so only RA4 remains: 0x10.
    QTest::newRow("the last level wins")
        << QStringList{"--pin", "RA1=1", "--pin", "RA1=0", "--pin", "RA4=1", "--pins"} << 0x10
        << false;
    // An output's level stays its latch; the level set shows once it is an input.
    QTest::newRow("a level on an output pin")
        << QStringList{"--pin", "RB3=1", "--pins"} << 0x00 << false;
    // A level set is there from power-up: no edge on RB0 for the program.
    QTest::newRow("RB0 at 1 from power-up")
        << QStringList{"--pins", "--pin", "RB0=1"} << 0x00 << false;
}

// One line a pin, port by port: name, direction and level; inputs show the levels set.
void TestVireoctl::simulatePins() {
    // The rows differ only in their options; the 3 000 000 cycles let PORTD reach a fixed count of
    // 4.
    QFETCH(QStringList, options);
    QFETCH(int, portB);
    QFETCH(bool, intf);
    Tool tool;
    const Result r =
        tool.run(QStringList{"simulate", kData + "patillas.hex", "--cycles", "3000000"} + options);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    const QStringList all = r.out.split(QLatin1Char('\n'));
    // The line count is 2 + 64 + 1 + 33 + 1: W and PC, the RAM rows, a blank line, 6+8+8+8+3 = 33
    // pin lines, and the final empty string.
    QCOMPARE(all.size(), 2 + 64 + 1 + 33 + 1);
    QCOMPARE(all[2 + 64], QString()); // a blank line before the pins
    const QStringList pins = all.mid(2 + 64 + 1, 33);
    // PORTD counts a step about every 655 000 cycles: 4 after three million.
    QCOMPARE(all[2 + 1].left(11), QStringLiteral("0008: 04 00"));
    // Column 6 + 3·3 = 15 is byte 0x0B of that row, INTCON. Mask 0x02 picks the flag the row calls
    // intf.
    QCOMPARE(bool(all[2 + 1].mid(15, 2).toInt(nullptr, 16) & 0x02), intf); // INTCON
    const int portD = 0x04;
    QStringList expected;
    // Builds the lines in the tool's format, one per bit, low bit first. An output shows "salida"
    // with its latch, and an input shows "entrada" with the level set on it.
    const auto add = [&](QChar port, int bits, bool output, int levels) {
        for (int bit = 0; bit < bits; ++bit)
            expected << QStringLiteral("R%1%2 %3 %4")
                            .arg(port)
                            .arg(bit)
                            .arg(output ? "salida" : "entrada")
                            .arg((levels >> bit) & 1);
    };
    // PORTA's levels are the same value as PORTB, since the program copies PORTA there.
    add('A', 6, false, portB);
    add('B', 8, true, portB);
    add('C', 8, false, 0x18); // the board's pull-ups on the I2C lines
    add('D', 8, true, portD);
    // PORTE is all inputs with nothing set, so its three pins read 0.
    add('E', 3, false, 0);
    QCOMPARE(pins, expected);
    QCOMPARE(all.last(), QString());
}

void TestVireoctl::simulateAnalog_data() {
    QTest::addColumn<QStringList>("options");
    // The reading is compared in three places: CCPR1L, ADRESH and the first byte of row 0x20.
    QTest::addColumn<QString>("reading"); // ADRESH, left justified: the code's 8 high bits
    // code = floor(1024 · V / 5 V): 2.5 V gives 0x200.
    QTest::newRow("2.5 V") << QStringList{"--analog", "AN0=2.5"} << "80";
    QTest::newRow("no voltage: 0 V") << QStringList() << "00";
    // 5 V would be code 1024, which is clamped to 0x3FF; its eight high bits are FF.
    QTest::newRow("5 V: clamped to 0x3FF") << QStringList{"--analog=an0=5"} << "FF";
    // 1.25 V gives code 256 = 0x100, whose eight high bits are 0x40.
    QTest::newRow("1.25 V, the last given wins")
        << QStringList{"--analog", "AN0=4", "--analog", "AN0=1.25"} << "40";
    // A voltage on AN1 changes nothing for this program, which reads AN0 only.
    QTest::newRow("another channel leaves AN0 at 0") << QStringList{"--analog", "AN1=2.5"} << "00";
}

// gpasm's default output of a course program (INHX32, __CONFIG, org 0, DE): it starts at the
// reset vector, reads AN0 and sets the PWM duty from it, its EEPROM data loaded.
void TestVireoctl::simulateAnalog() {
    QFETCH(QStringList, options);
    QFETCH(QString, reading);
    Tool tool;
    const Result r = tool.run(
        QStringList{"simulate", kData + "potenciometro.hex", "--cycles", "2000", "--eeprom"} +
        options);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    // Column 6 + 3·5 of row 0x10 is byte 0x15, CCPR1L. Column 6 + 3·6 of row 0x18 is byte 0x1E,
    // ADRESH.
    QCOMPARE(lines[2 + 0x10 / 8].mid(6 + 3 * 5, 2), reading); // CCPR1L
    QCOMPARE(lines[2 + 0x18 / 8].mid(6 + 3 * 6, 2), reading); // ADRESH
    QCOMPARE(lines[2 + 0x20 / 8].left(8), QStringLiteral("0020: ") + reading);
    // 18 conversions of 12 T_AD at Fosc/32 (96 cycles) with the loop around them.
    QCOMPARE(lines[2 + 0x20 / 8].mid(9, 2), QStringLiteral("12"));
    QCOMPARE(lines[2 + 64 + 1].left(8), QStringLiteral("0000: 5A"));
}

void TestVireoctl::simulateUart_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("options");
    // "garbage" is a marker value and not text: the check then only asks for a non-empty line
    // without the reading.
    QTest::addColumn<QString>("received"); // the last line; "garbage": anything but the text
    // lectura.hex sends readings and echoes input; programa.hex never uses the serial port.
    const QString lectura = kData + "lectura.hex";
    // lectura.asm: a reading of AN0 every 104.9 ms as "AN0:128" CR LF; the PC's bytes echoed,
    // "r" answered with "r ok". The PC's text arrives from 10 ms on, long before the readings.
    QTest::newRow("echo, answer and two readings")
        << lectura << QStringList{"--analog", "AN0=2.5", "--uart-in", "hola\\r\\nr"}
        << "hola\\r\\nr ok\\r\\nAN0:128\\r\\nAN0:128\\r\\n";
    // \x72 is the byte for "r", so only the "r ok" answer comes back before the two readings.
    QTest::newRow("a byte as \\xNN") << lectura << QStringList{"--uart-in=\\x72", "--analog=AN0=5"}
                                     << "r ok\\r\\nAN0:255\\r\\nAN0:255\\r\\n";
    QTest::newRow("bytes outside printable ASCII")
        << lectura << QStringList{"--uart-in", "\\x01\\\\\\xE9"}
        << "\\x01\\\\\\xE9AN0:000\\r\\nAN0:000\\r\\n";
    QTest::newRow("nothing sent: an empty line") << kData + "programa.hex" << QStringList{} << "";
    // This program transmits at 9600 baud while the PC side listens at 38400, so the bytes
    // received cannot spell the readings.
    QTest::newRow("9600 baud: what a PC at 38400 makes of it")
        << kData + "lectura9600.hex" << QStringList{"--analog", "AN0=2.5"} << "garbage";
}

// The PC on the board's serial line at 38400 8N1: --uart-in what it sends, --uart what it got.
void TestVireoctl::simulateUart() {
    QFETCH(QString, program);
    QFETCH(QStringList, options);
    QFETCH(QString, received);
    Tool tool;
    // 1 100 000 cycles leave time for the two readings that the expected lines contain.
    const Result r =
        tool.run(QStringList{"simulate", program, "--cycles", "1100000", "--uart"} + options);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    // After the RAM block come a blank line, the received line and the final empty string, so
    // exactly 2 + 64 + 3.
    QCOMPARE(lines.size(), 2 + 64 + 3);
    QCOMPARE(lines[lines.size() - 3], QString()); // the blank line before it
    QCOMPARE(lines.last(), QString());
    // The received text is the line just before the final newline's empty string.
    const QString line = lines[lines.size() - 2];
    if (received != QLatin1String("garbage")) {
        QCOMPARE(line, received);
    } else {
        QVERIFY(!line.isEmpty());
        QVERIFY(!line.contains(QLatin1String("AN0:128")));
    }
}

void TestVireoctl::simulateConfig_data() {
    QTest::addColumn<QStringList>("options");
    // An empty pc skips the PC check.
    QTest::addColumn<QString>("pc");
    QTest::addColumn<QString>("reading"); // ADRESH with 2.5 V on AN0
    QTest::addColumn<bool>("timedOut");   // STATUS.TO clear: the watchdog reset the PIC
    // The file's word: no watchdog, no power-up timer.
    QTest::newRow("the file's word") << QStringList{"--cycles", "2000"} << ""
                                     << "80" << false;
    // PWRTE clear: nothing runs for 72 ms (360 000 cycles at 20 MHz), counted in --cycles.
    QTest::newRow("power-up timer, still in it")
        << QStringList{"--config", "3F72", "--cycles", "359999"} << "0000"
        << "00" << false;
    // 362 000 cycles leave 2 000 after the delay, the same as the first row, so the reading is
    // there again.
    QTest::newRow("power-up timer, then the program")
        << QStringList{"--config=3f72", "--cycles", "362000"} << ""
        << "80" << false;
    // WDTE set: the program never clears it, and the prescaler is the watchdog's from power-up
    // (PSA set, 1:128), so it resets after 128 × 18 ms, 11 520 000 cycles.
    QTest::newRow("watchdog, before its period")
        << QStringList{"--config", "3F7E", "--cycles", "11500000"} << ""
        << "80" << false;
    QTest::newRow("watchdog, after it")
        << QStringList{"--config", "3F7E", "--cycles", "11540000"} << ""
        << "80" << true;
}

// --config overrides the file's configuration word; the power-up timer's delay is part of the
// cycles run, and the watchdog's period is a time.
void TestVireoctl::simulateConfig() {
    QFETCH(QStringList, options);
    QFETCH(QString, pc);
    QFETCH(QString, reading);
    QFETCH(bool, timedOut);
    Tool tool;
    const Result r = tool.run(
        QStringList{"simulate", kData + "potenciometro.hex", "--analog", "AN0=2.5"} + options);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    if (!pc.isEmpty()) QCOMPARE(lines[1], QStringLiteral("PC: ") + pc);
    QCOMPARE(lines[2 + 0x18 / 8].mid(6 + 3 * 6, 2), reading); // ADRESH
    // Column 6 + 3·3 of row 0000 is byte 0x03, STATUS. Mask 0x10 is TO, which reads clear after a
    // watchdog reset.
    const int status = lines[2].mid(6 + 3 * 3, 2).toInt(nullptr, 16);
    QCOMPARE(!(status & 0x10), timedOut);
}

void TestVireoctl::simulatePart_data() {
    QTest::addColumn<QString>("processor"); // gpasm's -p; empty: no .cod beside the HEX
    QTest::addColumn<QString>("boardPart"); // the window's setting; empty: none kept
    QTest::addColumn<QStringList>("options");
    // The rows count is the EEPROM size divided by 8, so it tells which part the program ran on.
    QTest::addColumn<int>("eepromRows"); // 8 bytes each: 32 on 256-byte parts, 16 on the others
    QTest::addColumn<QString>("err");

    // The warning is expected only when the .cod names a part that differs from the one used. The
    // %1 and %2 are filled per row.
    const QString mismatch = QStringLiteral("Aviso: El programa está hecho para el %1 y la placa "
                                            "lleva un %2: se ejecuta en el de la placa.\n");
    QTest::newRow("nothing says: the default board") << ""
                                                     << "" << QStringList() << 32 << "";
    QTest::newRow("the board's setting") << ""
                                         << "PIC16F874A" << QStringList() << 16 << "";
    // The .cod's p16f873a outranks the board's PIC16F877, so the 128-byte EEPROM gives 16 rows.
    QTest::newRow("the .cod beside the HEX over the board")
        << "p16f873a"
        << "PIC16F877" << QStringList() << 16 << "";
    QTest::newRow("the .cod given") << "p16f874"
                                    << "" << QStringList{"--cod", "programa.cod"} << 16 << "";
    // --pic wins over both the .cod and the board, and the mismatch with the .cod is printed once.
    QTest::newRow("--pic over the .cod, said once")
        << "p16f877a"
        << "PIC16F874" << QStringList{"--pic", "16f874"} << 16
        << mismatch.arg("PIC16F877A", "PIC16F874");
    QTest::newRow("--pic with its prefix, in any case")
        << ""
        << "PIC16F873" << QStringList{"--pic=pIc16F877A"} << 32 << "";
    // A 16F84A .cod cannot be run as such, so the run uses the board's PIC16F873 and warns about
    // the difference.
    QTest::newRow("a .cod of another family")
        << "p16f84a"
        << "PIC16F873" << QStringList() << 16 << mismatch.arg("PIC16F84A", "PIC16F873");
    // A setting naming an unsupported part is ignored, and the 32-row default applies.
    QTest::newRow("a setting that names no part: the default")
        << ""
        << "PIC18F452" << QStringList() << 32 << "";
}

// The part a program runs on: --pic, else the .cod's, else the board's setting. An A part's
// course program (comparators off) runs with no diagnostic.
void TestVireoctl::simulatePart() {
    QFETCH(QString, processor);
    QFETCH(QString, boardPart);
    QFETCH(QStringList, options);
    QFETCH(int, eepromRows);
    QFETCH(QString, err);
    // gpasm is needed to make the HEX and the .cod, so without it the whole table is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty())
        QSKIP("gpasm no está instalado (scripts/setup.sh lo instala)");
    Tool tool;
    QFile source(tool.path("programa.asm"));
    QVERIFY(source.open(QIODevice::WriteOnly));
    // CMCON by its address: the 16F84A's include file does not name it.
    source.write("\tlist r=dec\n\torg 0\n\tbsf 3,5\n\tmovlw 7\n\tmovwf 0x1C\n\tbcf 3,5\n"
                 "\tmovlw 0x5A\n\tmovwf 0x20\n\tgoto $\n\tend\n");
    source.close();
    QProcess as;
    as.setWorkingDirectory(tool.dir.path());
    // With no processor in the row, gpasm still needs one, so p16f877 is used and its .cod is
    // deleted just after.
    as.start(QStringLiteral("gpasm"),
             {QStringLiteral("-p"), processor.isEmpty() ? QStringLiteral("p16f877") : processor,
              QStringLiteral("-w"), QStringLiteral("2"), QStringLiteral("programa.asm")});
    QVERIFY(as.waitForFinished(60000) && as.exitCode() == 0);
    if (processor.isEmpty()) QVERIFY(QFile::remove(tool.path("programa.cod")));
    // The setting goes into puertos.conf under XDG_CONFIG_HOME, the temporary config folder the
    // constructor set.
    if (!boardPart.isEmpty()) {
        QVERIFY(QDir().mkpath(tool.path("config/Vireo")));
        QFile conf(tool.path("config/Vireo/puertos.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[placa]\npic=" + boardPart.toLatin1() + '\n');
        conf.close();
    }
    const Result r =
        tool.run(QStringList{"simulate", tool.path("programa.hex"), "--cycles", "100", "--eeprom"} +
                 options);
    QCOMPARE(r.err, err);
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    QCOMPARE(lines[0], QStringLiteral("W: 5A"));
    QCOMPARE(lines[2 + 0x20 / 8].left(8), QStringLiteral("0020: 5A"));
    QCOMPARE(lines.size(), 2 + 64 + 1 + eepromRows + 1);
    // The last EEPROM row's address is (rows − 1)·8 in four upper-case hex digits: "0078" for 16
    // rows and "00F8" for 32.
    QCOMPARE(lines[2 + 64 + eepromRows].left(6),
             QStringLiteral("%1: ").arg((eepromRows - 1) * 8, 4, 16, QLatin1Char('0')).toUpper());
}

void TestVireoctl::simulateNeverTouchesTheBoard() {
    Tool tool;
    // The board is busy, and its state file does not exist: neither matters.
    VirtualBoardTransport holder(VirtualBoardOptions{tool.statePath(), false, {}});
    QVERIFY(holder.open());
    // board() adds --device virtual, yet simulate must still run, and print no warning about the
    // board being busy.
    const Result r = tool.board({"simulate", kData + "programa.hex", "--cycles", "10"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());
    // MOVLW 6, MOVLW 0x1B, MOVWF PORTB, then GOTO 0007 over and over.
    QCOMPARE(r.lines().mid(0, 2), (QStringList{"W: 1B", "PC: 0007"}));
    holder.close();
    // The state file is still missing after the run, so simulate neither loaded nor saved a board.
    QVERIFY(!QFile::exists(tool.statePath()));
}

// retardo.asm of the .cod tests, assembled as the course assembles it, in a folder of its own:
// vireoctl runs elsewhere and finds the source from the .cod's folder.
class Assembled {
public:
    // Holds the copied sources and gpasm's outputs; it lives as long as the static instance in
    // assembled().
    QTemporaryDir dir;
    bool ok = false;
    // Copies retardo.asm and eeprom.asm and assembles each one as INHX8M for the 16F877. ok stays
    // false if gpasm is missing or if any copy or assembly fails, and the dependent tests skip.
    Assembled() {
        if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty()) return;
        for (const char* name : {"retardo", "eeprom"}) {
            const QString source = QLatin1String(name) + QStringLiteral(".asm");
            if (!QFile::copy(QStringLiteral(VIREO_TEST_DATA "/cod/") + source,
                             dir.filePath(source)))
                return;
            QProcess as;
            as.setWorkingDirectory(dir.path());
            as.start(QStringLiteral("gpasm"),
                     {QStringLiteral("-p"), QStringLiteral("p16f877"), QStringLiteral("-w"),
                      QStringLiteral("2"), QStringLiteral("-a"), QStringLiteral("inhx8m"), source});
            if (!as.waitForFinished(60000) || as.exitCode() != 0) return;
        }
        ok = true;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

// The function-local static assembles once, on first use, and every test function after that
// shares the same files.
Assembled& assembled() {
    static Assembled a;
    return a;
}

void TestVireoctl::simulateByNames_data() {
    QTest::addColumn<QStringList>("options");
    // The first line is either "Parada en …" after a stop or "W: …" when no stop was asked for.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("pc");
    QTest::addColumn<QStringList>("watches"); // the last lines

    // A label resolves through the .cod, and the stop line names the address with its label.
    QTest::newRow("a label") << QStringList{"--break", "retardo"} << "Parada en 0011 (retardo)"
                             << "PC: 0011" << QStringList();
    QTest::newRow("the start address stops at once")
        << QStringList{"--break", "0x4"} << "Parada en 0004 (inicio)"
        << "PC: 0004" << QStringList();
    QTest::newRow("an h suffix, inside a label")
        << QStringList{"--break=14h"} << "Parada en 0014 (r1+1)"
        << "PC: 0014" << QStringList();
    // "13" is not a label, so it is read as hexadecimal 0x13, which the .cod names as r1.
    QTest::newRow("not a label: hexadecimal")
        << QStringList{"--break", "13"} << "Parada en 0013 (r1)"
        << "PC: 0013" << QStringList();
    QTest::newRow("the first reached of two")
        << QStringList{"--break", "retardo", "--break", "tabla"} << "Parada en 000C (tabla)"
        << "PC: 000C" << QStringList();
    // When no breakpoint is reached within the cycles, a "Sin parada" line is printed and the run
    // ends at the last PC.
    QTest::newRow("none reached") << QStringList{"--break", "0x100", "--cycles", "100"}
                                  << "Sin parada: ningún punto de parada alcanzado en 100 ciclos"
                                  << "PC: 0015" << QStringList();
    // At the first arrival at retardo: the table's second entry stored, in every bank's name.
    QTest::newRow("watches")
        << QStringList{"--break", "retardo", "--watch", "contador", "--watch=resultado",
                       "--watch", "STATUS",  "--watch", "EECON1",   "--watch",
                       "d1"}
        << "Parada en 0011 (retardo)"
        << "PC: 0011"
        << QStringList{"contador = 0x01", "resultado = 0x22", "STATUS = 0x18", "EECON1 = 0x00",
                       "d1 = 0x00"};
    QTest::newRow("watches after the cycles")
        << QStringList{"--watch", "d1", "--cycles", "100"} << "W: 03"
        << "PC: 0015" << QStringList{"d1 = 0x00"};
}

void TestVireoctl::simulateByNames() {
    QFETCH(QStringList, options);
    QFETCH(QString, first);
    QFETCH(QString, pc);
    QFETCH(QStringList, watches);
    if (!assembled().ok) QSKIP("gpasm no está instalado (scripts/setup.sh lo instala)");
    Tool tool;
    const Result r = tool.run(QStringList{"simulate", assembled().path("retardo.hex"), "--cod",
                                          assembled().path("retardo.cod")} +
                              options);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QStringList lines = r.out.split(QLatin1Char('\n'));
    QCOMPARE(lines.takeLast(), QString());
    // blocks is 1 when a stop line precedes the W and PC lines, and 0 otherwise; every later index
    // shifts by it.
    const int blocks = first.startsWith(QLatin1String("W: ")) ? 0 : 1;
    QCOMPARE(lines[0], first);
    QCOMPARE(lines[blocks + 1], pc);
    if (watches.isEmpty()) {
        QCOMPARE(lines.size(), blocks + 2 + 64);
    } else {
        // The watches follow the RAM rows after one blank line, one line each, in the order given.
        QCOMPARE(lines.size(), blocks + 2 + 64 + 1 + watches.size());
        QCOMPARE(lines[blocks + 2 + 64], QString());
        QCOMPARE(lines.mid(blocks + 2 + 64 + 1), watches);
    }
}

void TestVireoctl::simulateTrace() {
    if (!assembled().ok) QSKIP("gpasm no está instalado (scripts/setup.sh lo instala)");
    const QStringList base{"simulate", assembled().path("retardo.hex"), "--cod",
                           assembled().path("retardo.cod")};
    Tool tool;
    // The last three before the stop, oldest first: source lines by their number and text.
    Result r = tool.run(base + QStringList{"--break", "retardo", "--trace", "3", "--eeprom"});
    QCOMPARE(r.exitCode, 0);
    QStringList lines = r.out.split(QLatin1Char('\n'));
    // The last five lines are a blank line, the three instructions before the stop and the final
    // empty string. Each instruction shows address, label+offset, source line number, source text,
    // disassembly, then W and STATUS after it.
    QCOMPARE(lines.mid(lines.size() - 5),
             (QStringList{"", "000E\ttabla+2\t21\tretlw 0x22\tRETLW 0x22\tW=22 STATUS=18",
                          "0009\tbucle+4\t16\tmovwf resultado\tMOVWF 0x23\tW=22 STATUS=18",
                          "000A\tbucle+5\t17\tcall retardo\tCALL 0x11\tW=22 STATUS=18", ""}));
    // Index 1 + 2 + 64 counts the stop line, W, PC and the 64 RAM rows; the blank there opens the
    // EEPROM block.
    QCOMPARE(lines[1 + 2 + 64], QString()); // the EEPROM's block before the trace
    // Fewer run than asked for: those run, from the first.
    r = tool.run(base + QStringList{"--break", "retardo", "--trace", "100"});
    lines = r.out.split(QLatin1Char('\n'));
    // Only 9 instructions run before the stop, so all 9 are listed between the blank line and the
    // final empty string.
    QCOMPARE(lines.size(), 1 + 2 + 64 + 1 + 9 + 1);
    QCOMPARE(lines[1 + 2 + 64 + 1],
             QStringLiteral("0004\tinicio\t11\tinicio clrf contador\tCLRF 0x20\tW=00 STATUS=1C"));
    // The GOTO that the last DECFSZ skips never ran: it is not listed.
    r = tool.run(base + QStringList{"--break", "0xB", "--trace", "4"});
    lines = r.out.split(QLatin1Char('\n'));
    QCOMPARE(lines[0], QStringLiteral("Parada en 000B (bucle+6)"));
    QStringList addresses;
    // The four entries before the final empty string are the last four run. Their first tab field
    // is the address, and no 0014 follows the last 0013.
    for (const QString& l : lines.mid(lines.size() - 5, 4))
        addresses << l.section(QLatin1Char('\t'), 0, 0);
    QCOMPARE(addresses, (QStringList{"0013", "0014", "0013", "0015"}));
    // Without a .cod: addresses and instructions only.
    r = tool.run(
        QStringList{"simulate", assembled().path("retardo.hex"), "--cycles", "2", "--trace", "1"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.split(QLatin1Char('\n')).mid(2 + 64, 3),
             (QStringList{"", "0005\t-\t-\t-\tINCF 0x20,0x1\tW=00 STATUS=18", ""}));
}

void TestVireoctl::simulateNameErrors_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // The path is computed even when gpasm is missing, since data functions run before the skip
    // check.
    const QString cod = assembled().path("retardo.cod");
    // Usage errors exit with code 2, and problems with the .cod file exit with code 1. The message
    // is matched as a substring of stderr.
    QTest::newRow("a label without --cod")
        << QStringList{"--break", "retardo"} << 2 << "--break retardo: una etiqueta necesita --cod";
    QTest::newRow("an unknown label") << QStringList{"--cod", cod, "--break", "nada"} << 2
                                      << "--break nada: etiqueta desconocida en " + cod;
    QTest::newRow("an address past program memory")
        << QStringList{"--break", "0x2000"} << 2 << "--break fuera de rango";
    QTest::newRow("a name without --cod")
        << QStringList{"--watch", "contador"} << 2 << "--watch contador: nombre desconocido";
    QTest::newRow("a label is no register") << QStringList{"--cod", cod, "--watch", "bucle"} << 2
                                            << "--watch bucle: nombre desconocido";
    QTest::newRow("a trace of no number")
        << QStringList{"--trace", "muchas"} << 2 << "--trace necesita un número";
    // The .cod is opened only when it is needed; a missing file is a file error and not a usage
    // error.
    QTest::newRow("no such .cod") << QStringList{"--cod", "no.cod", "--break", "0x5"} << 1
                                  << "No existe el fichero de símbolos no.cod.";
    // A HEX file given as a .cod is refused because its size is not a multiple of 512-byte blocks.
    QTest::newRow("not a .cod") << QStringList{"--cod", kData + "programa.hex"} << 1
                                << "está dañado: no está hecho de bloques de 512 bytes";
}

void TestVireoctl::simulateNameErrors() {
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    if (!assembled().ok) QSKIP("gpasm no está instalado (scripts/setup.sh lo instala)");
    Tool tool;
    const Result r = tool.run(QStringList{"simulate", assembled().path("retardo.hex")} + options);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.out, QString());
}

// Older than the HEX, or of another program: said on stderr, and the run goes on.
void TestVireoctl::simulateStaleCod() {
    if (!assembled().ok) QSKIP("gpasm no está instalado (scripts/setup.sh lo instala)");
    Tool tool;
    const QString hex = tool.path("retardo.hex");
    const QString cod = tool.path("retardo.cod");
    QVERIFY(QFile::copy(assembled().path("retardo.hex"), hex));
    // The HEX is paired with the .cod of the other program, so the word at 0004 differs between
    // the two files.
    QVERIFY(QFile::copy(assembled().path("eeprom.cod"), cod));
    QFile h(hex);
    QVERIFY(h.open(QIODevice::ReadWrite));
    // The HEX gets the .cod's own time, so only the content mismatch can be reported, and not the
    // age.
    QVERIFY(h.setFileTime(QFileInfo(cod).lastModified(), QFileDevice::FileModificationTime));
    h.close();
    Result r = tool.run({"simulate", hex, "--cod", cod, "--cycles", "100"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QStringLiteral("Aviso: El fichero de símbolos %1 no corresponde a %2: la "
                                   "palabra de 0004 h es distinta.\n")
                        .arg(QDir::toNativeSeparators(cod), QDir::toNativeSeparators(hex)));
    // The warning does not stop the run: 100 cycles still end at PC 0015.
    QCOMPARE(r.out.split(QLatin1Char('\n'))[1], QStringLiteral("PC: 0015"));
    QVERIFY(QFile::remove(cod));
    QVERIFY(QFile::copy(assembled().path("retardo.cod"), cod));
    QVERIFY(h.open(QIODevice::ReadWrite));
    // A HEX 2 s newer than the correct .cod triggers only the age warning, and --break still
    // resolves the label.
    QVERIFY(
        h.setFileTime(QFileInfo(cod).lastModified().addSecs(2), QFileDevice::FileModificationTime));
    h.close();
    r = tool.run({"simulate", hex, "--cod", cod, "--break", "retardo"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QStringLiteral("Aviso: El fichero de símbolos %1 es más antiguo que %2.\n")
                        .arg(QDir::toNativeSeparators(cod), QDir::toNativeSeparators(hex)));
    QCOMPARE(r.out.split(QLatin1Char('\n'))[0], QStringLiteral("Parada en 0011 (retardo)"));
}

// The chip chosen in the window is the virtual board's for vireoctl too: another part is a new
// chip (its program gone), the same one keeps the program.
void TestVireoctl::boardSettingPutsANewChipInTheSocket() {
    Tool tool;
    const QString program = kData + "programa.hex";
    QCOMPARE(tool.board({"write-prog", program}).exitCode, 0);
    // Rewrites puertos.conf from scratch each time, so only the last part chosen is in the file.
    const auto setting = [&tool](const QByteArray& pic) {
        QVERIFY(QDir().mkpath(tool.path("config/Vireo")));
        QFile conf(tool.path("config/Vireo/puertos.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write("[placa]\npic=" + pic + '\n');
    };
    // The part named by this first setting keeps the program written before any setting.
    setting("PIC16F877");
    QCOMPARE(tool.board({"verify", program}).err,
             QStringLiteral("Verificación correcta: 5 palabras\n"));
    // Another part is a new chip, so verify fails from the first word, 0004.
    setting("PIC16F877A");
    Result r = tool.board({"verify", program});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.startsWith(QStringLiteral("0004\tarchivo")), qPrintable(r.out));
    // Written again, it stays on the new chip.
    QCOMPARE(tool.board({"write-prog", program}).exitCode, 0);
    QCOMPARE(tool.board({"verify", program}).exitCode, 0);
}

void TestVireoctl::programRoundTripSurvivesARestart() {
    Tool tool;
    const QString program = kData + "programa.hex";
    // Each step is a separate vireoctl run, so the program passes through the state file between
    // them.
    Result r = tool.board({"write-prog", program});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);

    r = tool.board({"verify", program});
    QCOMPARE(r.out, QString());
    // The file holds 5 words, and all of them must match.
    QCOMPARE(r.err, QStringLiteral("Verificación correcta: 5 palabras\n"));
    QCOMPARE(r.exitCode, 0);

    const QString read = tool.path("leido.hex");
    r = tool.board({"read-prog", read});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    const QList<QByteArray> lines = readFile(read).split('\n');
    // The split gives 514 pieces: 512 data records, the end record, and the empty piece after the
    // last newline.
    QCOMPARE(lines.size(), 514); // 512 records, the end record, nothing after the last line end
    QCOMPARE(lines[0].trimmed(), QByteArray(":1000080006301b3086000728ff3fff3fff3fff3fba"));
    QCOMPARE(lines[511].trimmed(), QByteArray(":081ff800ff3fff3fff3f0034f3"));
    QCOMPARE(lines[512].trimmed(), QByteArray(":00000001ff"));

    // What was read verifies against the board as well, word for word.
    r = tool.board({"verify", read});
    // The whole user area 0004–0FFF, 4092 words, is in the read-back file, so all of it is
    // compared.
    QCOMPARE(r.err, QStringLiteral("Verificación correcta: 4092 palabras\n"));
}

// Saving to the card, overwriting with otro.hex, then loading from the card must bring
// programa.hex back word for word.
void TestVireoctl::cardKeepsAProgram() {
    Tool tool;
    QCOMPARE(tool.board({"write-prog", kData + "programa.hex"}).exitCode, 0);
    QCOMPARE(tool.board({"card-save"}).exitCode, 0);
    QCOMPARE(tool.board({"write-prog", kData + "otro.hex"}).exitCode, 0);
    QCOMPARE(tool.board({"verify", kData + "programa.hex"}).exitCode, 1);
    QCOMPARE(tool.board({"card-load"}).exitCode, 0);
    QCOMPARE(tool.board({"verify", kData + "programa.hex"}).exitCode, 0);
}

void TestVireoctl::verifyListsEveryDifferingWord() {
    Tool tool;
    QCOMPARE(tool.board({"write-prog", kData + "programa.hex"}).exitCode, 0);
    const Result r = tool.board({"verify", kData + "otro.hex"});
    QCOMPARE(r.exitCode, 1);
    // Each differing word is listed once with the file's and the board's word and disassembly;
    // stderr gives the count out of the file's 5.
    QCOMPARE(r.lines(), (QStringList{"0005\tarchivo 301C MOVLW 0x1c\tplaca 301B MOVLW 0x1b",
                                     "0FFF\tarchivo 3401 RETLW 0x1\tplaca 3400 RETLW 0x0"}));
    QCOMPARE(r.err, QStringLiteral("Verificación fallida: 2 de 5 palabras distintas\n"));
}

// A board that stores a word wrongly acknowledges the write all the same: only verify tells.
void TestVireoctl::verifyFindsAWordStoredWrongly() {
    Tool tool;
    const QString program = kData + "programa.hex";
    // The "wrong-word" fault changes the stored word, yet write-prog still exits 0.
    QCOMPARE(tool.board({"write-prog", program}, QStringLiteral("wrong-word")).exitCode, 0);
    const Result r = tool.board({"verify", program});
    QCOMPARE(r.lines(), QStringList{"0004\tarchivo 3006 MOVLW 0x6\tplaca 3007 MOVLW 0x7"});
    QCOMPARE(r.err, QStringLiteral("Verificación fallida: 1 de 5 palabras distintas\n"));
    QCOMPARE(r.exitCode, 1);
}

void TestVireoctl::verifyComparesTheFourteenBitsThePicKeeps() {
    Tool tool;
    // The file's word has bits above the 14 a PIC word holds; masked to 14 bits, 0xC123 becomes
    // 0x0123.
    const QString file = kData + "catorce-bits.hex"; // word 0x0004 = 0xC123
    QCOMPARE(tool.board({"write-prog", file}).exitCode, 0);
    const Result r = tool.board({"verify", file});
    // Verify compares only the 14 kept bits, so the stored word matches the file.
    QCOMPARE(r.err, QStringLiteral("Verificación correcta: 1 palabras\n"));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(tool.board({"read-prog", tool.path("leido.hex")}).exitCode, 0);
    // The read-back HEX must begin with the record the test expects.
    QVERIFY(readFile(tool.path("leido.hex")).startsWith(":100008002301ff3f"));
}

void TestVireoctl::faults_data() {
    QTest::addColumn<QStringList>("args");
    // Each row runs one board command with one named fault set in VIREO_VIRTUAL_FAULTS.
    QTest::addColumn<QString>("faults");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");

    const QString program = kData + "programa.hex";
    const QString falloCelda = QStringLiteral("ERROR: Fallo en Placa,no es posible enviar Celda\n");
    const QString falloLectura = QStringLiteral("Error de Sincronización con la placa\n");
    const QString sincronizacion = QStringLiteral("ERROR: Sincronización fallida\n");

    QTest::newRow("sync, dead board") << QStringList{"sync"} << "dead" << 1 << sincronizacion;
    QTest::newRow("sync, silent after 'R'")
        << QStringList{"sync"} << "silence-after=1" << 1 << sincronizacion;
    QTest::newRow("sync, stray byte before its 6")
        << QStringList{"sync"} << "stray-byte" << 1 << sincronizacion;
    QTest::newRow("read-prog, silent half way")
        << QStringList{"read-prog", "leido.hex"} << "silence-after=4000" << 1
        << kFalloVolcado + "\n";
    QTest::newRow("read-prog, wrong echo")
        << QStringList{"read-prog", "leido.hex"} << "wrong-echo" << 1 << kFalloVolcado + "\n";
    QTest::newRow("read-prog, dead board")
        << QStringList{"read-prog", "leido.hex"} << "dead" << 1 << kFalloVolcado + "\n";
    QTest::newRow("read-eeprom, wrong echo")
        << QStringList{"read-eeprom"} << "wrong-echo" << 1 << kFalloVolcado + "\n";
    QTest::newRow("read-ram, silent")
        << QStringList{"read-ram"} << "silence-after=10" << 1 << kFalloVolcado + "\n";
    QTest::newRow("verify, silent")
        << QStringList{"verify", program} << "silence-after=50" << 1 << kFalloVolcado + "\n";
    QTest::newRow("write-prog, silent after both records")
        << QStringList{"write-prog", program} << "silence-after=2" << 1 << kFalloEscritura + "\n";
    QTest::newRow("write-prog, stray byte")
        << QStringList{"write-prog", program} << "stray-byte" << 1 << kFalloEscritura + "\n";
    QTest::newRow("write-prog, dead board")
        << QStringList{"write-prog", program} << "dead" << 1 << kFalloEscritura + "\n";
    QTest::newRow("write-cell eeprom, PIC error")
        << QStringList{"write-cell", "eeprom", "10", "20"} << "eeprom-error" << 1
        << "PIC ERROR: Error del PIC en escritura Eprom\n";
    QTest::newRow("write-cell eeprom, dead board")
        << QStringList{"write-cell", "eeprom", "10", "20"} << "dead" << 1 << falloCelda;
    QTest::newRow("write-cell ram, stray byte")
        << QStringList{"write-cell", "ram", "10", "20"} << "stray-byte" << 1 << falloCelda;
    QTest::newRow("read-cell eeprom, stray byte")
        << QStringList{"read-cell", "eeprom", "10"} << "stray-byte" << 1 << falloLectura;
    QTest::newRow("read-cell ram, dead board")
        << QStringList{"read-cell", "ram", "10"} << "dead" << 1 << falloLectura;
    QTest::newRow("card-test, no card")
        << QStringList{"card-test"} << "no-card" << 1 << "Memory Card no conectada\n";
    QTest::newRow("card-test, dead board")
        << QStringList{"card-test"} << "dead" << 1 << "ERROR: ERROR\n";
    QTest::newRow("card-test, stray byte")
        << QStringList{"card-test"} << "stray-byte" << 1 << "ERROR: ERROR\n";
    QTest::newRow("card-save, no card") << QStringList{"card-save"} << "no-card" << 1
                                        << "Error en la copia del área flash(0X0004-0X0FFF)\n";
    QTest::newRow("card-load, no card")
        << QStringList{"card-load"} << "no-card" << 1
        << "Error en la lectura o en la grabación del área flash(0X0004-0X0FFF)\n";
    QTest::newRow("card-save, restart")
        << QStringList{"card-save"} << "restart-in-copy" << 1
        << kOnline + "\nERROR: Fallo en Placa, no es posible realizar la copia\n";
    QTest::newRow("card-load, restart")
        << QStringList{"card-load"} << "restart-in-copy" << 1
        << kOnline + "\nERROR: Fallo en Placa, no es posible realizar la lectura\n";
    QTest::newRow("card-save, dead board: fails at once")
        << QStringList{"card-save"} << "dead" << 1
        << "ERROR: Fallo en Placa, no es posible realizar la copia\n";
    QTest::newRow("card-load, silent: fails at once")
        << QStringList{"card-load"} << "silence-after=0" << 1
        << "ERROR: Fallo en Placa, no es posible realizar la lectura\n";
    // A stray byte is skipped during the card copy, so this row succeeds with exit code 0.
    QTest::newRow("card-save, stray bytes are skipped")
        << QStringList{"card-save"} << "stray-byte" << 0 << "Copia correcta\n";
    // run waits for no answer, so a dead board cannot make it fail.
    QTest::newRow("run, dead board: nothing is awaited")
        << QStringList{"run", "10"} << "dead" << 0 << "";
}

void TestVireoctl::faults() {
    QFETCH(QStringList, args);
    QFETCH(QString, faults);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    Tool tool;
    const Result r = tool.board(args, faults);
    // Each faulty command must print nothing on stdout and leave no leido.hex behind.
    QCOMPARE(r.err, err);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY(!QFile::exists(tool.path("leido.hex")));
}

void TestVireoctl::failedReadLeavesTheFileAlone_data() {
    QTest::addColumn<QString>("faults");
    // The silence comes late in the read, so a partial dump would already exist by then.
    QTest::newRow("silent near the end") << "silence-after=8000";
    QTest::newRow("wrong echo") << "wrong-echo";
}

void TestVireoctl::failedReadLeavesTheFileAlone() {
    QFETCH(QString, faults);
    Tool tool;
    const QString earlier = tool.path("anterior.hex");
    QVERIFY(QFile::copy(kData + "otro.hex", earlier));
    // The read targets a file that already exists, holding otro.hex.
    const Result r = tool.board({"read-prog", earlier}, faults);
    QCOMPARE(r.exitCode, 1);
    // The failed read leaves the old content unchanged.
    QCOMPARE(readFile(earlier), readFile(kData + "otro.hex"));
    // The listing includes hidden files, so no temporary sibling of the target may be left behind
    // either.
    QCOMPARE(QDir(tool.dir.path()).entryList({"anterior*"}, QDir::Files | QDir::Hidden),
             QStringList{"anterior.hex"});
}

void TestVireoctl::damagedStateStartsAFreshBoard() {
    Tool tool;
    QCOMPARE(tool.board({"write-cell", "eeprom", "0", "12"}).exitCode, 0);
    QFile state(tool.statePath());
    QVERIFY(state.open(QIODevice::ReadWrite));
    // Cutting the state file to half its size makes it unreadable, so the EEPROM byte written
    // before is lost.
    QVERIFY(state.resize(state.size() / 2));
    state.close();

    const Result r = tool.board({"read-cell", "eeprom", "0"});
    QCOMPARE(r.exitCode, 0);
    // The fresh board reads FF and warns on stderr, but it still answers with exit code 0.
    QCOMPARE(r.out, QStringLiteral("FF\n"));
    QVERIFY2(r.err.contains(QStringLiteral("no se puede usar")), qPrintable(r.err));
    // The fresh board is what the next run finds once it has been written to.
    QCOMPARE(tool.board({"write-cell", "eeprom", "1", "34"}).exitCode, 0);
    const Result again = tool.board({"read-cell", "eeprom", "1"});
    QCOMPARE(again.out, QStringLiteral("34\n"));
    // Once saved, the fresh state loads with no warning.
    QCOMPARE(again.err, QString());
}

void TestVireoctl::boardInUseIsReported() {
    Tool tool;
    VirtualBoardTransport holder(VirtualBoardOptions{tool.statePath(), false, {}});
    QVERIFY(holder.open());
    const Result r = tool.board({"sync"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("ERROR: El puerto virtual está en uso por otro programa.\n"));
}

void TestVireoctl::portComesFromTheSettingsFile_data() {
    QTest::addColumn<QByteArray>("settings"); // empty: no vireo.cfg
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");

    // COM1 points to a missing path and COM2 to the virtual board. Exit code 0 therefore means
    // port 2 was used, and 1 means port 1.
    QTest::newRow("port 2 in vireo.cfg")
        << QByteArray("2\r\n.\r\ngpasm\r\n.\r\n.\r\n") << QStringList() << 0;
    QTest::newRow("port 1 in vireo.cfg")
        << QByteArray("1\r\n.\r\ngpasm\r\n.\r\n.\r\n") << QStringList() << 1;
    // Without vireo.cfg, port 1 is the default.
    QTest::newRow("no vireo.cfg: port 1") << QByteArray() << QStringList() << 1;
    QTest::newRow("--port 2 over vireo.cfg")
        << QByteArray("1\r\n") << QStringList{"--port", "2"} << 0;
    // --port=1 wins over the file's 2.
    QTest::newRow("--port=1") << QByteArray("2\r\n") << QStringList{"--port=1"} << 1;
}

void TestVireoctl::portComesFromTheSettingsFile() {
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    Tool tool;
    // The names are set on env before run(), so the constructor's removal no longer applies.
    tool.env.insert(QStringLiteral("VIREO_COM1"), tool.path("no-existe"));
    tool.env.insert(QStringLiteral("VIREO_COM2"), QStringLiteral("virtual"));
    if (!settings.isEmpty()) {
        QFile cfg(tool.path("vireo.cfg"));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write(settings);
    }
    const Result r = tool.run(options + QStringList{"sync"});
    QCOMPARE(r.exitCode, exitCode);
    if (exitCode == 0)
        QCOMPARE(r.err, kOnline + "\n");
    else
        QCOMPARE(r.err,
                 QStringLiteral("ERROR: El puerto %1 no existe.\n").arg(tool.path("no-existe")));
}

// The virtual board's 24LC256, as its state file keeps it: the rows holding data, nothing for an
// empty memory; a real board has none to read.
void TestVireoctl::i2cEepromOfTheVirtualBoard() {
    Tool tool;
    // A fresh state has an empty 24LC256, so nothing is printed and the exit code is 0.
    Result r = tool.board({"read-i2c-eeprom"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QString());

    // A board built in the test process sets the first and last bytes of the 32 KB memory and is
    // saved over the state file.
    VirtualBoard board;
    board.i2cEeprom().setByte(0x0000, 0x12);
    board.i2cEeprom().setByte(0x7FFF, 0xAB);
    QFile state(tool.statePath());
    QVERIFY(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
    state.write(board.saveState());
    state.close();
    r = tool.board({"read-i2c-eeprom"});
    QCOMPARE(r.exitCode, 0);
    // Only the two 16-byte rows holding non-FF bytes are printed, 0000 and 7FF0.
    QCOMPARE(r.out, QStringLiteral("0000: 12 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF\n"
                                   "7FF0: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF AB\n"));

#ifdef VIREO_PSEUDO_TERMINAL
    int master = -1;
    int slave = -1;
    // Without a pseudo-terminal the real-device check is skipped, and the function returns having
    // passed.
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
    // The slave's device name stands for a real serial port.
    const QString device = QString::fromLocal8Bit(ttyname(slave));
    r = tool.run({"--device", device, "read-i2c-eeprom"});
    ::close(master);
    ::close(slave);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("solo la placa virtual")), qPrintable(r.err));
#endif
}

// What "Elegir puerto..." and "Placa virtual" keep in puertos.conf counts for vireoctl too.
void TestVireoctl::portChoicesOfTheWindow_data() {
    QTest::addColumn<QByteArray>("choices"); // the [puertos] group of puertos.conf
    // com1 is inserted only when non-empty, since an empty value is a marker and not a device.
    QTest::addColumn<QString>("com1");       // VIREO_COM1, empty when not set
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("device assigned to port 2")
        << QByteArray("com2=virtual") << QString() << QStringList{"--port", "2"} << 0;
    QTest::newRow("assigned device missing")
        << QByteArray("com1=no-existe") << QString() << QStringList{"--port", "1"} << 1;
    QTest::newRow("VIREO_COM1 over the assigned device")
        << QByteArray("com1=no-existe") << QStringLiteral("virtual") << QStringList{"--port", "1"}
        << 0;
    QTest::newRow("virtual board chosen, no option")
        << QByteArray("com1=no-existe\nplaca_virtual=true") << QString() << QStringList() << 0;
    // An explicit --port 1 overrides placa_virtual and uses com1's missing device.
    QTest::newRow("virtual board chosen, --port 1")
        << QByteArray("com1=no-existe\nplaca_virtual=true") << QString()
        << QStringList{"--port", "1"} << 1;
}

void TestVireoctl::portChoicesOfTheWindow() {
    QFETCH(QByteArray, choices);
    QFETCH(QString, com1);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    Tool tool;
    if (!com1.isEmpty()) tool.env.insert(QStringLiteral("VIREO_COM1"), com1);
    QVERIFY(QDir().mkpath(tool.path("config/Vireo")));
    QFile conf(tool.path("config/Vireo/puertos.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    // A relative device is resolved against the working directory, the test's folder.
    conf.write("[puertos]\n" + choices + '\n');
    conf.close();
    const Result r = tool.run(options + QStringList{"sync"});
    QCOMPARE(r.exitCode, exitCode);
    if (exitCode == 0)
        QCOMPARE(r.err, kOnline + "\n");
    else
        QCOMPARE(r.err, QStringLiteral("ERROR: El puerto no-existe no existe.\n"));
}

void TestVireoctl::portsListsTheDevices() {
    Tool tool;
    // Port 1 is the virtual board and port 2 a missing path; the listing must show both.
    tool.env.insert(QStringLiteral("VIREO_COM1"), QStringLiteral("virtual"));
    tool.env.insert(QStringLiteral("VIREO_COM2"), tool.path("no-existe"));
    const Result r = tool.run({"ports"});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.lines();
    // Device, port numbers, description, maker, serial number, USB vendor:product, state.
    QVERIFY2(lines.contains(QStringLiteral("virtual\t1\tplaca virtual\t-\t-\t-\tdisponible")),
             qPrintable(r.out));
    QVERIFY2(
        lines.contains(QStringLiteral("%1\t2\t-\t-\t-\t-\tno disponible: El puerto %1 no existe.")
                           .arg(tool.path("no-existe"))),
        qPrintable(r.out));
    // The virtual device must appear exactly once, even though it may be the target of both ports.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^virtual\t"))).size(), 1);
    // Every line, including real devices the machine has, must have seven tab-separated fields.
    // The port field reads -, 1, 2 or "1,2", and the USB field is - or vendor:product.
    const QRegularExpression fila(
        QStringLiteral("^[^\t]+\t(-|1|2|1,2)\t[^\t]+\t[^\t]+\t[^\t]+\t(-|[0-9a-f]{4}:[0-9a-f]{4})\t"
                       "(disponible|no disponible: .+)$"));
    // The check loops over every line, so any real port listed on the machine running the test is
    // checked too.
    for (const QString& line : lines)
        QVERIFY2(fila.match(line).hasMatch(), qPrintable(line));
}

void TestVireoctl::fileCommands() {
    Tool tool;
    Result r = tool.run({"disasm", kData + "programa.hex"});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.lines();
    // Disassembly covers 0004 to 0FFF, that is 4092 words, including words the file leaves blank.
    QCOMPARE(lines.size(), 4092);
    QCOMPARE(lines.mid(0, 5), (QStringList{"0004\t3006\tMOVLW\t0x6", "0005\t301B\tMOVLW\t0x1b",
                                           "0006\t0086\tMOVWF\t0x6", "0007\t2807\tGOTO\t0x7",
                                           "0008\t3FFF\tADDLW\t0xff"}));
    QCOMPARE(lines.last(), QStringLiteral("0FFF\t3400\tRETLW\t0x0"));

    const QString copy = tool.path("copia.hex");
    r = tool.run({"hex-check", kData + "programa.hex", copy});
    QCOMPARE(r.exitCode, 0);
    // The count is of the file's records, printed on stdout.
    QCOMPARE(r.out, QStringLiteral("2 registros\n"));
    // The same records, in lower case, with the platform's line ends.
    QCOMPARE(readFile(copy).replace('\r', ""),
             readFile(kData + "programa.hex").toLower().replace('\r', ""));
}

void TestVireoctl::fileFailures_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");

    const QString carga = QStringLiteral("Error en la carga del fichero .hex\n");
    const QString checksum = QStringLiteral("Error de Checksum del formato IntelHex\n") + carga;
    const QString salvar = QStringLiteral("No es posible salvar el archivo .hex\n");
    // Each row must fail with exit code 1, print nothing on stdout, and give exactly this stderr.
    QTest::newRow("write-prog, no such file")
        << QStringList{"--device", "virtual", "write-prog", "no.hex"} << carga;
    QTest::newRow("write-prog, bad checksum")
        << QStringList{"--device", "virtual", "write-prog", kData + "checksum.hex"} << checksum;
    QTest::newRow("verify, no such file")
        << QStringList{"--device", "virtual", "verify", "no.hex"} << carga;
    QTest::newRow("disasm, bad checksum")
        << QStringList{"disasm", kData + "checksum.hex"} << checksum;
    QTest::newRow("simulate, no such file") << QStringList{"simulate", "no.hex"} << carga;
    QTest::newRow("simulate, bad checksum")
        << QStringList{"simulate", kData + "checksum.hex", "--eeprom"} << checksum;
    QTest::newRow("hex-check, bad checksum")
        << QStringList{"hex-check", kData + "checksum.hex"} << checksum;
    QTest::newRow("hex-check, unwritable output")
        << QStringList{"hex-check", kData + "programa.hex", "no-existe/copia.hex"} << salvar;
    QTest::newRow("read-prog, unwritable output")
        << QStringList{"--device", "virtual", "read-prog", "no-existe/leido.hex"} << salvar;
}

void TestVireoctl::fileFailures() {
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    Tool tool;
    const Result r = tool.run(args);
    QCOMPARE(r.err, err);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.exitCode, 1);
    // A failed save must not create the missing folder.
    QVERIFY(!QFile::exists(tool.path("no-existe")));
}

void TestVireoctl::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    // Usage errors exit with code 2, and the message is followed by the usage text.
    QTest::newRow("no command") << QStringList() << "falta la orden";
    QTest::newRow("unknown command") << QStringList{"flash"} << "orden desconocida: flash";
    QTest::newRow("help of an unknown command")
        << QStringList{"flash", "--help"} << "orden desconocida: flash";
    QTest::newRow("unknown option")
        << QStringList{"--baud", "9600", "sync"} << "opción desconocida: --baud";
    QTest::newRow("port 3") << QStringList{"--port", "3", "sync"} << "--port admite 1 o 2, no 3";
    QTest::newRow("port and device") << QStringList{"--port", "1", "--device", "virtual", "sync"}
                                     << "--port y --device no pueden ir juntos";
    QTest::newRow("device without value")
        << QStringList{"--device"} << "falta el valor de --device";
    QTest::newRow("port without value") << QStringList{"--port"} << "falta el valor de --port";
    QTest::newRow("port=3") << QStringList{"--port=3", "sync"} << "--port admite 1 o 2, no 3";
    QTest::newRow("empty device") << QStringList{"--device=", "sync"}
                                  << "--device necesita una ruta o virtual";
    QTest::newRow("unknown option with its value")
        << QStringList{"--baud=9600", "sync"} << "opción desconocida: --baud=9600";
    QTest::newRow("unknown short option") << QStringList{"-x", "sync"} << "opción desconocida: -x";
    // After the command every word is the command's, options too.
    QTest::newRow("option after the command")
        << QStringList{"sync", "--port", "1"} << "número de argumentos incorrecto para sync";
    QTest::newRow("read-prog without file")
        << QStringList{"read-prog"} << "número de argumentos incorrecto para read-prog";
    QTest::newRow("sync with an argument")
        << QStringList{"sync", "now"} << "número de argumentos incorrecto para sync";
    QTest::newRow("unknown memory")
        << QStringList{"read-cell", "flash", "10"} << "memoria desconocida: flash (ram o eeprom)";
    QTest::newRow("RAM address past 1FF")
        << QStringList{"read-cell", "ram", "0x200"} << "Dirección fuera de rango (0-1FF): 0x200";
    QTest::newRow("EEPROM address past FF") << QStringList{"write-cell", "eeprom", "100", "0"}
                                            << "Dirección fuera de rango (0-FF): 100";
    QTest::newRow("value past FF")
        << QStringList{"write-cell", "ram", "10", "1FF"} << "Valor fuera de rango (0-FF): 1FF";
    QTest::newRow("address not hexadecimal")
        << QStringList{"read-cell", "eeprom", "1g"} << "Dirección no es un número hexadecimal: 1g";
    QTest::newRow("bare 0x") << QStringList{"read-cell", "eeprom", "0x"}
                             << "Dirección no es un número hexadecimal: 0x";
    // Run and --from take only the user area 0004–0FFF.
    QTest::newRow("run from 0003")
        << QStringList{"run", "3"} << "Dirección fuera de rango de usuario(0004-0FFF)";
    QTest::newRow("run from 1000")
        << QStringList{"run", "0x1000"} << "Dirección fuera de rango de usuario(0004-0FFF)";
    QTest::newRow("simulate without file")
        << QStringList{"simulate"} << "número de argumentos incorrecto para simulate";
    QTest::newRow("simulate, only options")
        << QStringList{"simulate", "--eeprom"} << "número de argumentos incorrecto para simulate";
    QTest::newRow("simulate, unknown escape in --uart-in")
        << QStringList{"simulate", "a.hex", "--uart-in", "a\\qb"}
        << "--uart-in admite los escapes \\r, \\n, \\t, \\\\ y \\xNN: a\\qb";
    QTest::newRow("simulate, \\x without two digits")
        << QStringList{"simulate", "a.hex", "--uart-in", "\\x4"}
        << "--uart-in admite los escapes \\r, \\n, \\t, \\\\ y \\xNN: \\x4";
    QTest::newRow("simulate, two files") << QStringList{"simulate", "a.hex", "b.hex"}
                                         << "número de argumentos incorrecto para simulate";
    QTest::newRow("simulate, cycles in hexadecimal")
        << QStringList{"simulate", "a.hex", "--cycles", "0x10"}
        << "--cycles necesita un número de ciclos en decimal: 0x10";
    QTest::newRow("simulate, negative cycles")
        << QStringList{"simulate", "a.hex", "--cycles=-1"}
        << "--cycles necesita un número de ciclos en decimal: -1";
    QTest::newRow("simulate, cycles without value")
        << QStringList{"simulate", "a.hex", "--cycles"} << "falta el valor de --cycles";
    QTest::newRow("simulate from 0003") << QStringList{"simulate", "a.hex", "--from", "3"}
                                        << "Dirección fuera de rango de usuario(0004-0FFF)";
    const QString pinUse = QStringLiteral(
        "--pin necesita PATILLA=0 o PATILLA=1 (RA0-RA5, RB0-RB7, RC0-RC7, RD0-RD7, RE0-RE2): ");
    const QString analogUse =
        QStringLiteral("--analog necesita ANx=VOLTIOS (AN0-AN7, de 0 a 5 V): ");
    QTest::newRow("simulate, a PIC of another family")
        << QStringList{"simulate", "a.hex", "--pic", "16F84A"}
        << "--pic necesita uno de estos PIC: 16F873, 16F874, 16F876, 16F877, 16F873A, 16F874A, "
           "16F876A, 16F877A: 16F84A";
    QTest::newRow("simulate, --pic without value")
        << QStringList{"simulate", "a.hex", "--pic"} << "falta el valor de --pic";
    QTest::newRow("simulate, configuration word beyond 14 bits")
        << QStringList{"simulate", "a.hex", "--config", "4000"}
        << "--config fuera de rango (0-3FFF): 4000";
    QTest::newRow("simulate, configuration word not hexadecimal")
        << QStringList{"simulate", "a.hex", "--config", "HS"}
        << "--config no es un número hexadecimal: HS";
    QTest::newRow("simulate, AN8")
        << QStringList{"simulate", "a.hex", "--analog", "AN8=1"} << analogUse + "AN8=1";
    QTest::newRow("simulate, above VDD")
        << QStringList{"simulate", "a.hex", "--analog=AN0=5.5"} << analogUse + "AN0=5.5";
    QTest::newRow("simulate, negative voltage")
        << QStringList{"simulate", "a.hex", "--analog", "AN2=-1"} << analogUse + "AN2=-1";
    QTest::newRow("simulate, voltage not a number")
        << QStringList{"simulate", "a.hex", "--analog", "AN2=x"} << analogUse + "AN2=x";
    // RA5 is AN4, so setting both a digital level and a voltage on it is refused.
    QTest::newRow("simulate, pin and analog on RA5")
        << QStringList{"simulate", "a.hex", "--pin", "RA5=1", "--analog", "AN4=2"}
        << "--pin y --analog sobre la misma patilla: RA5";
    QTest::newRow("simulate, no such pin")
        << QStringList{"simulate", "a.hex", "--pin", "RA6=1"} << pinUse + "RA6=1";
    QTest::newRow("simulate, RE3")
        << QStringList{"simulate", "a.hex", "--pin=RE3=0"} << pinUse + "RE3=0";
    QTest::newRow("simulate, level 2")
        << QStringList{"simulate", "a.hex", "--pin", "RB0=2"} << pinUse + "RB0=2";
    QTest::newRow("simulate, pin without level")
        << QStringList{"simulate", "a.hex", "--pin", "RB0"} << pinUse + "RB0";
    QTest::newRow("simulate, pin without value")
        << QStringList{"simulate", "a.hex", "--pin"} << "falta el valor de --pin";
    QTest::newRow("simulate, unknown option")
        << QStringList{"simulate", "a.hex", "--ram"} << "opción desconocida: --ram";
}

void TestVireoctl::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    Tool tool;
    // --device virtual is added unless the row already gives --device or --port, so every row
    // names a port without creating a conflict.
    const Result r = tool.run(args.contains("--device") || args.contains("--port")
                                  ? args
                                  : QStringList{"--device", "virtual"} + args);
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QString());
    // The message must be the whole first line, and the usage must start right after it.
    QVERIFY2(r.err.startsWith("vireoctl: " + message + "\nUso: vireoctl "), qPrintable(r.err));
}

void TestVireoctl::helpGoesToStdout() {
    Tool tool;
    const Result r = tool.run({"--help"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("Uso: vireoctl ")));
    // The general help must list the hex-check syntax.
    QVERIFY(r.out.contains(QStringLiteral("hex-check FICHERO.hex [SALIDA.hex]")));
    QCOMPARE(r.err, QString());
}

void TestVireoctl::helpAndVersion_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");

    const QString version = QStringLiteral("vireoctl " VIREO_VERSION "\n");
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("-v") << QStringList{"-v"} << version;
    // -v wins even after a valid option and prints only the version.
    QTest::newRow("-v with a port") << QStringList{"--port", "2", "-v"} << version;
    QTest::newRow("-h") << QStringList{"-h"} << QString();
    // Asked first, help is given even when what follows is wrong.
    QTest::newRow("--help before a wrong option") << QStringList{"--help", "--baud"} << QString();
}

void TestVireoctl::helpAndVersion() {
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    Tool tool;
    const Result r = tool.run(args);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());
    if (out.isEmpty())
        QVERIFY2(r.out.startsWith(QStringLiteral("Uso: vireoctl ")), qPrintable(r.out));
    else
        QCOMPARE(r.out, out);
}

void TestVireoctl::commandHelp_data() {
    QTest::addColumn<QStringList>("args"); // the command and what comes before its --help
    QTest::addColumn<QStringList>("options");

    const QStringList none;
    // Commands with no options of their own must offer only --help.
    for (const char* command :
         {"sync", "read-prog", "write-prog", "verify", "read-eeprom", "read-ram", "read-i2c-eeprom",
          "read-cell", "write-cell", "card-test", "card-save", "card-load", "run", "ports",
          "disasm", "hex-check"})
        QTest::newRow(command) << QStringList{command} << none;
    const QStringList simulate{"--cycles",     "--from",    "--config",   "--eeprom", "--pin",
                               "--analog",     "--pins",    "--cod",      "--break",  "--trace",
                               "--watch",      "--uart-in", "--uart",     "--lcd",    "--key",
                               "--i2c-eeprom", "--vcd",     "--vcd-pins", "--pic"};
    QTest::newRow("simulate") << QStringList{"simulate"} << simulate;
    // Asked after the file and other options, as one asks in the middle of writing a command.
    QTest::newRow("simulate, after its arguments")
        << QStringList{"simulate", "a.hex", "--lcd"} << simulate;
    QTest::newRow("monitor") << QStringList{"monitor"} << QStringList{"--seconds", "--hex"};
    QTest::newRow("send") << QStringList{"send"} << QStringList{"--end", "--hex"};
}

// `COMMAND --help` and `-h` print that command's usage with every option it takes, touch no
// board, and the bash completion offers the same options after the command.
void TestVireoctl::commandHelp() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, options);
    const QString command = args.first();
    // Both spellings are checked; each one runs with a new Tool, so each gets its own empty state
    // path.
    for (const QString& help : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        Tool tool;
        const Result r = tool.run(QStringList{"--device", "virtual"} + args + QStringList{help});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        const QString usage = r.out.section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(
            usage.startsWith(QStringLiteral("Uso: vireoctl ")) &&
                (usage + QLatin1Char(' ')).contains(QLatin1Char(' ') + command + QLatin1Char(' ')),
            qPrintable(r.out));
        // Only this command's: not the list of all of them.
        QVERIFY2(!r.out.contains(QStringLiteral("card-save")) || command == "card-save",
                 qPrintable(r.out));
        for (const QString& option : options + QStringList{"--help"})
            QVERIFY2(r.out.contains(QRegularExpression(QRegularExpression::escape(option) +
                                                       QStringLiteral("(?![\\w-])"))),
                     qPrintable(option + QStringLiteral(" missing from:\n") + r.out));
        // No state file was created, so help never opened the virtual board.
        QVERIFY(!QFile::exists(tool.statePath()));
    }

    QProcess bash;
    // The script sources the completion file and sets COMP_WORDS to vireoctl, the arguments and a
    // final "--". It points COMP_CWORD at that last word, calls _vireoctl and prints COMPREPLY one
    // entry per line.
    const QString script = QStringLiteral("source \"$1\"; shift; COMP_WORDS=(vireoctl \"$@\"); "
                                          "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _vireoctl; "
                                          "printf '%s\\n' \"${COMPREPLY[@]}\"");
    bash.start(
        QStringLiteral("bash"),
        QStringList{"-c", script, "bash",
                    QStringLiteral(VIREO_TEST_DATA "/../../packaging/vireoctl.bash-completion"),
                    "--device", "virtual"} +
            args + QStringList{"--"});
    QVERIFY(bash.waitForFinished(10000));
    QCOMPARE(bash.exitCode(), 0);
    // Both lists are sorted, so the order the completion offers them in does not matter.
    QStringList offered =
        QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    offered.sort();
    QStringList expected = options + QStringList{"--help"};
    expected.sort();
    QCOMPARE(offered, expected);
}

#ifdef VIREO_PSEUDO_TERMINAL
void TestVireoctl::progressBarOnlyOnATerminal() {
    Tool tool;
    int master = -1;
    int slave = -1;
    // A pseudo-terminal stands for a terminal on stderr; without one the test is skipped.
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        QSKIP("no pseudo-terminal to stand for a terminal");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The dup2 comes before the two closes, so stderr keeps the slave after the child closes its
    // own master and slave descriptors.
    posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
    // stdout goes to /dev/null, so only stderr reaches the pseudo-terminal.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, master);
    posix_spawn_file_actions_addclose(&actions, slave);
    QList<QByteArray> strings;
    for (const QString& s :
         QStringList{VIREOCTL_PATH, "--device", "virtual", "read-prog", tool.path("leido.hex")})
        strings << s.toLocal8Bit();
    // The first argc entries are the command line, and the rest are the environment in NAME=value
    // form.
    const qsizetype argc = strings.size();
    for (const QString& s : tool.env.toStringList())
        strings << s.toLocal8Bit();
    std::vector<char*> argv;
    std::vector<char*> envp;
    // The pointers refer to the arrays held in strings, which is not changed after this loop.
    for (qsizetype i = 0; i < strings.size(); ++i)
        (i < argc ? argv : envp).push_back(strings[i].data());
    // argv and envp must each end in a null pointer for posix_spawn.
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, VIREOCTL_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(slave);
    QByteArray seen;
    char buffer[4096];
    // The output is read until read() returns 0 or an error. Nothing is read if the spawn failed.
    for (ssize_t n; spawned == 0 && (n = ::read(master, buffer, sizeof buffer)) > 0;)
        seen.append(buffer, n);
    ::close(master);
    int status = -1;
    QCOMPARE(spawned, 0);
    // The child is waited for after all its output is read, and must exit with status 0.
    QCOMPARE(waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The progress bar starts with a carriage return so that each update rewrites the same line.
    QVERIFY2(seen.startsWith("\rL E Y E N D O ... [    "), seen.left(80).constData());
    QVERIFY2(seen.contains("] 100%"), seen.right(80).constData());
    // Not a terminal: the same read shows nothing at all.
    QCOMPARE(tool.board({"read-prog", tool.path("leido.hex")}).err, QString());
}
#endif

QTEST_GUILESS_MAIN(TestVireoctl)
#include "tst_vireoctl.moc"

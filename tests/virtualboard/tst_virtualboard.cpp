// The virtual board spoken to in raw bytes through its transport, as the serial channel would.

#include "link/Canal.h"
#include "link/Ports.h"
#include "link/Protocolo.h"
#include "parts/BoardWiring.h"
#include "parts/Keypad.h"
#include "virtualboard/ConexionesPlaca.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>

using namespace vireo;

namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

// What the board sends for these data bytes: 27 in front of every 6 and 27.
QByteArray escaped(const QByteArray& data) {
    QByteArray out;
    for (char c : data) {
        if (c == 6 || c == 27) out += char(27);
        out += c;
    }
    return out;
}

QByteArray erasedUserArea() {
    QByteArray out;
    for (int w = 0x0004; w <= 0x0FFF; ++w)
        out += bytes({0xFF, 0x3F});
    return out;
}

class NoBoxes : public Avisos {
public:
    void Caja(const QString&, const QString&) override {}
    void Mensaje(const QString&) override {}
    void Error(const QString&) override {}
};

// A saved state edited as an earlier Vireo would have written it: `edit` changes the bytes
// before the digest (false: they are not what it expects), and the digest is made anew.
bool rewriteState(const QString& path, const std::function<bool(QByteArray&)>& edit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray data = file.readAll();
    file.close();
    constexpr int kDigest = 32;
    if (data.size() <= kDigest) return false;
    data.chop(kDigest);
    if (!edit(data)) return false;
    data += QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// One board on a temporary state file, unpaced so that every exchange is immediate.
struct Bench {
    QTemporaryDir dir;
    std::unique_ptr<VirtualBoardTransport> transport;

    std::uint64_t unpacedCycles = VirtualBoardOptions::kDefaultUnpacedCycles;
    std::uint32_t clockHz = sim::Pic16F87x::kDefaultClockHz;

    explicit Bench(VirtualBoardFaults faults = {}, bool paced = false) { reopen(faults, paced); }

    QString statePath() const { return dir.filePath(QStringLiteral("placa.estado")); }
    VirtualBoard& board() { return transport->board(); }

    void reopen(VirtualBoardFaults faults = {}, bool paced = false) {
        transport.reset();
        VirtualBoardOptions options{statePath(), paced, faults};
        options.unpacedCycles = unpacedCycles;
        options.clockHz = clockHz;
        transport = std::make_unique<VirtualBoardTransport>(options);
        QVERIFY(transport->open());
    }

    void load(int address, std::initializer_list<std::uint16_t> words) {
        for (std::uint16_t w : words)
            board().setProgramWord(address++, w);
    }

    QByteArray drain() {
        QByteArray out;
        std::uint8_t b = 0;
        while (transport->readByte(b, 0) == ReadResult::Byte)
            out += char(b);
        return out;
    }

    QByteArray exchange(const QByteArray& request) {
        for (char c : request)
            [&] { QVERIFY(transport->writeByte(std::uint8_t(c))); }();
        return drain();
    }

    QByteArray pulse() {
        transport->setRts(true);
        transport->setRts(false);
        return drain();
    }

    // The whole handshake; true when it ended in 6.
    bool handshake() {
        const QByteArray hello = pulse();
        if (hello.size() != 3 || hello[0] != 'R') return false;
        return exchange(hello.mid(1)) == bytes({6});
    }
};

} // namespace

class TestVirtualBoard : public QObject {
    Q_OBJECT

private slots:
    void handshakeAnswersTheEchoWithAck();
    void handshakeWithWrongEchoLeavesTheBoardDeafUntilReset();
    void dumpsCarryEveryByteEscaped_data();
    void dumpsCarryEveryByteEscaped();
    void singleCellsReadBackWhatWasWritten_data();
    void singleCellsReadBackWhatWasWritten();
    void programWriteStoresRecordsAndKeepsCheckBytes();
    void programWriteLeavesTheMonitorAlone();
    void cardCopiesBothWays();
    void runSilencesTheMonitorUntilReset_data();
    void runSilencesTheMonitorUntilReset();
    void programRunsUntilThePulse_data();
    void programRunsUntilThePulse();
    void programWritesTheBoardsEeprom();
    void wildProgramsEndWithThePulse_data();
    void wildProgramsEndWithThePulse();
    void runningProgramSurvivesTheProcess();
    void pacedProgramRunsForTheWallTime();
    void clockTooFastForTheMachineFallsBehind();
    void previousStateFormatKeepsItsMemories();
    void i2cEepromIsKeptWithTheBoard();
    void stateWithoutTheI2cEepromStillLoads();
    void boardKeepsItsPart_data();
    void boardKeepsItsPart();
    void olderPicStateKeepsTheMemories();
    void boardGoesWithItsPartsAttached();
    void partsAreWiredAsTheSettingsSay();
    void i2cEepromWriteIsKeptAtOnce();
    void failedSaveIsReported();
    void unusableStatePathRefusesToOpen();
    void unpacedSilentLineSaysNothingCanCome();
    void faults_data();
    void faults();
    void silenceEndsWithTheNextReset();
    void restartInCopyRunsTheHandshake();
    void deadBoardAnswersNothing();
    void faultListsParse_data();
    void faultListsParse();
    void nonVolatileMemoriesSurviveARestart();
    void damagedStateStartsAFreshBoard_data();
    void damagedStateStartsAFreshBoard();
    void secondUserFindsTheBoardBusy();
    void closedTransportRefusesEverything();
    void pacedRepliesTakeTheirWireTime();
    void resetDropsWhatTheBoardHadNotBegunToSend();
};

void TestVirtualBoard::handshakeAnswersTheEchoWithAck() {
    Bench bench;
    const QByteArray hello = bench.pulse();
    QCOMPARE(hello.size(), 3);
    QCOMPARE(hello[0], 'R');
    for (char k : hello.mid(1))
        QVERIFY2(k != 27, "a handshake byte would read as an escape");
    QCOMPARE(bench.exchange(hello.mid(1)), bytes({6}));
    QVERIFY(bench.board().idle());

    // Another start, other bytes of its own.
    const QByteArray again = bench.pulse();
    QCOMPARE(again[0], 'R');
    QVERIFY(again.mid(1) != hello.mid(1));
}

void TestVirtualBoard::handshakeWithWrongEchoLeavesTheBoardDeafUntilReset() {
    Bench bench;
    const QByteArray hello = bench.pulse();
    QCOMPARE(bench.exchange(bytes({hello[1] ^ 1, hello[2]})), QByteArray());
    QCOMPARE(bench.exchange("K"), QByteArray());
    QVERIFY(bench.handshake());
    QCOMPARE(bench.exchange("K"), bytes({6}));
}

void TestVirtualBoard::dumpsCarryEveryByteEscaped_data() {
    QTest::addColumn<char>("letter");
    QTest::newRow("D: W, then the register file") << 'D';
    QTest::newRow("E: the EEPROM") << 'E';
    QTest::newRow("F: the user area, low byte first") << 'F';
}

void TestVirtualBoard::dumpsCarryEveryByteEscaped() {
    QFETCH(char, letter);
    Bench bench;
    VirtualBoard& board = bench.board();
    // 6 and 27 at the edges of every memory, where an escape slip would show.
    board.setW(27);
    board.setRegisterByte(0x020, 6);
    board.setRegisterByte(0x1FF, 27);
    board.setEeprom(0x00, 6);
    board.setEeprom(0x11, 27);
    board.setEeprom(0xFF, 0);
    board.setProgramWord(0x0004, 0x1B06);
    board.setProgramWord(0x0FFF, 0x2805);

    QByteArray data;
    if (letter == 'D') {
        data += char(board.w());
        for (int a = 0; a < VirtualBoard::kRegisterFileSize; ++a)
            data += char(board.registerByte(a));
    } else if (letter == 'E') {
        for (int a = 0; a < VirtualBoard::kEepromSize; ++a)
            data += char(board.eeprom(a));
    } else {
        for (int a = 0x0004; a <= 0x0FFF; ++a)
            data += bytes({board.programWord(a) & 0xFF, board.programWord(a) >> 8});
    }
    QVERIFY(data.count(char(6)) + data.count(char(27)) >= 2);
    QCOMPARE(bench.exchange(QByteArray(1, letter)), letter + escaped(data) + bytes({6}));
}

void TestVirtualBoard::singleCellsReadBackWhatWasWritten_data() {
    QTest::addColumn<QByteArray>("write");
    QTest::addColumn<QByteArray>("writeReply");
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("readReply");

    QTest::newRow("register 0x1A5 = 27") << bytes({'B', 0x01, 0xA5, 27}) << bytes({6})
                                         << bytes({'I', 0x01, 0xA5}) << bytes({27, 27, 6});
    QTest::newRow("register 0x020 = 6") << bytes({'B', 0x00, 0x20, 6}) << bytes({6})
                                        << bytes({'I', 0x00, 0x20}) << bytes({27, 6, 6});
    QTest::newRow("EEPROM 0xFF = 0x5A")
        << bytes({'A', 0xFF, 0x5A}) << bytes({6}) << bytes({'J', 0xFF}) << bytes({0x5A, 6});
    QTest::newRow("EEPROM 0x00 = 6")
        << bytes({'A', 0x00, 6}) << bytes({6}) << bytes({'J', 0x00}) << bytes({27, 6, 6});
}

void TestVirtualBoard::singleCellsReadBackWhatWasWritten() {
    QFETCH(QByteArray, write);
    QFETCH(QByteArray, writeReply);
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, readReply);
    Bench bench;
    QCOMPARE(bench.exchange(write), writeReply);
    QCOMPARE(bench.exchange(read), readReply);
}

void TestVirtualBoard::programWriteStoresRecordsAndKeepsCheckBytes() {
    Bench bench;
    // Record at byte address 8 (word 4): words 0x2805 and 0x3FFF, low byte first; a record of
    // three bytes arrives rounded up to two whole words, as the PC sends it.
    const QByteArray record1 = bytes({4, 0x00, 0x08, 0, 0x05, 0x28, 0xFF, 0xFF});
    const QByteArray record2 = bytes({3, 0x1F, 0xFC, 0, 0x34, 0x12, 0x78, 0x00});
    const QByteArray end = bytes({0, 0, 0, 1});

    QCOMPARE(bench.exchange("S"), QByteArray());
    QCOMPARE(bench.exchange(record1), bytes({6}));
    QCOMPARE(bench.exchange(record2), bytes({6}));
    QCOMPARE(bench.exchange(end), bytes({6}));
    QVERIFY(!bench.board().idle());
    QCOMPARE(bench.exchange(bytes({0x17, 0xFA})), bytes({6}));
    QVERIFY(bench.board().idle());

    QCOMPARE(bench.board().programWord(0x0004), 0x2805);
    QCOMPARE(bench.board().programWord(0x0005), 0x3FFF); // 14 bits kept of 0xFFFF
    QCOMPARE(bench.board().programWord(0x0FFE), 0x1234);
    QCOMPARE(bench.board().programWord(0x0FFF), 0x0078);
    QCOMPARE(bench.board().programWord(0x0006), 0x3FFF);
    QCOMPARE(bench.board().checkBytes()[0], 0x17);
    QCOMPARE(bench.board().checkBytes()[1], 0xFA);
    QCOMPARE(bench.exchange("K"), bytes({6}));
}

void TestVirtualBoard::programWriteLeavesTheMonitorAlone() {
    Bench bench;
    // Words 0x0000-0x0003 and from 0x1000 on belong to the monitor.
    bench.exchange("S");
    QCOMPARE(bench.exchange(bytes({4, 0x00, 0x04, 0, 0x11, 0x22, 0x33, 0x04})), bytes({6}));
    QCOMPARE(bench.exchange(bytes({2, 0x20, 0x00, 0, 0x44, 0x05})), bytes({6}));
    QCOMPARE(bench.exchange(bytes({0, 0, 0, 1, 0, 0})), bytes({6, 6}));
    QCOMPARE(bench.board().programWord(0x0002), 0x3FFF);
    QCOMPARE(bench.board().programWord(0x0003), 0x3FFF);
    QCOMPARE(bench.board().programWord(0x1000), 0x3FFF);
}

void TestVirtualBoard::cardCopiesBothWays() {
    Bench bench;
    bench.board().setProgramWord(0x0004, 0x0123);
    bench.board().setProgramWord(0x0FFF, 0x2ABC);

    const QByteArray save = bench.exchange("L");
    QVERIFY(save.size() > 1);
    QCOMPARE(save.back(), char(6));
    for (char c : save.chopped(1))
        QVERIFY2(c != 6 && c != 0 && c != 'R', "a progress byte would end the copy");
    QCOMPARE(bench.board().cardWord(0), 0x0123);
    QCOMPARE(bench.board().cardWord(VirtualBoard::kCardWords - 1), 0x2ABC);

    bench.board().setProgramWord(0x0004, 0x3FFF);
    bench.board().setProgramWord(0x0FFF, 0x0000);
    QCOMPARE(bench.exchange("M").back(), char(6));
    QCOMPARE(bench.board().programWord(0x0004), 0x0123);
    QCOMPARE(bench.board().programWord(0x0FFF), 0x2ABC);
}

void TestVirtualBoard::runSilencesTheMonitorUntilReset_data() {
    QTest::addColumn<QByteArray>("run");
    QTest::addColumn<int>("start");
    QTest::newRow("G") << QByteArray("G") << 0x0004;
    QTest::newRow("H 0x0FFF") << bytes({'H', 0x0F, 0xFF}) << 0x0FFF;
    QTest::newRow("H 0x0004") << bytes({'H', 0x00, 0x04}) << 0x0004;
}

void TestVirtualBoard::runSilencesTheMonitorUntilReset() {
    QFETCH(QByteArray, run);
    QFETCH(int, start);
    Bench bench;
    QCOMPARE(bench.exchange(run), QByteArray());
    QVERIFY(bench.board().running());
    QCOMPARE(bench.board().startAddress(), start);
    QCOMPARE(bench.exchange("E"), QByteArray());
    QVERIFY(bench.handshake());
    QCOMPARE(bench.exchange("K"), bytes({6}));
}

// Counts in 0x20 from 0x0004 after setting PCLATH, which the reset clears again; counts in 0x22
// from 0x0010. Each loop takes three cycles.
void loadCounters(Bench& bench) {
    bench.load(0x0004, {0x3001,   // MOVLW 0x01
                        0x008A,   // MOVWF PCLATH
                        0x0AA0,   // INCF 0x20,F
                        0x2806}); // GOTO 0x0006
    bench.load(0x0010, {0x0AA2,   // INCF 0x22,F
                        0x2810}); // GOTO 0x0010
}

bool sendAll(Canal& canal, const QByteArray& data) {
    for (char c : data)
        if (!canal.EnviarByte(std::uint8_t(c))) return false;
    return true;
}

std::uint8_t readCell(Bench& bench, int address) {
    const QByteArray reply = bench.exchange(bytes({'I', address >> 8, address & 0xFF}));
    return reply.size() == 2 && reply[1] == 6 ? std::uint8_t(reply[0]) : 0xEE;
}

void TestVirtualBoard::programRunsUntilThePulse_data() {
    QTest::addColumn<QByteArray>("run");
    QTest::addColumn<int>("cycles");
    QTest::addColumn<int>("counter"); // the register that counts
    QTest::addColumn<int>("count");
    QTest::newRow("G from 0x0004") << QByteArray("G") << 302 << 0x20 << 100;
    QTest::newRow("H 0x0010") << bytes({'H', 0x00, 0x10}) << 300 << 0x22 << 100;
    QTest::newRow("G, no cycles") << QByteArray("G") << 0 << 0x20 << 0;
}

void TestVirtualBoard::programRunsUntilThePulse() {
    QFETCH(QByteArray, run);
    QFETCH(int, cycles);
    QFETCH(int, counter);
    QFETCH(int, count);
    Bench bench;
    bench.unpacedCycles = std::uint64_t(cycles);
    bench.reopen();
    loadCounters(bench);
    QCOMPARE(bench.exchange(bytes({'B', 0x00, 0x21, 0x07})), bytes({6}));

    QCOMPARE(bench.exchange(run), QByteArray());
    QVERIFY(bench.board().running());
    QVERIFY(bench.handshake());
    QCOMPARE(readCell(bench, counter), std::uint8_t(count));
    QCOMPARE(readCell(bench, 0x21), std::uint8_t(0x07)); // what the monitor left stays
    QCOMPARE(readCell(bench, 0x20 + 0x22 - counter), std::uint8_t(0));
    QCOMPARE(readCell(bench, 0x0A), std::uint8_t(0)); // PCLATH back to its reset value
    // The dump shows the same register file.
    const QByteArray dump = bench.exchange("D");
    QCOMPARE(dump.size(), 1 + 1 + 512 + 1);
    QCOMPARE(std::uint8_t(dump[2 + counter]), std::uint8_t(count));
}

void TestVirtualBoard::programWritesTheBoardsEeprom() {
    Bench bench;
    bench.unpacedCycles = 200000; // the write takes about 4 ms of the board's time
    bench.reopen();
    bench.load(0x0004, {0x1703,   // BSF STATUS,RP1
                        0x3010,   // MOVLW 0x10
                        0x008D,   // MOVWF EEADR
                        0x305A,   // MOVLW 0x5A
                        0x008C,   // MOVWF EEDATA
                        0x1683,   // BSF STATUS,RP0
                        0x138C,   // BCF EECON1,EEPGD
                        0x150C,   // BSF EECON1,WREN
                        0x3055,   // MOVLW 0x55
                        0x008D,   // MOVWF EECON2
                        0x30AA,   // MOVLW 0xAA
                        0x008D,   // MOVWF EECON2
                        0x148C,   // BSF EECON1,WR
                        0x2811}); // GOTO 0x0011
    bench.exchange("G");
    QVERIFY(bench.handshake());
    QCOMPARE(bench.exchange(bytes({'J', 0x10})), bytes({0x5A, 6}));
    bench.reopen();
    QCOMPARE(bench.board().eeprom(0x10), 0x5A);
}

void TestVirtualBoard::wildProgramsEndWithThePulse_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("words"); // from 0x0004
    QTest::newRow("erased words, round all of memory") << 0x0004 << QList<int>();
    QTest::newRow("off the end of memory") << 0x1FFF << QList<int>();
    QTest::newRow("into the monitor's words") << 0x0004 << QList<int>{0x2800};     // GOTO 0
    QTest::newRow("calls past the stack") << 0x0004 << QList<int>{0x2004};         // CALL 4
    QTest::newRow("returns with no call") << 0x0004 << QList<int>{0x0008, 0x0009}; // RETURN
    QTest::newRow("computed jump past the program")
        << 0x0004 << QList<int>{0x30FF, 0x0082}; // MOVLW 0xFF, MOVWF PCL
    QTest::newRow("sleep, nothing to wake it") << 0x0004 << QList<int>{0x0063};
}

void TestVirtualBoard::wildProgramsEndWithThePulse() {
    QFETCH(int, start);
    QFETCH(QList<int>, words);
    Bench bench;
    bench.unpacedCycles = 40000;
    bench.reopen();
    for (int i = 0; i < words.size(); ++i)
        bench.board().setProgramWord(0x0004 + i, std::uint16_t(words[i]));
    QCOMPARE(bench.exchange(bytes({'H', start >> 8, start & 0xFF})), QByteArray());
    QVERIFY(bench.handshake());
    QCOMPARE(bench.exchange("K"), bytes({6}));
    const QByteArray dump = bench.exchange("D");
    QVERIFY(dump.startsWith('D') && dump.endsWith(char(6)) && dump.size() >= 1 + 1 + 512 + 1);
}

void TestVirtualBoard::runningProgramSurvivesTheProcess() {
    Bench bench;
    bench.unpacedCycles = 302;
    bench.reopen();
    loadCounters(bench);
    bench.exchange("G");
    bench.reopen();
    QVERIFY(bench.board().running());
    QCOMPARE(bench.board().startAddress(), 0x0004);
    bench.reopen(); // unpaced, the program runs only when it is stopped
    QVERIFY(bench.handshake());
    QCOMPARE(readCell(bench, 0x20), std::uint8_t(100));

    // Stopped, it stays stopped.
    bench.reopen();
    QVERIFY(!bench.board().running());
    QCOMPARE(bench.board().registerByte(0x20), 100);
}

void TestVirtualBoard::pacedProgramRunsForTheWallTime() {
    using Clock = VirtualBoardTransport::Clock;
    Bench bench({}, true);
    bench.load(0x0004, {0x0AA0, 0x2804}); // INCF 0x20,F; GOTO 0x0004
    const std::uint64_t before = bench.board().pic().cycles();
    const Clock::time_point sent = Clock::now();
    QVERIFY(bench.transport->writeByte('G'));

    // The event loop gives the program its time while nobody speaks to the board.
    QTRY_VERIFY(bench.board().pic().cycles() > before);
    // Closed for a while, as between two programs that use the board.
    bench.transport->close();
    QThread::msleep(50);
    bench.reopen({}, true);
    QVERIFY(bench.board().running());
    QThread::msleep(30);

    const Clock::time_point pulseFrom = Clock::now();
    bench.transport->setRts(true);
    const Clock::time_point pulseTo = Clock::now();
    const double ran = double(bench.board().pic().cycles() - before);
    // 5 million cycles a second, from the moment 'G' had crossed the line to the pulse; the
    // moments are known to the test only within the calls that made them, and 1 ms more.
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    const double least = seconds(pulseFrom - sent - VirtualBoardTransport::kByteTime) * 5e6 - 5000;
    const double most = seconds(pulseTo - sent) * 5e6 + 5000;
    QVERIFY2(
        ran >= least && ran <= most,
        qPrintable(QStringLiteral("%1 cycles, expected %2 to %3").arg(ran).arg(least).arg(most)));
}

// A clock no machine keeps up with (or a slow one under a sanitizer): the program falls
// behind the wall clock instead of holding the caller, the event loop included, until it has
// caught up.
void TestVirtualBoard::clockTooFastForTheMachineFallsBehind() {
    Bench bench;
    bench.clockHz = std::numeric_limits<std::uint32_t>::max(); // a billion cycles a second
    bench.reopen({}, true);
    bench.load(0x0004, {0x0AA0, 0x2804}); // INCF 0x20,F; GOTO 0x0004
    QVERIFY(bench.transport->writeByte('G'));
    QThread::msleep(100);

    bench.transport->runToNow();
    const std::uint64_t first = bench.transport->programCycles();
    QVERIFY(first > 0);
    QVERIFY2(first < 50'000'000, qPrintable(QString::number(first))); // 100 ms were due
    // The slices from the event loop go on from there.
    QTRY_VERIFY(bench.transport->programCycles() > first);
}

void TestVirtualBoard::previousStateFormatKeepsItsMemories() {
    Bench bench;
    bench.transport->close();
    // Magic, version 1, program memory, EEPROM and card, then the digest.
    QByteArray data("VIREO-VB\x01", 9);
    for (int w = 0; w < VirtualBoard::kProgramWords; ++w)
        data += bytes({w == 0x0004 ? 0x05 : 0xFF, w == 0x0004 ? 0x28 : 0x3F});
    for (int a = 0; a < VirtualBoard::kEepromSize; ++a)
        data += char(a == 0x20 ? 0x42 : 0xFF);
    for (int i = 0; i < VirtualBoard::kCardWords; ++i)
        data += bytes({i == 0 ? 0x34 : 0xFF, i == 0 ? 0x12 : 0x3F});
    data += QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    QFile file(bench.statePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();

    bench.reopen();
    QVERIFY(!bench.transport->stateWasDamaged());
    QCOMPARE(bench.board().programWord(0x0004), 0x2805);
    QCOMPARE(bench.board().eeprom(0x20), 0x42);
    QCOMPARE(bench.board().cardWord(0), 0x1234);
    QCOMPARE(bench.board().registerByte(0x083), 0x18); // the registers start from power-on
    QVERIFY(!bench.board().running());
}

// The classroom board's 24LC256 is kept as the EEPROM is, from one process to the next.
void TestVirtualBoard::i2cEepromIsKeptWithTheBoard() {
    Bench bench;
    QCOMPARE(bench.board().i2cEeprom().byte(0x0000), 0xFF); // a new board's memory: all FF
    bench.board().i2cEeprom().setByte(0x0000, 0x12);
    bench.board().i2cEeprom().setByte(0x7FFF, 0x34);
    bench.reopen();
    QVERIFY(!bench.transport->stateWasDamaged());
    QCOMPARE(bench.board().i2cEeprom().byte(0x0000), 0x12);
    QCOMPARE(bench.board().i2cEeprom().byte(0x7FFF), 0x34);
    QCOMPARE(bench.board().i2cEeprom().byte(0x4000), 0xFF);
}

// A state saved before the 24LC256 was kept: everything else as it was, the memory all FF.
void TestVirtualBoard::stateWithoutTheI2cEepromStillLoads() {
    Bench bench;
    bench.exchange(bytes({'A', 0x20, 0x42}));
    bench.exchange(bytes({'B', 0x00, 0x30, 0x99}));
    bench.board().i2cEeprom().setByte(0x0010, 0x55);
    bench.transport->close();
    // The earlier format: version 2, without the memory's block (its length and 32 KB) and the
    // part's byte after it.
    QVERIFY(rewriteState(bench.statePath(), [](QByteArray& data) {
        constexpr int kBlock = 4 + 0x8000 + 1;
        if (data.size() <= kBlock) return false;
        data.chop(kBlock);
        data[8] = 2;
        return true;
    }));

    bench.reopen();
    QVERIFY(!bench.transport->stateWasDamaged());
    QCOMPARE(bench.board().eeprom(0x20), 0x42);
    QCOMPARE(bench.board().registerByte(0x30), 0x99);
    QCOMPARE(bench.board().i2cEeprom().byte(0x0010), 0xFF);
}

void TestVirtualBoard::boardKeepsItsPart_data() {
    QTest::addColumn<int>("chosen");     // the part the options ask for; -1: none
    QTest::addColumn<bool>("olderFile"); // the state saved before the part was kept
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("newChip");
    QTest::newRow("the file's part, no choice")
        << -1 << false << int(sim::PicModel::F874A) << false;
    QTest::newRow("the same part chosen")
        << int(sim::PicModel::F874A) << false << int(sim::PicModel::F874A) << false;
    QTest::newRow("another part chosen: a new chip")
        << int(sim::PicModel::F877A) << false << int(sim::PicModel::F877A) << true;
    QTest::newRow("an older file: a PIC16F877") << -1 << true << int(sim::PicModel::F877) << false;
}

// The state keeps the part in the socket; putting in another is a new chip, powered on, with
// the card and the 24LC256 as they were.
void TestVirtualBoard::boardKeepsItsPart() {
    QFETCH(int, chosen);
    QFETCH(bool, olderFile);
    QFETCH(int, expected);
    QFETCH(bool, newChip);
    // A file of an earlier version was written by a PIC16F877, the only part there was.
    const sim::PicModel first = olderFile ? sim::PicModel::F877 : sim::PicModel::F874A;
    Bench bench;
    bench.board().setPart(first);
    QCOMPARE(bench.board().part().model, first);
    QCOMPARE(bench.board().programWord(0x0004), VirtualBoard::kErasedWord); // a new chip
    bench.board().setProgramWord(0x0004, 0x0123);
    QCOMPARE(bench.exchange("L").back(), char(6));
    bench.exchange(bytes({'A', 0x20, 0x42}));
    bench.exchange(bytes({'B', 0x00, 0x30, 0x99}));
    bench.board().i2cEeprom().setByte(0x0010, 0x55);
    bench.transport->close();
    if (olderFile) {
        // Version 3: the same without the part's byte at the end.
        QVERIFY(rewriteState(bench.statePath(), [](QByteArray& data) {
            data.chop(1);
            data[8] = 3;
            return true;
        }));
    }

    bench.transport.reset();
    VirtualBoardOptions options{bench.statePath(), false, {}};
    if (chosen >= 0) options.part = sim::PicModel(chosen);
    bench.transport = std::make_unique<VirtualBoardTransport>(options);
    QVERIFY(bench.transport->open());
    QVERIFY(!bench.transport->stateWasDamaged());
    QCOMPARE(int(bench.board().part().model), expected);
    QCOMPARE(bench.board().programWord(0x0004), newChip ? VirtualBoard::kErasedWord : 0x0123);
    QCOMPARE(bench.board().eeprom(0x20), newChip ? 0xFF : 0x42);
    QCOMPARE(bench.board().registerByte(0x30), newChip ? 0x00 : 0x99);
    QCOMPARE(bench.board().cardWord(0), 0x0123);
    QCOMPARE(bench.board().i2cEeprom().byte(0x0010), 0x55);
    // The choice is kept: the next board that opens the file without one finds it.
    bench.reopen();
    QCOMPARE(int(bench.board().part().model), expected);
}

// A state whose PIC part an earlier Vireo wrote (before the PIC had all its peripherals): the
// program, the EEPROM, the 24LC256 and the card stay; the registers start anew, no program runs.
void TestVirtualBoard::olderPicStateKeepsTheMemories() {
    Bench bench;
    bench.exchange(bytes({'A', 0x20, 0x42}));
    bench.exchange(bytes({'B', 0x00, 0x30, 0x99}));
    bench.board().setProgramWord(0x0004, 0x2804);
    bench.board().i2cEeprom().setByte(0x0010, 0x55);
    bench.transport->close();
    // The PIC's own frame: its magic, then its version byte.
    QVERIFY(rewriteState(bench.statePath(), [](QByteArray& data) {
        const qsizetype pic = data.indexOf("VIREOPIC");
        if (pic <= 0) return false;
        data[pic + 8] = 2;
        return true;
    }));

    bench.reopen();
    QVERIFY(!bench.transport->stateWasDamaged());
    QCOMPARE(bench.board().eeprom(0x20), 0x42);
    QCOMPARE(bench.board().programWord(0x0004), 0x2804);
    QCOMPARE(bench.board().i2cEeprom().byte(0x0010), 0x55);
    QVERIFY(bench.board().registerByte(0x30) != 0x99);
    QVERIFY(!bench.board().running());
}

// A board that goes away while its 24LC256 and a window's part are on its pins (a debugging
// session ending with the pins panel open): nothing asks a part that is gone.
void TestVirtualBoard::boardGoesWithItsPartsAttached() {
    auto board = std::make_unique<VirtualBoard>();
    board->i2cEeprom().attach(board->pic().pinBus());
    sim::Keypad keypad(sim::BoardWiring::defaults().keypad);
    keypad.attach(board->pic().pinBus());
    board.reset();
}

// A write the running program makes in the 24LC256 is a change to keep at once, as one in the
// EEPROM is; the memory's write cycle counts in the board's clock.
// The board comes with its parts in the usual wiring, and takes the user's wiring from the
// settings file each time it is opened; a part left as it was keeps its state.
void TestVirtualBoard::partsAreWiredAsTheSettingsSay() {
    QTemporaryDir dir;
    VirtualBoardOptions options{dir.filePath(QStringLiteral("placa.estado")), false, {}};
    options.wiringPath = dir.filePath(QStringLiteral("placa.conf"));
    VirtualBoardTransport transport(options);
    QVERIFY(transport.open()); // no file yet: the usual wiring
    PartesPlaca& parts = transport.board().parts();
    QVERIFY(parts.lcd());
    QVERIFY(parts.teclado());
    QVERIFY(parts.memoria());
    QVERIFY(!parts.displays());

    ConexionesPlaca wiring;
    wiring.lcd = false;
    wiring.displays = true;
    wiring.conexionDisplays = 1; // segments on PORTB: the keypad's port, so it goes too
    wiring.teclado = false;
    QVERIFY(!wiring.Conflicto());
    QVERIFY(wiring.Guardar(options.wiringPath));
    transport.close();
    QVERIFY(transport.open());
    QVERIFY(!parts.lcd());
    QVERIFY(!parts.teclado());
    QVERIFY(parts.displays());
    QVERIFY(parts.memoria());

    wiring.teclado = true;
    wiring.conexionTeclado = 1; // rows and columns on PORTD
    transport.board().wireParts(wiring);
    QVERIFY(parts.teclado());
    QCOMPARE(parts.teclado()->wiring().rows[0], (sim::Pin{sim::Port::D, 0}));
    // The same again: nothing is made anew, so a key held down stays down.
    parts.Tecla(0, 0, true);
    transport.board().wireParts(wiring);
    QVERIFY(parts.teclado()->pressed(0, 0));
    // The LCD switched on and the keypad moved back to PORTB: both are made anew.
    wiring.lcd = true;
    wiring.conexionLcd = 2; // 4 bits on RD4–RD7, control on RD1–RD3: not the keypad's pins
    wiring.conexionTeclado = 0;
    wiring.displays = false;
    transport.board().wireParts(wiring);
    QVERIFY(parts.lcd());
    QVERIFY(parts.teclado());
    QVERIFY(!parts.teclado()->pressed(0, 0));
}

void TestVirtualBoard::i2cEepromWriteIsKeptAtOnce() {
    VirtualBoard board;
    board.setClockHz(4'000'000);
    board.setProgramWord(0x0004, 0x2804); // GOTO 0x0004
    board.receive('G');
    QVERIFY(board.running());
    board.clearNonVolatileChanged();
    board.runProgram(10);
    QVERIFY(!board.nonVolatileChanged());

    // The PIC's side of the lines, as the memory hears it: a low driven, or let go to the
    // pull-up.
    sim::Eeprom24lc256& memory = board.i2cEeprom();
    std::uint64_t cycle = board.pic().cycles();
    const auto line = [&](sim::Pin pin, bool high) { memory.pinDriven(pin, !high, false, cycle); };
    const sim::Pin scl = memory.scl(), sda = memory.sda();
    line(sda, false); // START
    line(scl, false);
    for (int byte : {0xA0, 0x01, 0x23, 0x5A}) {
        for (int i = 7; i >= 0; --i) {
            line(sda, (byte >> i) & 1);
            line(scl, true);
            line(scl, false);
        }
        line(sda, true); // the memory's acknowledge
        line(scl, true);
        line(scl, false);
    }
    line(sda, false); // STOP
    line(scl, true);
    line(sda, true);
    QCOMPARE(memory.byte(0x0123), 0x5A);
    // 5 ms at 4 MHz: 5000 cycles of 1 us.
    QVERIFY(memory.writing(cycle + 4999));
    QVERIFY(!memory.writing(cycle + 5000));
    board.runProgram(10);
    QVERIFY(board.nonVolatileChanged());
}

void TestVirtualBoard::failedSaveIsReported() {
    Bench bench;
    QVERIFY(!QFile::exists(bench.statePath()));
    QVERIFY(QDir().mkpath(bench.statePath())); // where the file should go, a folder now
    QStringList told;
    Canal canal([&](int) {
        bench.transport->close();
        VirtualBoardOptions options{bench.statePath(), false, {}};
        return std::unique_ptr<ByteTransport>(std::make_unique<VirtualBoardTransport>(options));
    });
    canal.alFallarTransporte = [&](const QString& text) { told << text; };
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no se puede usar")));
    QVERIFY(canal.AbrirPuerto(1));

    // Reads change nothing, and nothing is to be saved.
    QVERIFY(sendAll(canal, bytes({'J', 0x20})));
    QVERIFY(told.isEmpty());
    // A cell of the EEPROM is kept at once: the command is told that it was not.
    QVERIFY(sendAll(canal, bytes({'A', 0x20, 0x42})));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(QStringLiteral("no se ha conservado")), qPrintable(told[0]));
    QVERIFY2(told[0].contains(bench.statePath()), qPrintable(told[0]));
    // A register is kept when the board is closed.
    QVERIFY(sendAll(canal, bytes({'B', 0x00, 0x20, 0x55})));
    QCOMPARE(told.size(), 1);
    canal.CerrarPuerto();
    QCOMPARE(told.size(), 2);

    // Once the file can be written again, the next save keeps everything.
    QVERIFY(QDir().rmdir(bench.statePath()));
    QVERIFY(canal.AbrirPuerto(1));
    QVERIFY(sendAll(canal, bytes({'A', 0x21, 0x43})));
    canal.CerrarPuerto();
    QCOMPARE(told.size(), 2);
    bench.reopen();
    QCOMPARE(bench.board().eeprom(0x21), 0x43);
}

void TestVirtualBoard::unusableStatePathRefusesToOpen() {
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("carpeta")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath(QStringLiteral("carpeta/placa.estado"));
    VirtualBoardTransport transport(VirtualBoardOptions{path, false, {}});
    QVERIFY(!transport.open());
    QVERIFY(!transport.isOpen());
    QCOMPARE(transport.lastOpenError(), OpenError::Other);
    QVERIFY2(transport.openErrorText().contains(path), qPrintable(transport.openErrorText()));
    QCOMPARE(describeOpenFailure(transport, QStringLiteral("virtual")), transport.openErrorText());
    QVERIFY(!QFile::exists(path + QStringLiteral(".lock")));
}

void TestVirtualBoard::unpacedSilentLineSaysNothingCanCome() {
    VirtualBoardFaults faults;
    faults.dead = true;
    Bench bench(faults);
    Canal canal([&](int) {
        bench.transport->close();
        return std::unique_ptr<ByteTransport>(std::make_unique<VirtualBoardTransport>(
            VirtualBoardOptions{bench.statePath(), false, faults}));
    });
    QVERIFY(canal.AbrirPuerto(1));
    Memoria memoria;
    NoBoxes boxes;
    Protocolo protocolo(canal, memoria, boxes);
    protocolo.setLimiteCopiaTarjeta(std::chrono::seconds(60));
    QElapsedTimer timer;
    timer.start();
    bool error = false;
    QCOMPARE(protocolo.CopiarPicATarjeta(error), 0);
    QVERIFY2(timer.elapsed() < 30000, "the copy waited for a board that could not answer");
    QVERIFY(canal.nadaPorLlegar());
    QVERIFY(!canal.puertoPerdido());

    // A paced line may still bring something.
    VirtualBoardTransport paced(VirtualBoardOptions{QString(), true, {}});
    QVERIFY(paced.open());
    QVERIFY(!paced.silentUntilSpokenTo());
}

void TestVirtualBoard::faults_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("nextReply"); // to 'K' afterwards: the fault has passed or not

    const QByteArray ok = bytes({6});
    QTest::newRow("silence after 3 bytes of a dump")
        << "silence-after=3" << QByteArray("E") << QByteArray("E\xFF\xFF") << QByteArray();
    QTest::newRow("silence after 0 bytes")
        << "silence-after=0" << bytes({'J', 0}) << QByteArray() << QByteArray();
    VirtualBoard fresh;
    fresh.receive('D');
    QByteArray wrongEcho = fresh.takeOutput();
    wrongEcho[0] = 'E';
    QTest::newRow("wrong echo of D, dump follows")
        << "wrong-echo" << QByteArray("D") << wrongEcho << ok;
    QTest::newRow("EEPROM error") << "eeprom-error" << bytes({'A', 0x10, 0x42}) << bytes({0}) << ok;
    QTest::newRow("no card, test") << "no-card" << QByteArray("K") << bytes({0}) << bytes({0});
    QTest::newRow("no card, copy")
        << "no-card" << QByteArray("M") << QByteArray("...\x00", 4) << bytes({0});
    QTest::newRow("stray byte in a cell read")
        << "stray-byte" << bytes({'J', 0x20}) << bytes({0xFF, VirtualBoard::kStrayByte, 6}) << ok;
    QTest::newRow("stray byte before a card status")
        << "stray-byte" << QByteArray("K") << bytes({VirtualBoard::kStrayByte, 6}) << ok;
    QTest::newRow("stray byte in a program write")
        << "stray-byte" << bytes({'S', 0, 0, 0, 1}) << bytes({VirtualBoard::kStrayByte, 6})
        << QByteArray(); // the 'K' is taken as a check byte
}

void TestVirtualBoard::faults() {
    QFETCH(QString, fault);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, nextReply);
    VirtualBoardFaults faults;
    QVERIFY(parseVirtualBoardFaults(fault, faults));
    Bench bench(faults);

    QCOMPARE(bench.exchange(request), reply);
    QCOMPARE(bench.exchange("K"), nextReply);
    QCOMPARE(bench.board().eeprom(0x10), 0xFF); // the failed EEPROM write left the cell alone
}

void TestVirtualBoard::silenceEndsWithTheNextReset() {
    VirtualBoardFaults faults;
    faults.silenceAfter = 1;
    Bench bench(faults);
    QCOMPARE(bench.exchange("E"), QByteArray("E"));
    QCOMPARE(bench.exchange("K"), QByteArray());
    QVERIFY(bench.handshake());
    QCOMPARE(bench.exchange("E").size(), 1 + 256 + 1);
}

void TestVirtualBoard::restartInCopyRunsTheHandshake() {
    VirtualBoardFaults faults;
    faults.restartInCopy = true;
    Bench bench(faults);
    bench.board().setProgramWord(0x0004, 0x0123);

    const QByteArray reply = bench.exchange("L");
    const int r = reply.indexOf('R');
    QVERIFY(r >= 0);
    QCOMPARE(reply.size(), r + 3);
    QVERIFY(!reply.left(r).contains(char(6)) && !reply.left(r).contains(char(0)));
    QCOMPARE(bench.exchange(reply.mid(r + 1)), bytes({6}));
    QCOMPARE(bench.board().cardWord(0), VirtualBoard::kErasedWord); // the copy never happened

    QCOMPARE(bench.exchange("L").back(), char(6)); // one restart only
    QCOMPARE(bench.board().cardWord(0), 0x0123);
}

void TestVirtualBoard::deadBoardAnswersNothing() {
    VirtualBoardFaults faults;
    faults.dead = true;
    Bench bench(faults);
    QCOMPARE(bench.pulse(), QByteArray());
    QCOMPARE(bench.exchange("E"), QByteArray());
    QCOMPARE(bench.exchange(bytes({'A', 1, 2})), QByteArray());
    QCOMPARE(bench.board().eeprom(1), 0xFF);
}

void TestVirtualBoard::faultListsParse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("silenceAfter");
    QTest::addColumn<bool>("noCard");

    QTest::newRow("empty") << "" << true << -1 << false;
    QTest::newRow("two, blanks around") << " silence-after=12 , no-card " << true << 12 << true;
    QTest::newRow("unknown") << "no-card,bogus" << false << -1 << true;
    QTest::newRow("negative count") << "silence-after=-3" << false << -1 << false;
    QTest::newRow("count missing") << "silence-after=" << false << -1 << false;
}

void TestVirtualBoard::faultListsParse() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, silenceAfter);
    QFETCH(bool, noCard);
    VirtualBoardFaults faults;
    QString bad;
    QCOMPARE(parseVirtualBoardFaults(text, faults, &bad), valid);
    QCOMPARE(faults.silenceAfter, silenceAfter);
    QCOMPARE(faults.noCard, noCard);
    QCOMPARE(bad.isEmpty(), valid);
}

void TestVirtualBoard::nonVolatileMemoriesSurviveARestart() {
    Bench bench;
    bench.exchange(bytes({'A', 0x20, 0x42}));
    bench.exchange(bytes({'B', 0x00, 0x30, 0x99}));
    bench.exchange(bytes({'S', 2, 0x00, 0x08, 0, 0x05, 0x28, 0, 0, 0, 1, 0, 0}));
    bench.exchange("L");
    QVERIFY(QFile::exists(bench.statePath()));

    bench.reopen();
    QVERIFY(!bench.transport->stateWasDamaged());
    QCOMPARE(bench.board().eeprom(0x20), 0x42);
    QCOMPARE(bench.board().programWord(0x0004), 0x2805);
    QCOMPARE(bench.board().cardWord(0), 0x2805);
    QCOMPARE(bench.board().registerByte(0x30), 0x99); // RAM too, as on a powered board
    QCOMPARE(bench.exchange(bytes({'J', 0x20})), bytes({0x42, 6}));
    QCOMPARE(bench.exchange(bytes({'I', 0x00, 0x30})), bytes({0x99, 6}));
}

void TestVirtualBoard::damagedStateStartsAFreshBoard_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("empty file") << "empty";
    QTest::newRow("cut short") << "truncate";
    QTest::newRow("one byte flipped") << "flip";
    QTest::newRow("other magic") << "magic";
    QTest::newRow("later version") << "version";
    QTest::newRow("grown") << "append";
    QTest::newRow("huge") << "huge";
    QTest::newRow("a directory") << "directory";
}

void TestVirtualBoard::damagedStateStartsAFreshBoard() {
    QFETCH(QString, damage);
    Bench bench;
    bench.exchange(bytes({'A', 0x20, 0x42}));
    bench.transport->close();

    QFile file(bench.statePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    file.close();
    if (damage == QLatin1String("empty"))
        data.clear();
    else if (damage == QLatin1String("truncate"))
        data.chop(100);
    else if (damage == QLatin1String("flip"))
        data[9 + 2 * 0x2000 + 0x20] = char(0x43);
    else if (damage == QLatin1String("magic"))
        data[0] = 'X';
    else if (damage == QLatin1String("version"))
        data[8] = 5;
    else if (damage == QLatin1String("append"))
        data += "x";
    else if (damage == QLatin1String("huge"))
        data = QByteArray(2 << 20, 'x');
    QVERIFY(QFile::remove(bench.statePath()));
    if (damage == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(bench.statePath()));
    } else {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
    }

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no se puede usar")));
    bench.reopen();
    QVERIFY(bench.transport->stateWasDamaged());
    QCOMPARE(bench.exchange(bytes({'J', 0x20})), bytes({0xFF, 6}));
    QCOMPARE(bench.exchange("F"), QByteArray("F") + erasedUserArea() + bytes({6}));
}

void TestVirtualBoard::secondUserFindsTheBoardBusy() {
    Bench bench;
    VirtualBoardTransport second(VirtualBoardOptions{bench.statePath(), false, {}});
    QVERIFY(!second.open());
    QCOMPARE(second.lastOpenError(), OpenError::Busy);
    bench.transport->close();
    QVERIFY(second.open());
    QCOMPARE(second.lastOpenError(), OpenError::None);
}

void TestVirtualBoard::closedTransportRefusesEverything() {
    Bench bench;
    bench.transport->close();
    std::uint8_t b = 0;
    QVERIFY(!bench.transport->isOpen());
    QVERIFY(!bench.transport->writeByte('K'));
    QCOMPARE(bench.transport->readByte(b, 0), ReadResult::Lost);
    QVERIFY(!bench.transport->setRts(true));
    bench.transport->close();
}

void TestVirtualBoard::pacedRepliesTakeTheirWireTime() {
    Bench bench({}, true);
    std::uint8_t b = 0;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(bench.transport->readByte(b, 20), ReadResult::Timeout);
    QVERIFY2(timer.elapsed() >= 20, "a silent line must wait out its time-out");

    timer.start();
    QVERIFY(bench.transport->writeByte('E'));
    QByteArray got;
    while (got.size() < 258 && bench.transport->readByte(b, 100) == ReadResult::Byte)
        got += char(b);
    QCOMPARE(got.size(), 258);
    // 'E' out, then echo, 256 bytes and 6 back: 259 bytes of 260.4 µs each at the least.
    QVERIFY2(timer.nsecsElapsed() >= 259 * 260416, "the dump came faster than the line allows");

    // A purge takes only what has arrived: the rest of the dump still comes, up to its 6.
    // Which bytes have arrived depends on when the purge runs, and a loaded machine may run it
    // late, so the purge is timed against the line: bytes due before the write began plus the
    // purge's start must be gone, bytes not due until after the purge ended must all come.
    const QByteArray respuesta = Bench().exchange("D");
    QVERIFY(respuesta.endsWith(char(6)));
    const qint64 n = respuesta.size();
    const qint64 byte = VirtualBoardTransport::kByteTime.count();
    // A write right after a delivered byte counts from that byte's arrival, a little earlier.
    const qint64 reaccion =
        std::chrono::nanoseconds(VirtualBoardTransport::kReactionAllowance).count();
    timer.start();
    QVERIFY(bench.transport->writeByte('D'));
    const qint64 escrito = timer.nsecsElapsed();
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // about a third of the dump
    const qint64 antes = timer.nsecsElapsed();
    bench.transport->purgeInput();
    const qint64 despues = timer.nsecsElapsed();
    got.clear();
    while (bench.transport->readByte(b, 100) == ReadResult::Byte)
        got += char(b);
    // 'D' reaches the board one byte time after the write; reply byte k lands k + 1 later.
    const auto llegados = [&](qint64 desdeEscritura) {
        return std::clamp<qint64>(desdeEscritura / byte - 1, 0, n);
    };
    const qint64 quitadosMin = llegados(antes - escrito);
    const qint64 quitadosMax = llegados(despues + reaccion);
    QVERIFY2(got.size() >= n - quitadosMax && got.size() <= n - quitadosMin,
             qPrintable(QStringLiteral("%1 bytes left of %2; between %3 and %4 expected")
                            .arg(got.size())
                            .arg(n)
                            .arg(n - quitadosMax)
                            .arg(n - quitadosMin)));
    QCOMPARE(got, respuesta.right(got.size()));
}

void TestVirtualBoard::resetDropsWhatTheBoardHadNotBegunToSend() {
    Bench bench({}, true);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(bench.transport->writeByte('F')); // two seconds of dump on the line
    bench.transport->setRts(true);
    // What the line had carried when the reset came, however late a loaded machine got there.
    const qint64 llevados = timer.nsecsElapsed() / VirtualBoardTransport::kByteTime.count();
    bench.transport->setRts(false);
    QByteArray got;
    std::uint8_t b = 0;
    while (!got.endsWith('R') && bench.transport->readByte(b, 100) == ReadResult::Byte)
        got += char(b);
    QVERIFY2(got.endsWith('R'), "the monitor's start never came");
    QVERIFY2(got.size() < llevados + 500, "the reset let the dump go on");
}

QTEST_GUILESS_MAIN(TestVirtualBoard)
#include "tst_virtualboard.moc"

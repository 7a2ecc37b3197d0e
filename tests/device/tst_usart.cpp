// The USART against the data sheet, cycle by cycle on the pin bus: the frame and its baud rate,
// when TXIF and TRMT change, the two-deep receive FIFO and its overrun, framing errors, nine
// bits with address detection, the synchronous master's clock and data, and a saved state taken
// in the middle of a frame.

#include "device/Pic16F87x.h"
#include "device/PinBus.h"

#include <QtTest>

#include <vector>

using namespace vireo::sim;

namespace {

enum : int {
    PIR1 = 0x0C,
    RCSTA = 0x18,
    TXREG = 0x19,
    RCREG = 0x1A,
    TRISC = 0x87,
    TXSTA = 0x98,
    SPBRG = 0x99,
};
constexpr std::uint8_t kTXIF = 0x10, kRCIF = 0x20, kTRMT = 0x02, kOERR = 0x02, kFERR = 0x04;
constexpr Pin kTx{Port::C, 6}, kRx{Port::C, 7};

// MOVLW k; MOVWF f (bank 0): the two words that write a register as the program does.
void writeByProgram(Pic16F87x& pic, int at, int file, int value) {
    pic.setProgramWord(at, std::uint16_t(0x3000 | value));
    pic.setProgramWord(at + 1, std::uint16_t(0x0080 | file));
}

// Every change of what the PIC drives on a pin, with its cycle (an undriven pin counts as high,
// as the line driver's input rests).
class Scope : public PinDevice {
public:
    Scope(PinBus& bus, Pin pin) : bus_(bus) { bus.attach(*this, pin, PinBus::Listens); }
    ~Scope() override { bus_.detach(*this); }
    void pinDriven(Pin, bool driving, bool level, std::uint64_t cycle) override {
        const bool now = !driving || level;
        if (now != high) edges.push_back({cycle, now});
        high = now;
    }
    bool levelAt(std::uint64_t cycle) const {
        bool level = true;
        for (const auto& [at, l] : edges)
            if (at <= cycle) level = l;
        return level;
    }
    std::uint64_t firstFall() const {
        for (const auto& [at, l] : edges)
            if (!l) return at;
        return Pic16F87x::kNever;
    }
    std::vector<std::pair<std::uint64_t, bool>> edges;
    bool high = true;

private:
    PinBus& bus_;
};

// Drives RC7 with the level the test sets, at the cycle the PIC has reached.
class Wire : public PinDevice {
public:
    Wire(PinBus& bus, Pin pin) : bus_(bus) { bus.attach(*this, pin, PinBus::Drives); }
    ~Wire() override { bus_.detach(*this); }
    Drive drive(Pin, std::uint64_t) override { return level ? Drive::High : Drive::Low; }
    void set(bool l) {
        level = l;
        bus_.levelsChanged();
    }
    bool level = true;

private:
    PinBus& bus_;
};

// The port set up by the monitor's way (the register writes of a program), asynchronous.
void openAsync(Pic16F87x& pic, int spbrg, int txsta, int rcsta) {
    pic.writeRegister(TRISC, 0xC0 | pic.tris(Port::C));
    pic.writeRegister(SPBRG, std::uint8_t(spbrg));
    pic.writeRegister(TXSTA, std::uint8_t(txsta));
    pic.writeRegister(RCSTA, std::uint8_t(rcsta));
}

// An asynchronous frame on the wire, `bits` cycles a bit: start, `data` bits LSB first, stop.
void sendFrame(Pic16F87x& pic, Wire& wire, std::uint16_t word, int dataBits, std::uint64_t bits,
               bool stop = true) {
    wire.set(false);
    pic.run(bits);
    for (int b = 0; b < dataBits; ++b) {
        wire.set((word >> b) & 1);
        pic.run(bits);
    }
    wire.set(stop);
    pic.run(bits);
    wire.set(true);
    pic.run(bits);
}

// The frame the scope saw from its first falling edge, sampled in the middle of each bit.
std::vector<bool> frameBits(const Scope& scope, std::uint64_t bitCycles, int count) {
    std::vector<bool> bits;
    const std::uint64_t start = scope.firstFall();
    for (int k = 0; k < count; ++k)
        bits.push_back(scope.levelAt(start + std::uint64_t(k) * bitCycles + bitCycles / 2));
    return bits;
}

} // namespace

class TstUsart : public QObject {
    Q_OBJECT

private slots:
    // The frame on RC6: start bit, data LSB first, the ninth bit, stop bit, each bit the data
    // sheet's Fosc / (64 (X+1)) or Fosc / (16 (X+1)); the start bit at the generator's tick.
    void asyncFrame_data() {
        QTest::addColumn<int>("spbrg");
        QTest::addColumn<int>("txsta");
        QTest::addColumn<int>("data");
        QTest::addColumn<int>("bitCycles");
        QTest::newRow("38400-ish, BRGH") << 32 << 0x24 << 0x41 << 132;
        QTest::newRow("9600, BRGH") << 129 << 0x24 << 0xA5 << 520;
        QTest::newRow("low speed, BRGH clear") << 4 << 0x20 << 0x3C << 80;
        QTest::newRow("nine bits, ninth set") << 9 << 0x65 << 0x80 << 40;
        QTest::newRow("nine bits, ninth clear") << 9 << 0x64 << 0xFF << 40;
    }
    void asyncFrame() {
        QFETCH(int, spbrg);
        QFETCH(int, txsta);
        QFETCH(int, data);
        QFETCH(int, bitCycles);
        Pic16F87x pic;
        Scope scope(pic.pinBus(), kTx);
        openAsync(pic, spbrg, txsta, 0x80);
        QCOMPARE(pic.usart().bitCycles(), std::uint64_t(bitCycles));
        writeByProgram(pic, 0, TXREG, data);
        pic.run(std::uint64_t(bitCycles) * 14);
        const bool nine = txsta & 0x40;
        std::vector<bool> expected{false};
        for (int b = 0; b < 8; ++b)
            expected.push_back((data >> b) & 1);
        if (nine) expected.push_back(txsta & 0x01);
        expected.push_back(true);
        // TXREG moves into the shift register at cycle 2; the generator ticks every bit from 0.
        QCOMPARE(scope.firstFall(), std::uint64_t(bitCycles));
        QCOMPARE(frameBits(scope, std::uint64_t(bitCycles), int(expected.size())), expected);
        // Nothing after the stop bit: the line rests high.
        QCOMPARE(scope.edges.back().second, true);
        QVERIFY(scope.edges.back().first <= std::uint64_t(bitCycles) * (expected.size() + 1));
    }

    // TXIF: clear from the write to TXREG until it moves into the shift register one cycle
    // later, and while a second byte waits; TRMT: clear from the move until the last stop bit.
    // The second byte follows the first's stop bit back to back.
    void txifAndTrmt() {
        Pic16F87x pic;
        Scope scope(pic.pinBus(), kTx);
        openAsync(pic, 1, 0x24, 0x80);                   // 8 cycles a bit
        QCOMPARE(pic.readRegister(PIR1) & kTXIF, kTXIF); // TXEN set: TXREG is empty
        writeByProgram(pic, 0, TXREG, 0x55);
        writeByProgram(pic, 2, TXREG, 0x0F);
        // Erased words run as one-cycle ADDLW: run() stops exactly there.
        const auto at = [&](std::uint64_t cycle) {
            pic.run(cycle - pic.cycles());
            return std::pair<int, int>(pic.readRegister(PIR1) & kTXIF,
                                       pic.readRegister(TXSTA) & kTRMT);
        };
        QCOMPARE(at(2), std::make_pair(int(kTXIF), 0)); // moved: empty again, shifting
        QCOMPARE(at(4), std::make_pair(0, 0));          // the second byte waits
        QCOMPARE(at(87), std::make_pair(0, 0));         // first frame: cycles 8 to 88
        QCOMPARE(at(88), std::make_pair(int(kTXIF), 0));
        QCOMPARE(at(167), std::make_pair(int(kTXIF), 0));
        QCOMPARE(at(168), std::make_pair(int(kTXIF), int(kTRMT)));
        QCOMPARE(scope.levelAt(88 + 4), false); // the second start bit at once
        QCOMPARE(scope.levelAt(88 + 8 + 4), true);
    }

    // Clearing TXEN aborts the frame: the pin is let go and TRMT is set.
    void txenClearAborts() {
        Pic16F87x pic;
        openAsync(pic, 1, 0x24, 0x80);
        writeByProgram(pic, 0, TXREG, 0x00);
        pic.run(20);
        QCOMPARE(pic.readRegister(TXSTA) & kTRMT, 0);
        QCOMPARE(pic.ports().inputs(2) & 0x40, 0); // driven whatever TRISC says
        pic.writeRegister(TXSTA, 0x04);
        QCOMPARE(pic.readRegister(TXSTA) & kTRMT, int(kTRMT));
        QCOMPARE(pic.ports().inputs(2) & 0x40, 0x40); // TRISC6 set: an input again
    }

    // Two bytes wait in the FIFO (RCIF); the third one's stop bit finds it full: OERR, the byte
    // lost, and nothing more is received until CREN is cleared.
    void fifoAndOverrun() {
        Pic16F87x pic;
        Wire wire(pic.pinBus(), kRx);
        openAsync(pic, 1, 0x24, 0x90);
        constexpr std::uint64_t kBit = 8;
        sendFrame(pic, wire, 'a', 8, kBit);
        QCOMPARE(pic.readRegister(PIR1) & kRCIF, int(kRCIF));
        sendFrame(pic, wire, 'b', 8, kBit);
        QCOMPARE(pic.readRegister(RCSTA) & kOERR, 0);
        sendFrame(pic, wire, 'c', 8, kBit);
        QCOMPARE(pic.readRegister(RCSTA) & kOERR, int(kOERR));
        sendFrame(pic, wire, 'd', 8, kBit); // the receiver has stopped
        // The program reads RCREG: the FIFO's two bytes in order, then RCIF clears.
        for (int i = 0; i < 2; ++i) {
            pic.setProgramWord(int(pic.pc()), std::uint16_t(0x0800 | RCREG)); // MOVF RCREG,W
            pic.step();
            QCOMPARE(int(pic.w()), int(i == 0 ? 'a' : 'b'));
        }
        QCOMPARE(pic.readRegister(PIR1) & kRCIF, 0);
        QCOMPARE(pic.readRegister(RCSTA) & kOERR, int(kOERR));
        pic.writeRegister(RCSTA, 0x80); // CREN cleared: OERR too
        QCOMPARE(pic.readRegister(RCSTA) & kOERR, 0);
        pic.writeRegister(RCSTA, 0x90);
        sendFrame(pic, wire, 'e', 8, kBit);
        QCOMPARE(int(pic.readRegister(RCREG)), int('e'));
    }

    // A stop bit at 0 sets FERR for that byte, in step with the FIFO: FERR and RX9D tell of the
    // byte that RCREG gives next.
    void framingErrorAndNinthBit_data() {
        QTest::addColumn<int>("rcsta");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<QList<int>>("sent");   // word, stop bit << 9
        QTest::addColumn<QList<int>>("status"); // RCREG << 8 | FERR, RX9D per byte read
        QTest::newRow("framing error, then a good byte")
            << 0x90 << 8 << QList<int>{0x012, 0x234} << QList<int>{0x1204, 0x3400};
        QTest::newRow("nine bits: RX9D")
            << 0xD0 << 9 << QList<int>{0x3F1, 0x2F2} << QList<int>{0xF101, 0xF200};
        QTest::newRow("address detection: ninth bit clear ignored")
            << 0xD8 << 9 << QList<int>{0x2F2, 0x3F1} << QList<int>{0xF101};
    }
    void framingErrorAndNinthBit() {
        QFETCH(int, rcsta);
        QFETCH(int, dataBits);
        QFETCH(QList<int>, sent);
        QFETCH(QList<int>, status);
        Pic16F87x pic;
        Wire wire(pic.pinBus(), kRx);
        openAsync(pic, 1, 0x24, rcsta); // RX9, not TX9, makes nine bits in
        for (int s : sent)
            sendFrame(pic, wire, std::uint16_t(s & 0x1FF), dataBits, 8, s & 0x200);
        for (int expected : status) {
            QCOMPARE(pic.readRegister(PIR1) & kRCIF, int(kRCIF));
            const int flags = pic.readRegister(RCSTA) & (kFERR | 0x01);
            pic.setProgramWord(int(pic.pc()), std::uint16_t(0x0800 | RCREG));
            pic.step();
            QCOMPARE(int(pic.w()) << 8 | flags, expected);
        }
        QCOMPARE(pic.readRegister(PIR1) & kRCIF, 0);
    }

    // Synchronous master: the clock on RC6 at Fosc / (4 (X+1)), idle low; the data on RC7,
    // LSB first, changing as the clock rises and read where it falls; TRMT once it is done.
    void syncMasterTransmit() {
        Pic16F87x pic;
        Scope clock(pic.pinBus(), kTx);
        Scope data(pic.pinBus(), kRx);
        pic.writeRegister(SPBRG, 3); // 4 cycles a bit
        pic.writeRegister(TXSTA, 0xB0);
        pic.writeRegister(RCSTA, 0x80);
        writeByProgram(pic, 0, TXREG, 0xC5);
        pic.run(60);
        std::vector<std::uint64_t> falls;
        for (const auto& [at, l] : clock.edges)
            if (!l && at > 0) falls.push_back(at);
        QCOMPARE(falls.size(), std::size_t(8));
        int byte = 0;
        for (std::size_t b = 0; b < falls.size(); ++b) {
            if (b > 0) QCOMPARE(falls[b] - falls[b - 1], std::uint64_t(4));
            if (data.levelAt(falls[b])) byte |= 1 << b;
        }
        QCOMPARE(byte, 0xC5);
        QCOMPARE(pic.readRegister(TXSTA) & kTRMT, int(kTRMT));
    }

    // Synchronous master, single reception: eight clocks, the byte a slave puts on DT read as
    // the clock falls, RCIF, and SREN clear again.
    void syncMasterSingleReception() {
        struct Slave : PinDevice {
            void pinDriven(Pin, bool driving, bool level, std::uint64_t) override {
                const bool now = driving && level;
                if (now && !clock) ++edge;
                clock = now;
            }
            Drive drive(Pin, std::uint64_t) override {
                const int bit = edge - 1;
                return bit >= 0 && bit < 8 && ((0x9A >> bit) & 1) ? Drive::High : Drive::Low;
            }
            int edge = 0;
            bool clock = false;
        } slave;
        Pic16F87x pic;
        pic.pinBus().attach(slave, kTx, PinBus::Listens);
        pic.pinBus().attach(slave, kRx, PinBus::Drives);
        pic.writeRegister(SPBRG, 3);
        pic.writeRegister(TXSTA, 0x90);
        pic.writeRegister(RCSTA, 0xA0); // SPEN, SREN
        pic.run(60);
        QCOMPARE(slave.edge, 8);
        QCOMPARE(pic.readRegister(PIR1) & kRCIF, int(kRCIF));
        QCOMPARE(int(pic.readRegister(RCREG)), 0x9A);
        QCOMPARE(pic.readRegister(RCSTA) & 0x20, 0);
        pic.pinBus().detach(slave);
    }

    // A state saved in the middle of a frame goes on from there: the same bits after it.
    void stateInTheMiddleOfAFrame() {
        Pic16F87x pic;
        openAsync(pic, 1, 0x24, 0x80);
        writeByProgram(pic, 0, TXREG, 0x96);
        pic.run(40);
        const QByteArray state = pic.saveState();
        Scope first(pic.pinBus(), kTx);
        pic.run(100);

        Pic16F87x other;
        writeByProgram(other, 0, TXREG, 0x96);
        QVERIFY(other.loadState(state));
        Scope second(other.pinBus(), kTx);
        other.run(100);
        QCOMPARE(second.edges, first.edges);
        QCOMPARE(other.readRegister(TXSTA) & kTRMT, int(kTRMT));
    }
};

QTEST_GUILESS_MAIN(TstUsart)
#include "tst_usart.moc"

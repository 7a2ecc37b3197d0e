// The MSSP against scripted partners on the pin bus: SPI in the four clock modes with SMP, as
// master and as slave; I2C master sequences edge by edge on the baud-rate generator, with
// acknowledge, clock stretching and bus collisions; I2C slave addressing in 7 and 10 bits; and
// a program that writes and reads back a 24LC256 through the module.

#include "device/Pic16F87x.h"
#include "device/PinBus.h"
#include "parts/Eeprom24lc256.h"
#include "support/core/AssembledProgram.h"

#include <QtTest>

#include <functional>
#include <vector>

using namespace vireo::sim;

namespace {

enum : int {
    PIR1 = 0x0C,
    PIR2 = 0x0D,
    SSPBUF = 0x13,
    SSPCON = 0x14,
    TRISA = 0x85,
    TRISC = 0x87,
    SSPCON2 = 0x91,
    SSPADD = 0x93,
    SSPSTAT = 0x94,
    ADCON1 = 0x9F,
};
constexpr std::uint8_t kSSPIF = 0x08, kBCLIF = 0x08, kBF = 0x01, kWCOL = 0x80, kSSPOV = 0x40;
constexpr Pin kScl{Port::C, 3}, kSda{Port::C, 4}, kSdo{Port::C, 5}, kSs{Port::A, 5};

// The running program writes `value` to the register `file` of bank 0 or 1 (MOVLW, MOVWF
// at PC, with RP0 set around it for bank 1). Returns the cycle the MOVWF started in. Erased
// words after it run as one-cycle ADDLW.
std::uint64_t programWrite(Pic16F87x& pic, int file, std::uint8_t value) {
    const bool bank1 = file & 0x80;
    int pc = pic.pc();
    if (bank1) pic.setProgramWord(pc++, 0x1683); // bsf STATUS,RP0
    pic.setProgramWord(pc++, std::uint16_t(0x3000 | value));
    pic.setProgramWord(pc++, std::uint16_t(0x0080 | (file & 0x7F)));
    if (bank1) pic.setProgramWord(pc, 0x1283); // bcf STATUS,RP0
    pic.step();
    if (bank1) pic.step();
    const std::uint64_t at = pic.cycles();
    pic.step();
    if (bank1) pic.step();
    return at;
}

// The running program reads a bank-0 register into W (MOVF f,W).
std::uint8_t programRead(Pic16F87x& pic, int file) {
    pic.setProgramWord(pic.pc(), std::uint16_t(0x0800 | file));
    pic.step();
    return pic.w();
}

void runUntil(Pic16F87x& pic, const std::function<bool()>& done, std::uint64_t most = 100000) {
    const std::uint64_t end = pic.cycles() + most;
    while (!done() && pic.cycles() < end)
        pic.step();
}

bool flag(Pic16F87x& pic, int address, std::uint8_t mask) {
    return pic.readRegister(address) & mask;
}

// A line as the PIC leaves it: what it drives, with each change and its cycle.
class Probe : public PinDevice {
public:
    Probe(PinBus& bus, Pin pin, bool openDrain) : openDrain_(openDrain) {
        bus.attach(*this, pin, PinBus::Listens);
    }
    void pinDriven(Pin, bool driving, bool level, std::uint64_t cycle) override {
        const bool now = openDrain_ ? !(driving && !level) : (driving && level);
        if (now != high) edges.push_back({now, cycle});
        high = now;
    }
    std::vector<std::uint64_t> at(bool rising) const {
        std::vector<std::uint64_t> out;
        for (const auto& e : edges)
            if (e.first == rising) out.push_back(e.second);
        return out;
    }
    std::vector<std::pair<bool, std::uint64_t>> edges;
    bool high = true;

private:
    bool openDrain_;
};

// A line the test pulls low or lets go (on an I2C line, with the board's pull-up).
class Hand : public PinDevice {
public:
    Hand(PinBus& bus, Pin pin) : bus_(bus) { bus.attach(*this, pin, PinBus::Drives); }
    ~Hand() override { bus_.detach(*this); }
    Drive drive(Pin, std::uint64_t) override {
        if (!pushPull) return low ? Drive::Low : Drive::None;
        return low ? Drive::Low : Drive::High;
    }
    void set(bool pulledLow) {
        low = pulledLow;
        bus_.levelsChanged();
    }
    bool low = false;
    bool pushPull = false;

private:
    PinBus& bus_;
};

// An SPI slave device: it shifts `send` out on SDI and takes SDO in, in the clock mode given.
class SpiSlaveDevice : public PinDevice {
public:
    SpiSlaveDevice(PinBus& bus, bool ckp, bool cke, std::uint8_t send)
        : ckp_(ckp), cke_(cke), send_(send), sck_(ckp), index_(cke ? 0 : -1) {
        bus.attach(*this, kScl, PinBus::Listens);
        bus.attach(*this, kSdo, PinBus::Listens);
        bus.attach(*this, kSda, PinBus::Drives);
    }
    void pinDriven(Pin pin, bool driving, bool level, std::uint64_t cycle) override {
        const bool l = driving && level;
        if (pin == kSdo) {
            sdo_ = l;
            return;
        }
        if (l == sck_) return;
        sck_ = l;
        if (!armed) return; // the master is still being set up
        clockEdges.push_back(cycle);
        const bool active = l != ckp_;
        if (active == cke_)
            received = std::uint8_t(received << 1 | (sdo_ ? 1 : 0));
        else
            ++index_;
    }
    Drive drive(Pin, std::uint64_t) override {
        const bool bit = index_ < 0 || index_ > 7 || ((send_ >> (7 - index_)) & 1);
        return bit ? Drive::High : Drive::Low;
    }
    std::uint8_t received = 0;
    std::vector<std::uint64_t> clockEdges;
    bool armed = false;

private:
    bool ckp_, cke_;
    std::uint8_t send_;
    bool sck_;
    bool sdo_ = false;
    int index_;
};

// SDI wired to SCK: what the master reads tells the level SCK had when it sampled.
class SdiFollowsSck : public PinDevice {
public:
    explicit SdiFollowsSck(PinBus& bus) {
        bus.attach(*this, kScl, PinBus::Listens);
        bus.attach(*this, kSda, PinBus::Drives);
    }
    void pinDriven(Pin, bool driving, bool level, std::uint64_t) override {
        sck_ = driving && level;
    }
    Drive drive(Pin, std::uint64_t) override { return sck_ ? Drive::High : Drive::Low; }

private:
    bool sck_ = false;
};

// An SPI master or I2C master played by the test on SCK, SDI (SDA) and SS, hearing SDO.
class ScriptedMaster : public PinDevice {
public:
    ScriptedMaster(Pic16F87x& pic, bool i2c) : pic_(pic), i2c_(i2c) {
        PinBus& bus = pic.pinBus();
        bus.attach(*this, kScl, PinBus::Drives);
        bus.attach(*this, kSda, PinBus::Drives);
        bus.attach(*this, kSs, PinBus::Drives);
        bus.attach(*this, kSdo, PinBus::Listens);
    }
    ~ScriptedMaster() override { pic_.pinBus().detach(*this); }
    void pinDriven(Pin, bool driving, bool level, std::uint64_t) override {
        sdo = driving ? level : std::optional<bool>();
    }
    Drive drive(Pin pin, std::uint64_t) override {
        const bool level = pin == kScl ? sck : pin == kSda ? sdi : ss;
        if (i2c_) return level ? Drive::None : Drive::Low;
        return level ? Drive::High : Drive::Low;
    }
    // Sets the lines and lets the PIC run a few cycles.
    void set(bool newSck, bool newSdi, int cycles = 4) {
        sck = newSck;
        sdi = newSdi;
        pic_.pinBus().levelsChanged();
        pic_.run(std::uint64_t(cycles));
    }
    void setSs(bool level) {
        ss = level;
        pic_.pinBus().levelsChanged();
        pic_.run(4);
    }

    // I2C: the lines as they are (anyone may pull them low).
    bool sdaLine() const { return pic_.pinLevel(Port::C, 4); }
    void start() {
        set(true, true);
        set(true, false);
        set(false, false);
    }
    void stop() {
        set(false, false);
        set(true, false);
        set(true, true);
    }
    // Clocks a byte out; returns whether it was acknowledged.
    bool sendByte(std::uint8_t b) {
        for (int i = 7; i >= 0; --i) {
            set(false, (b >> i) & 1);
            set(true, (b >> i) & 1);
            set(false, (b >> i) & 1);
        }
        set(false, true);
        set(true, true);
        const bool ack = !sdaLine();
        set(false, true);
        return ack;
    }
    // Clocks a byte in, then acknowledges it or not.
    std::uint8_t readByte(bool ack) {
        std::uint8_t b = 0;
        for (int i = 0; i < 8; ++i) {
            set(false, true);
            set(true, true);
            b = std::uint8_t(b << 1 | (sdaLine() ? 1 : 0));
        }
        set(false, !ack);
        set(true, !ack);
        set(false, !ack);
        set(false, true);
        return b;
    }

    bool sck = true, sdi = true, ss = true;
    std::optional<bool> sdo;

private:
    Pic16F87x& pic_;
    bool i2c_;
};

void i2cBoard(Pic16F87x& pic) {
    pic.pinBus().setPullUps(int(Port::C), 0x18);
    pic.writeRegister(TRISC, 0xFF);
}

} // namespace

class TstMssp : public QObject {
    Q_OBJECT

private slots:
    // ---------------------------------------------------------------------------------------
    // SPI master

    // Eight clocks at Fosc/4, /16 or /64 from the cycle after the write to SSPBUF, SCK idle at
    // CKP; the partner, in the same clock mode, gets the byte and gives its own; BF and SSPIF
    // come with the last clock edge.
    void spiMasterModes_data() {
        QTest::addColumn<int>("sspm");
        QTest::addColumn<bool>("ckp");
        QTest::addColumn<bool>("cke");
        QTest::addColumn<bool>("smp");
        QTest::addColumn<int>("bitCycles");
        for (int sspm : {0, 1, 2})
            for (int m = 0; m < 8; ++m) {
                const bool ckp = m & 1, cke = m & 2, smp = m & 4;
                QTest::addRow("Fosc/%d CKP=%d CKE=%d SMP=%d", 4 << (2 * sspm), ckp, cke, smp)
                    << sspm << ckp << cke << smp << (1 << (2 * sspm));
            }
    }

    void spiMasterModes() {
        QFETCH(int, sspm);
        QFETCH(bool, ckp);
        QFETCH(bool, cke);
        QFETCH(bool, smp);
        QFETCH(int, bitCycles);
        Pic16F87x pic;
        SpiSlaveDevice partner(pic.pinBus(), ckp, cke, 0x3C);
        Probe sck(pic.pinBus(), kScl, false);
        pic.writeRegister(TRISC, 0xD7); // SCK, SDO outputs
        pic.writeRegister(SSPSTAT, std::uint8_t((smp ? 0x80 : 0) | (cke ? 0x40 : 0)));
        pic.writeRegister(SSPCON, std::uint8_t(0x20 | (ckp ? 0x10 : 0) | sspm));
        QCOMPARE(pic.pinLevel(Port::C, 3), ckp);
        partner.armed = true;
        const std::uint64_t w = programWrite(pic, SSPBUF, 0xA5);
        // The last step: the sixteenth edge, or with CKE=0 and SMP=1 the sample half a bit
        // later. Edges are half a bit apart: bitCycles half cycles.
        const std::uint64_t edges = !cke && smp ? 16 : 15;
        const std::uint64_t done = w + 1 + (edges * std::uint64_t(bitCycles) + 1) / 2;
        runUntil(pic, [&] { return pic.cycles() >= done - 1; });
        QVERIFY(!flag(pic, PIR1, kSSPIF));
        runUntil(
            pic, [&] { return flag(pic, PIR1, kSSPIF); }, 4);
        QCOMPARE(pic.cycles(), done);
        QCOMPARE(partner.received, std::uint8_t(0xA5));
        QVERIFY(flag(pic, SSPSTAT, kBF));
        QCOMPARE(programRead(pic, SSPBUF), std::uint8_t(0x3C));
        QVERIFY(!flag(pic, SSPSTAT, kBF));
        // Sixteen edges, the first on the cycle after the write, a bit every bitCycles.
        QCOMPARE(partner.clockEdges.size(), std::size_t(16));
        QCOMPARE(partner.clockEdges.front(), w + 1);
        QCOMPARE(partner.clockEdges[2] - partner.clockEdges[0], std::uint64_t(bitCycles));
        QCOMPARE(partner.clockEdges[14] - partner.clockEdges[0], std::uint64_t(7 * bitCycles));
        QCOMPARE(pic.pinLevel(Port::C, 3), ckp);
    }

    // SMP=0 samples SDI in the middle of the bit, SMP=1 at its end: with SDI wired to SCK, the
    // byte read is the clock's level at that moment.
    void spiSampleMoment_data() {
        QTest::addColumn<bool>("cke");
        QTest::addColumn<bool>("smp");
        QTest::addColumn<int>("expected");
        // CKE=1: the middle is the idle-to-active edge (SCK still idle, low), the end the
        // active-to-idle one (SCK still high). CKE=0: the other way round.
        QTest::newRow("CKE=1 SMP=0") << true << false << 0x00;
        QTest::newRow("CKE=1 SMP=1") << true << true << 0xFF;
        QTest::newRow("CKE=0 SMP=0") << false << false << 0xFF;
        QTest::newRow("CKE=0 SMP=1") << false << true << 0x00;
    }

    void spiSampleMoment() {
        QFETCH(bool, cke);
        QFETCH(bool, smp);
        QFETCH(int, expected);
        Pic16F87x pic;
        SdiFollowsSck wire(pic.pinBus());
        pic.writeRegister(TRISC, 0xD7);
        pic.writeRegister(SSPSTAT, std::uint8_t((smp ? 0x80 : 0) | (cke ? 0x40 : 0)));
        pic.writeRegister(SSPCON, 0x21); // Fosc/16
        programWrite(pic, SSPBUF, 0x00);
        runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF); });
        QCOMPARE(int(pic.readRegister(SSPBUF)), expected);
    }

    // TMR2's output halved: SCK changes at every TMR2 match.
    void spiMasterOnTimer2() {
        Pic16F87x pic;
        SpiSlaveDevice partner(pic.pinBus(), false, true, 0x81);
        partner.armed = true;
        pic.writeRegister(TRISC, 0xD7);
        pic.writeRegister(0x92, 9);    // PR2: a match every 10 cycles
        pic.writeRegister(0x12, 0x04); // TMR2 on, 1:1
        pic.writeRegister(SSPSTAT, 0x40);
        pic.writeRegister(SSPCON, 0x23);
        programWrite(pic, SSPBUF, 0x42);
        runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF); });
        QCOMPARE(partner.received, std::uint8_t(0x42));
        QCOMPARE(pic.readRegister(SSPBUF), std::uint8_t(0x81));
        QCOMPARE(partner.clockEdges.size(), std::size_t(16));
        for (std::size_t i = 1; i < partner.clockEdges.size(); ++i)
            QCOMPARE(partner.clockEdges[i] - partner.clockEdges[i - 1], std::uint64_t(10));
        QCOMPARE(partner.clockEdges.front() % 10, std::uint64_t(0)); // on a match
    }

    // A write while a byte is shifting sets WCOL and changes nothing.
    void spiWriteCollision() {
        Pic16F87x pic;
        SpiSlaveDevice partner(pic.pinBus(), false, true, 0);
        partner.armed = true;
        pic.writeRegister(TRISC, 0xD7);
        pic.writeRegister(SSPSTAT, 0x40);
        pic.writeRegister(SSPCON, 0x22); // Fosc/64: 128 cycles a byte
        programWrite(pic, SSPBUF, 0xF0);
        programWrite(pic, SSPBUF, 0x0F);
        QVERIFY(flag(pic, SSPCON, kWCOL));
        runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF); });
        QCOMPARE(partner.received, std::uint8_t(0xF0));
    }

    // ---------------------------------------------------------------------------------------
    // SPI slave

    // Clocked from outside: with SS (RA5) low it takes the byte in and shifts SSPBUF out; SS
    // high lets SDO float; a second byte before SSPBUF is read sets SSPOV and is lost.
    void spiSlave_data() {
        QTest::addColumn<bool>("withSs");
        QTest::addColumn<bool>("cke");
        QTest::newRow("SS, CKE=1") << true << true;
        QTest::newRow("SS, CKE=0") << true << false;
        QTest::newRow("no SS, CKE=0") << false << false;
    }

    void spiSlave() {
        QFETCH(bool, withSs);
        QFETCH(bool, cke);
        Pic16F87x pic;
        ScriptedMaster master(pic, false);
        master.sck = false;
        pic.writeRegister(ADCON1, 0x06); // RA5 digital
        pic.writeRegister(TRISA, 0x3F);
        pic.writeRegister(TRISC, 0xDF); // SDO an output
        pic.writeRegister(SSPSTAT, cke ? 0x40 : 0x00);
        pic.writeRegister(SSPCON, withSs ? 0x24 : 0x25);
        programWrite(pic, SSPBUF, 0x96);
        if (withSs) {
            QVERIFY(!master.sdo.has_value()); // SS high: SDO floats
            master.setSs(false);
        }
        const std::uint8_t in = 0x5A;
        std::uint8_t out = 0;
        for (int i = 7; i >= 0; --i) {
            const bool bit = (in >> i) & 1;
            // CKE=1: the slave's bit is there before the first edge; CKE=0: after it.
            if (cke) out = std::uint8_t(out << 1 | (master.sdo.value_or(false) ? 1 : 0));
            master.set(true, bit);
            if (!cke) out = std::uint8_t(out << 1 | (master.sdo.value_or(false) ? 1 : 0));
            master.set(false, bit);
        }
        QCOMPARE(out, std::uint8_t(0x96));
        QVERIFY(flag(pic, PIR1, kSSPIF));
        QCOMPARE(pic.readRegister(SSPBUF), std::uint8_t(0x5A));
        QVERIFY(flag(pic, SSPSTAT, kBF));
        if (withSs) {
            master.setSs(true);
            QVERIFY(!master.sdo.has_value());
            master.setSs(false);
        }
        // SSPBUF not read: the next byte overflows.
        for (int i = 0; i < 8; ++i) {
            master.set(true, true);
            master.set(false, true);
        }
        QVERIFY(flag(pic, SSPCON, kSSPOV));
        QCOMPARE(pic.readRegister(SSPBUF), std::uint8_t(0x5A));
    }

    // ---------------------------------------------------------------------------------------
    // I2C master

    // START: both lines high for TBRG, then SDA falls, and SEN clears TBRG later with SCL
    // still high. A byte: SCL low TBRG, high TBRG, nine times. Repeated START: SDA up, SCL up,
    // SDA down, RSEN clear, each TBRG apart. STOP: SDA low, SCL up, SDA up, PEN clear, the
    // same. TBRG is (SSPADD<6:0> + 1) half cycles, counted from the end of the write.
    void i2cMasterConditions_data() {
        QTest::addColumn<int>("sspadd");
        QTest::newRow("SSPADD 9: TBRG 5 cycles") << 9;
        QTest::newRow("SSPADD 49: 100 kHz at 20 MHz") << 49;
        QTest::newRow("SSPADD 0x8B: bit 7 not counted") << 0x8B;
    }

    void i2cMasterConditions() {
        QFETCH(int, sspadd);
        const std::uint64_t tbrg2 = std::uint64_t((sspadd & 0x7F) + 1); // in half cycles
        const auto after = [&](std::uint64_t c, int n) { return c + 1 + (n * tbrg2 + 1) / 2; };
        Pic16F87x pic;
        i2cBoard(pic);
        Probe scl(pic.pinBus(), kScl, true), sda(pic.pinBus(), kSda, true);
        pic.writeRegister(SSPADD, std::uint8_t(sspadd));
        pic.writeRegister(SSPCON, 0x28);

        std::uint64_t c = pic.cycles();
        pic.writeRegister(SSPCON2, 0x01); // SEN
        runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF); });
        QCOMPARE(sda.at(false), std::vector<std::uint64_t>{after(c, 1)});
        QVERIFY(scl.edges.empty());
        QCOMPARE(pic.cycles(), after(c, 2));
        QCOMPARE(pic.readRegister(SSPCON2) & 0x01, 0);
        QVERIFY(flag(pic, SSPSTAT, 0x08)); // S

        // A byte to nobody: not acknowledged, SCL left low.
        pic.writeRegister(PIR1, 0);
        programWrite(pic, SSPBUF, 0xA0);
        runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF); });
        QVERIFY(flag(pic, SSPCON2, 0x40)); // ACKSTAT: no acknowledge
        QCOMPARE(scl.at(true).size(), std::size_t(9));
        // The clock: low TBRG, high TBRG.
        const auto up = scl.at(true), down = scl.at(false);
        QCOMPARE(down.size(), std::size_t(10));
        for (std::size_t i = 1; i < up.size(); ++i)
            QCOMPARE(up[i] - up[i - 1], tbrg2); // 2 TBRG a clock: tbrg2 cycles

        pic.writeRegister(PIR1, 0);
        sda.edges.clear();
        scl.edges.clear();
        c = pic.cycles();
        pic.writeRegister(SSPCON2, 0x02); // RSEN
        runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF); });
        QCOMPARE(scl.at(true), std::vector<std::uint64_t>{after(c, 1)});
        QCOMPARE(sda.at(false), std::vector<std::uint64_t>{after(c, 2)});
        QCOMPARE(pic.cycles(), after(c, 3));

        pic.writeRegister(PIR1, 0);
        programWrite(pic, SSPBUF, 0x00);
        runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF); });
        pic.writeRegister(PIR1, 0);
        sda.edges.clear();
        scl.edges.clear();
        c = pic.cycles();
        pic.writeRegister(SSPCON2, 0x04); // PEN
        runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF); });
        QCOMPARE(scl.at(true), std::vector<std::uint64_t>{after(c, 1)});
        QCOMPARE(sda.at(true), std::vector<std::uint64_t>{after(c, 2)});
        QCOMPARE(pic.cycles(), after(c, 3));
        QVERIFY(flag(pic, SSPSTAT, 0x10)); // P
        QVERIFY(!flag(pic, SSPSTAT, 0x08));
    }

    // Against the 24LC256: its control byte is acknowledged, another is not; a master read
    // clocks the byte in and ACKEN sends ACKDT.
    void i2cMasterTransmitAndReceive() {
        Pic16F87x pic;
        i2cBoard(pic);
        Eeprom24lc256 memory(Pic16F87x::kDefaultClockHz);
        memory.attach(pic.pinBus());
        memory.setByte(0x0000, 0xC3);
        pic.writeRegister(SSPADD, 4);
        pic.writeRegister(SSPCON, 0x28);
        const auto sequence = [&](std::uint8_t sspcon2) {
            pic.writeRegister(PIR1, 0);
            pic.writeRegister(SSPCON2, sspcon2);
            runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF); });
        };
        // Sends a byte; true when acknowledged. R/W and BF must be set while it goes out and
        // clear after it.
        bool flagsRight = true;
        const auto send = [&](std::uint8_t b) {
            pic.writeRegister(PIR1, 0);
            programWrite(pic, SSPBUF, b);
            flagsRight = flagsRight && (pic.readRegister(SSPSTAT) & 0x05) == 0x05;
            runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF); });
            flagsRight = flagsRight && (pic.readRegister(SSPSTAT) & 0x05) == 0;
            return !flag(pic, SSPCON2, 0x40);
        };
        sequence(0x01);
        QVERIFY(!send(0xB0)); // another device's address
        sequence(0x02);
        QVERIFY(send(0xA1)); // read from the memory's address pointer (0000)
        sequence(0x08);      // RCEN
        QVERIFY(flag(pic, SSPSTAT, kBF));
        QCOMPARE(programRead(pic, SSPBUF), std::uint8_t(0xC3));
        QVERIFY(!flag(pic, SSPCON2, 0x08));
        Probe sda(pic.pinBus(), kSda, true);
        sequence(0x30); // ACKEN with ACKDT = 1: not acknowledged
        QVERIFY(sda.edges.empty());
        QVERIFY(!flag(pic, SSPCON2, 0x10));
        sequence(0x04);
        QVERIFY(flag(pic, SSPSTAT, 0x10));
        QVERIFY(!flag(pic, PIR2, kBCLIF));
        QVERIFY(flagsRight);
    }

    // A slave that holds SCL low stretches the clock: the generator counts TBRG only once SCL
    // is seen high.
    void i2cMasterClockStretching() {
        Pic16F87x pic;
        i2cBoard(pic);
        Hand slave(pic.pinBus(), kScl);
        Probe scl(pic.pinBus(), kScl, true);
        pic.writeRegister(SSPADD, 9); // TBRG: 5 cycles
        pic.writeRegister(SSPCON, 0x28);
        pic.writeRegister(SSPCON2, 0x01);
        runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF); });
        programWrite(pic, SSPBUF, 0xFF);
        runUntil(pic, [&] { return !scl.high; });
        slave.set(true); // hold the clock
        pic.run(40);
        const std::uint64_t released = pic.cycles();
        slave.set(false);
        runUntil(pic, [&] { return scl.at(false).size() >= 2; });
        QCOMPARE(scl.at(false).back(), released + 5);
        QVERIFY(!flag(pic, PIR2, kBCLIF));
    }

    // Bus collisions: a START on a line held low; a 1 bit read back as 0. Each sets BCLIF,
    // lets both lines go and leaves the module idle (a new START works).
    void i2cMasterBusCollision_data() {
        QTest::addColumn<bool>("duringByte");
        QTest::newRow("START with SDA low") << false;
        QTest::newRow("a 1 bit pulled low") << true;
    }

    void i2cMasterBusCollision() {
        QFETCH(bool, duringByte);
        Pic16F87x pic;
        i2cBoard(pic);
        Hand other(pic.pinBus(), kSda);
        pic.writeRegister(SSPADD, 9);
        pic.writeRegister(SSPCON, 0x28);
        if (duringByte) {
            pic.writeRegister(SSPCON2, 0x01);
            runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF); });
            pic.writeRegister(PIR1, 0);
            programWrite(pic, SSPBUF, 0x80); // 1 first: SDA let go
            other.set(true);
        } else {
            other.set(true);
            pic.writeRegister(SSPCON2, 0x01);
        }
        runUntil(
            pic, [&] { return flag(pic, PIR2, kBCLIF); }, 200);
        QVERIFY(flag(pic, PIR2, kBCLIF));
        QVERIFY(!flag(pic, PIR1, kSSPIF));
        QCOMPARE(pic.readRegister(SSPCON2) & 0x1F, 0);
        other.set(false);
        QVERIFY(pic.pinLevel(Port::C, 3));
        QVERIFY(pic.pinLevel(Port::C, 4));
        pic.writeRegister(SSPCON2, 0x01);
        runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF); });
        QVERIFY(flag(pic, PIR1, kSSPIF));
        QVERIFY(!pic.pinLevel(Port::C, 4)); // the START went through
    }

    // A write to SSPBUF or a new sequence while one runs: WCOL, and nothing else changes.
    void i2cMasterNoSpooling() {
        Pic16F87x pic;
        i2cBoard(pic);
        pic.writeRegister(SSPADD, 9);
        pic.writeRegister(SSPCON, 0x28);
        pic.writeRegister(SSPCON2, 0x01);
        programWrite(pic, SSPBUF, 0x12);
        QVERIFY(flag(pic, SSPCON, kWCOL));
        pic.writeRegister(SSPCON2, 0x05); // PEN as well: ignored
        QCOMPARE(pic.readRegister(SSPCON2) & 0x1F, 0x01);
        runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF); });
        QCOMPARE(pic.readRegister(SSPCON2) & 0x1F, 0);
    }

    // ---------------------------------------------------------------------------------------
    // I2C slave

    // 7-bit address in SSPADD<7:1>: a write's bytes come in with D/A, each acknowledged and
    // flagged; another address is ignored; a read holds SCL low until CKP is set, then the
    // byte in SSPBUF goes out.
    void i2cSlave7Bit() {
        Pic16F87x pic;
        i2cBoard(pic);
        ScriptedMaster master(pic, true);
        pic.writeRegister(SSPADD, 0x42);
        pic.writeRegister(SSPCON, 0x36);

        master.start();
        QVERIFY(flag(pic, SSPSTAT, 0x08));
        QVERIFY(!master.sendByte(0x44)); // another address
        QVERIFY(!flag(pic, PIR1, kSSPIF));
        master.stop();
        QVERIFY(flag(pic, SSPSTAT, 0x10));

        master.start();
        QVERIFY(master.sendByte(0x42));
        QVERIFY(flag(pic, PIR1, kSSPIF));
        QCOMPARE(pic.readRegister(SSPSTAT) & 0x25, 0x01); // address, write, BF
        QCOMPARE(programRead(pic, SSPBUF), std::uint8_t(0x42));
        pic.writeRegister(PIR1, 0);
        QVERIFY(master.sendByte(0x99));
        QVERIFY(flag(pic, PIR1, kSSPIF));
        QCOMPARE(pic.readRegister(SSPSTAT) & 0x21, 0x21); // data, BF
        // Not read: the next byte is refused and SSPOV set.
        QVERIFY(!master.sendByte(0x77));
        QVERIFY(flag(pic, SSPCON, kSSPOV));
        QCOMPARE(programRead(pic, SSPBUF), std::uint8_t(0x99));
        master.stop();

        // A read.
        pic.writeRegister(SSPCON, 0x36); // SSPOV cleared
        pic.writeRegister(PIR1, 0);
        master.start();
        QVERIFY(master.sendByte(0x43));
        QVERIFY(flag(pic, SSPSTAT, 0x04));  // R/W
        QVERIFY(!pic.pinLevel(Port::C, 3)); // SCL held
        QVERIFY(!flag(pic, SSPCON, 0x10));  // CKP cleared
        programRead(pic, SSPBUF);
        programWrite(pic, SSPBUF, 0xB7);
        programWrite(pic, SSPCON, 0x36); // CKP: let the clock go
        QCOMPARE(master.readByte(false), std::uint8_t(0xB7));
        master.stop();
    }

    // 10-bit address: high byte (UA asks for the low one), low byte (UA asks for the high one
    // back), then a repeated START with the high byte and R/W set reads from the slave.
    void i2cSlave10Bit() {
        const int address = 0x2D3; // A9:A8 = 10
        const auto high = std::uint8_t(0xF0 | ((address >> 7) & 0x06));
        const auto low = std::uint8_t(address & 0xFF);
        Pic16F87x pic;
        i2cBoard(pic);
        ScriptedMaster master(pic, true);
        pic.writeRegister(SSPADD, high);
        pic.writeRegister(SSPCON, 0x37);

        master.start();
        QVERIFY(master.sendByte(high));
        QVERIFY(flag(pic, SSPSTAT, 0x02)); // UA
        programRead(pic, SSPBUF);
        programWrite(pic, SSPADD, low);
        QVERIFY(!flag(pic, SSPSTAT, 0x02));
        QVERIFY(master.sendByte(low));
        QVERIFY(flag(pic, SSPSTAT, 0x02));
        programRead(pic, SSPBUF);
        programWrite(pic, SSPADD, high);
        QVERIFY(master.sendByte(0x5E)); // data
        QCOMPARE(programRead(pic, SSPBUF), std::uint8_t(0x5E));

        master.start(); // repeated START
        QVERIFY(master.sendByte(std::uint8_t(high | 1)));
        QVERIFY(flag(pic, SSPSTAT, 0x04));
        programRead(pic, SSPBUF);
        programWrite(pic, SSPBUF, 0x6C);
        programWrite(pic, SSPCON, 0x37);
        QCOMPARE(master.readByte(false), std::uint8_t(0x6C));
        master.stop();

        // Another low byte: not acknowledged.
        master.start();
        QVERIFY(master.sendByte(high));
        programRead(pic, SSPBUF);
        programWrite(pic, SSPADD, low);
        QVERIFY(!master.sendByte(std::uint8_t(low + 1)));
        master.stop();
    }

    // The board's pull-ups: RC3 and RC4 read 1 while nobody drives them; a device or the
    // program's own output pulls them low; other inputs still read 0.
    void i2cPullUps() {
        Pic16F87x pic;
        i2cBoard(pic);
        QCOMPARE(pic.readRegister(0x07) & 0x18, 0x18);
        QCOMPARE(pic.readRegister(0x07) & 0x07, 0);
        Hand device(pic.pinBus(), kSda);
        device.set(true);
        QCOMPARE(pic.readRegister(0x07) & 0x18, 0x08);
        pic.writeRegister(0x07, 0x00);
        pic.writeRegister(TRISC, 0xF7);
        QCOMPARE(pic.readRegister(0x07) & 0x18, 0x00);
    }

    // A saved state in the middle of a byte goes on as the original does.
    void stateMidTransfer() {
        Pic16F87x pic;
        i2cBoard(pic);
        pic.writeRegister(SSPADD, 9);
        pic.writeRegister(SSPCON, 0x28);
        pic.writeRegister(SSPCON2, 0x01);
        runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF); });
        pic.writeRegister(PIR1, 0);
        programWrite(pic, SSPBUF, 0xA0);
        pic.run(20);
        const QByteArray state = pic.saveState();
        runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF) && !flag(pic, SSPSTAT, 0x04); });
        const std::uint64_t end = pic.cycles();
        QVERIFY(pic.loadState(state));
        runUntil(pic, [&] { return flag(pic, PIR1, kSSPIF) && !flag(pic, SSPSTAT, 0x04); });
        QCOMPARE(pic.cycles(), end);
        QVERIFY(flag(pic, SSPCON2, 0x40)); // nobody there: not acknowledged
        QVERIFY(pic.pinLevel(Port::C, 4));
    }

    // ---------------------------------------------------------------------------------------
    // A program: page write, acknowledge polling, random read through a repeated START.
    void programWritesAndReadsA24lc256() {
        Pic16F87x pic;
        i2cBoard(pic);
        Eeprom24lc256 memory(Pic16F87x::kDefaultClockHz);
        memory.attach(pic.pinBus());
        QString error;
        if (!vireo::test::loadAssembled(pic, QStringLiteral("mssp/i2c_24lc256.asm"), &error)) {
            if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty())
                QSKIP("gpasm no está instalado (scripts/setup.sh lo instala)");
            QFAIL(qPrintable(error));
        }
        pic.powerOnReset();
        // 5 ms of write cycle at 20 MHz is 25 000 cycles; the whole run is well within 100 000.
        runUntil(
            pic, [&] { return pic.readRegister(0x7F) == 0x55; }, 200000);
        QCOMPARE(pic.readRegister(0x7F), std::uint8_t(0x55));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(memory.byte(0x0120 + i), std::uint8_t(0x10 + i));
        // Acknowledge polling took more than one try, the write cycle being under way.
        QVERIFY(pic.readRegister(0x7D) > 1);
        // The random read of 0x0122 after a repeated START.
        QCOMPARE(pic.readRegister(0x7E), std::uint8_t(0x12));
        QVERIFY(!flag(pic, PIR2, kBCLIF));
    }
};

QTEST_GUILESS_MAIN(TstMssp)
#include "tst_mssp.moc"

// The 24LC256 on RC3/RC4 driven by a bit-banged I2C master through the pin bus, as its data
// sheet describes it: byte and page writes (a page wraps on itself), the 5 ms write cycle
// with acknowledge polling, current, random (repeated START) and sequential reads.

#include "device/Pic16F87x.h"
#include "parts/Eeprom24lc256.h"

#include <QtTest>

using namespace vireo::sim;

namespace {

constexpr int PORTC = 0x07, TRISC = 0x87;
constexpr int SCL = 3, SDA = 4;

// The PIC's RC3 and RC4 as open-drain lines: latch 0, a TRIS bit of 1 lets the line go to
// the pull-up, 0 pulls it low. 100 kHz at 20 MHz: 25 cycles a half bit.
class Master {
public:
    Master() : memory(Pic16F87x::kDefaultClockHz) {
        for (int a = 0; a < Pic16F87x::kProgramWords; ++a)
            pic.setProgramWord(a, 0x0000);
        pic.writeRegister(PORTC, 0x00);
        pic.writeRegister(TRISC, tris_);
        memory.attach(pic.pinBus());
    }
    void start() {
        line(SDA, true);
        line(SCL, true);
        line(SDA, false);
        line(SCL, false);
    }
    void stop() {
        line(SDA, false);
        line(SCL, true);
        line(SDA, true);
    }
    // True when the memory acknowledged.
    bool write(std::uint8_t byte) {
        for (int i = 7; i >= 0; --i) {
            line(SDA, (byte >> i) & 1);
            line(SCL, true);
            line(SCL, false);
        }
        line(SDA, true);
        line(SCL, true);
        const bool ack = !sda();
        line(SCL, false);
        return ack;
    }
    std::uint8_t read(bool ack) {
        line(SDA, true);
        std::uint8_t byte = 0;
        for (int i = 0; i < 8; ++i) {
            line(SCL, true);
            byte = std::uint8_t(byte << 1 | (sda() ? 1 : 0));
            line(SCL, false);
        }
        line(SDA, !ack);
        line(SCL, true);
        line(SCL, false);
        line(SDA, true);
        return byte;
    }
    bool writeAll(std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes)
            if (!write(b)) return false;
        return true;
    }
    bool sda() const { return (pic.readRegister(PORTC) >> SDA) & 1; }

    Pic16F87x pic;
    Eeprom24lc256 memory;

private:
    void line(int bit, bool high) {
        tris_ = std::uint8_t(high ? tris_ | 1u << bit : tris_ & ~(1u << bit));
        pic.writeRegister(TRISC, tris_);
        pic.run(25);
    }
    std::uint8_t tris_ = 0xFF;
};

} // namespace

class TstEeprom24lc256 : public QObject {
    Q_OBJECT

private slots:
    // Four bytes from 3E: the address wraps within the 64-byte page to 00, and nothing is
    // written before STOP.
    void pageWriteWrapsWithinPage() {
        Master m;
        m.start();
        QVERIFY(m.writeAll({0xA0, 0x00, 0x3E, 0x11, 0x22, 0x33, 0x44}));
        QCOMPARE(int(m.memory.byte(0x3E)), 0xFF);
        m.stop();
        QCOMPARE(int(m.memory.byte(0x3E)), 0x11);
        QCOMPARE(int(m.memory.byte(0x3F)), 0x22);
        QCOMPARE(int(m.memory.byte(0x00)), 0x33);
        QCOMPARE(int(m.memory.byte(0x01)), 0x44);
        QCOMPARE(int(m.memory.byte(0x40)), 0xFF);
        // 65 bytes into one page: the 65th overwrites the first.
        Master n;
        n.start();
        QVERIFY(n.writeAll({0xA0, 0x01, 0x00}));
        for (int i = 0; i <= 64; ++i)
            QVERIFY(n.write(std::uint8_t(i)));
        n.stop();
        QCOMPARE(int(n.memory.byte(0x100)), 64);
        QCOMPARE(int(n.memory.byte(0x101)), 1);
        QCOMPARE(int(n.memory.byte(0x13F)), 63);
        QCOMPARE(int(n.memory.byte(0x140)), 0xFF);
    }

    // After STOP the write cycle lasts 5 ms, and the memory acknowledges nothing until it
    // ends: a master polls with START and the control byte.
    void acknowledgePolling() {
        Master m;
        m.start();
        QVERIFY(m.writeAll({0xA0, 0x12, 0x34, 0x5A}));
        m.stop();
        const std::uint64_t stopped = m.pic.cycles() - 25; // SDA rose one half bit ago
        // The START of each poll: the refused ones before the end of the cycle, the first
        // after it acknowledged.
        int polls = 0;
        std::uint64_t lastRefused = 0, accepted = 0;
        for (;;) {
            const std::uint64_t at = m.pic.cycles() + 50; // SDA falls after two half bits
            m.start();
            if (m.write(0xA0)) {
                accepted = at;
                break;
            }
            lastRefused = at;
            ++polls;
            QVERIFY(polls < 1000);
        }
        QVERIFY(polls > 0);
        QVERIFY(lastRefused - stopped < 25'000); // 5 ms
        QVERIFY(accepted - stopped >= 25'000);
        QVERIFY(m.writeAll({0x12, 0x34}));
        m.start();
        QVERIFY(m.write(0xA1));
        QCOMPARE(int(m.read(false)), 0x5A);
        m.stop();
    }

    // Random read: the address written, then a repeated START and a read; sequential reads
    // run on and wrap from 7FFF to 0000; a current-address read follows the last one.
    void reads() {
        Master m;
        m.memory.setByte(0x7FFE, 0xA1);
        m.memory.setByte(0x7FFF, 0xB2);
        m.memory.setByte(0x0000, 0xC3);
        m.memory.setByte(0x0001, 0xD4);
        m.start();
        QVERIFY(m.writeAll({0xA0, 0x7F, 0xFE}));
        m.start(); // repeated
        QVERIFY(m.write(0xA1));
        QCOMPARE(int(m.read(true)), 0xA1);
        QCOMPARE(int(m.read(true)), 0xB2);
        QCOMPARE(int(m.read(false)), 0xC3);
        m.stop();
        QCOMPARE(int(m.memory.byte(0x7FFE)), 0xA1); // the address write wrote nothing
        QVERIFY(!m.memory.writing(m.pic.cycles()));
        m.start();
        QVERIFY(m.write(0xA1));
        QCOMPARE(int(m.read(false)), 0xD4);
        m.stop();
    }

    // What the memory does not take: another device's address (A2–A0 are tied low), and a
    // page cut short by a repeated START instead of STOP.
    void refusals_data() {
        QTest::addColumn<int>("control");
        QTest::addColumn<bool>("acked");
        QTest::newRow("A0 high") << 0xA2 << false;
        QTest::newRow("A2 high") << 0xA8 << false;
        QTest::newRow("other device type") << 0x90 << false;
        QTest::newRow("own address") << 0xA0 << true;
    }
    void refusals() {
        QFETCH(int, control);
        QFETCH(bool, acked);
        Master m;
        m.start();
        QCOMPARE(m.write(std::uint8_t(control)), acked);
        m.stop();
    }
    void repeatedStartAbandonsAWrite() {
        Master m;
        m.start();
        QVERIFY(m.writeAll({0xA0, 0x00, 0x10, 0x99}));
        m.start();
        QVERIFY(m.write(0xA0)); // not busy: nothing was written
        m.stop();
        QCOMPARE(int(m.memory.byte(0x10)), 0xFF);
    }

    // The contents as a saved board keeps them.
    void contents() {
        Master m;
        m.memory.setByte(0x4321, 0x42);
        const QByteArray saved = m.memory.contents();
        QCOMPARE(saved.size(), Eeprom24lc256::kSize);
        m.memory.erase();
        QCOMPARE(int(m.memory.byte(0x4321)), 0xFF);
        QVERIFY(m.memory.setContents(saved));
        QCOMPARE(int(m.memory.byte(0x4321)), 0x42);
        QVERIFY(!m.memory.setContents(saved.left(100)));
    }
};

QTEST_GUILESS_MAIN(TstEeprom24lc256)
#include "tst_eeprom24lc256.moc"

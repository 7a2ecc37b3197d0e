// The family's parts as the device composes them: memory sizes, the register file map of the
// small parts, the 28-pin parts' missing ports and channels.

#include "device/Pic16F87x.h"
#include "support/core/AssembledProgram.h"

#include <QtTest>

#include <initializer_list>

using namespace vireo::sim;

Q_DECLARE_METATYPE(vireo::sim::PicModel)

namespace {

constexpr std::uint16_t movlw(int k) {
    return std::uint16_t(0x3000 | (k & 0xFF));
}
constexpr std::uint16_t movwf(int f) {
    return std::uint16_t(0x0080 | (f & 0x7F));
}
constexpr std::uint16_t movf(int f) {
    return std::uint16_t(0x0800 | (f & 0x7F)); // to W
}
constexpr std::uint16_t bsf(int f, int b) {
    return std::uint16_t(0x1400 | b << 7 | (f & 0x7F));
}
constexpr std::uint16_t gotoK(int k) {
    return std::uint16_t(0x2800 | (k & 0x7FF));
}
constexpr std::uint16_t callK(int k) {
    return std::uint16_t(0x2000 | (k & 0x7FF));
}
// Steps until PC reaches `address` (or gives up).
bool runTo(Pic16F87x& pic, int address) {
    for (int i = 0; i < 200000 && pic.pc() != address; ++i)
        pic.step();
    return pic.pc() == address;
}

constexpr int STATUS = 0x03, PCL = 0x02, PCLATH = 0x0A, ADCON0 = 0x1F, ADRESH = 0x1E,
              EEDATA = 0x10C, EEADR = 0x10D, EECON1 = 0x18C;

void load(Pic16F87x& pic, std::initializer_list<std::uint16_t> words, int origin = 0) {
    for (std::uint16_t w : words)
        pic.setProgramWord(origin++, w);
}

} // namespace

class TstParts : public QObject {
    Q_OBJECT

private slots:
    // The monitor's view of the register file, part by part: where a written address shows
    // again, and what reads 0 because the part does not have it.
    void registerFileMap_data() {
        QTest::addColumn<PicModel>("model");
        QTest::addColumn<int>("address");
        QTest::addColumn<QList<int>>("sameAs");
        QTest::addColumn<QList<int>>("notSameAs");
        QTest::addColumn<int>("readBack");
        const auto row = [](const char* name, PicModel m, int address, QList<int> same,
                            QList<int> apart, int back) {
            QTest::newRow(name) << m << address << same << apart << back;
        };
        using M = PicModel;
        row("874 bank 2 reaches bank 0", M::F874, 0x120, {0x020}, {}, 0x5A);
        row("874 bank 3 reaches bank 1", M::F874, 0x1A5, {0x0A5}, {}, 0x5A);
        row("874 0x70 of bank 2 is bank 0's", M::F874, 0x170, {0x070}, {0x0F0, 0x1F0}, 0x5A);
        row("874 0xF0 is not shared", M::F874, 0x0F0, {0x1F0}, {0x070, 0x170}, 0x5A);
        row("873A 0xFF from bank 3", M::F873A, 0x1FF, {0x0FF}, {0x07F}, 0x5A);
        row("874 0x110 is not there", M::F874, 0x110, {}, {}, 0x00);
        row("874 0x11F is not there", M::F874, 0x11F, {}, {}, 0x00);
        row("874 0x190 is not there", M::F874, 0x190, {}, {}, 0x00);
        row("877 0x110 is its own", M::F877, 0x110, {}, {0x010}, 0x5A);
        row("877 0x70 shared by all banks", M::F877, 0x1F0, {0x070, 0x0F0, 0x170}, {}, 0x5A);
        row("873 no PORTD", M::F873, 0x008, {}, {}, 0x00);
        row("873 no PORTE", M::F873, 0x009, {}, {}, 0x00);
        row("876A no TRISD", M::F876A, 0x088, {}, {}, 0x00);
        row("876A no TRISE", M::F876A, 0x089, {}, {}, 0x00);
        row("874 has TRISD", M::F874, 0x088, {}, {}, 0x5A);
        row("877 no CMCON", M::F877, 0x09C, {}, {}, 0x00);
        row("877 no CVRCON", M::F877, 0x09D, {}, {}, 0x00);
        row("877A CVRCON bit 4 reads 0", M::F877A, 0x09D, {}, {}, 0x4A);
        row("877 PIR2 without CMIF", M::F877, 0x00D, {}, {}, 0x18);
        row("877A PIR2 with CMIF", M::F877A, 0x00D, {}, {}, 0x58);
    }

    void registerFileMap() {
        QFETCH(PicModel, model);
        QFETCH(int, address);
        QFETCH(QList<int>, sameAs);
        QFETCH(QList<int>, notSameAs);
        QFETCH(int, readBack);
        Pic16F87x pic(model, Pic16F87x::kDefaultClockHz);
        pic.writeRegister(address, 0x5A);
        QCOMPARE(int(pic.readRegister(address)), readBack);
        for (int other : sameAs)
            QCOMPARE(int(pic.readRegister(other)), readBack);
        for (int other : notSameAs)
            QCOMPARE(int(pic.readRegister(other)), 0);
    }

    // The running program finds the same map: banks 2 and 3 through RP1, and through FSR with
    // IRP, lead back to banks 0 and 1 on a small part.
    void programReachesMirroredBanks() {
        Pic16F87x pic(PicModel::F874A, Pic16F87x::kDefaultClockHz);
        load(pic, {bsf(STATUS, 6), movlw(0x66), movwf(0x30), bsf(STATUS, 7), movlw(0xB1),
                   movwf(0x04), movlw(0x77), movwf(0x00)}); // FSR 0x1B1 through INDF
        pic.run(8);
        QCOMPARE(int(pic.readRegister(0x030)), 0x66);
        QCOMPARE(int(pic.readRegister(0x0B1)), 0x77);
    }

    // A 4K part ignores the PC's top bit: the address after 0xFFF is 0, and PCLATH<4> does
    // not lead out of its memory (GOTO, CALL, a computed jump).
    void programAddressesWrapAt4K_data() {
        QTest::addColumn<PicModel>("model");
        QTest::addColumn<int>("wrapped");
        QTest::newRow("16F874") << PicModel::F874 << 0;
        QTest::newRow("16F873A") << PicModel::F873A << 0;
        QTest::newRow("16F877 runs on") << PicModel::F877 << 0x1000;
    }

    void programAddressesWrapAt4K() {
        QFETCH(PicModel, model);
        QFETCH(int, wrapped);
        const int memory = wrapped ? 0x2000 : 0x1000;
        {
            Pic16F87x pic(model, Pic16F87x::kDefaultClockHz);
            pic.setPc(0x0FFF);
            pic.step();
            QCOMPARE(int(pic.pc()), wrapped);
        }
        {
            // PCLATH = 0x10, then GOTO 5 and, from there, CALL 9 and a write of PCL.
            Pic16F87x pic(model, Pic16F87x::kDefaultClockHz);
            load(pic, {movlw(0x10), movwf(PCLATH), gotoK(5)});
            pic.run(4);
            QCOMPARE(int(pic.pc()), (0x1005) & (memory - 1));
            pic.setPc(0x20);
            load(pic, {callK(9)}, 0x20);
            pic.step();
            QCOMPARE(int(pic.pc()), 0x1009 & (memory - 1));
            QCOMPARE(int(pic.returnAddress(0)), 0x21);
            pic.setPc(0x30);
            load(pic, {movlw(0x44), movwf(PCL)}, 0x30);
            pic.run(3);
            QCOMPARE(int(pic.pc()), 0x1044 & (memory - 1));
        }
        {
            // A breakpoint holds at its address however PC comes to it.
            Pic16F87x pic(model, Pic16F87x::kDefaultClockHz);
            load(pic, {movlw(0x10), movwf(PCLATH), gotoK(5)});
            pic.setBreakpoint(5, true);
            pic.run(100);
            QCOMPARE(pic.stopReason() == StopReason::Breakpoint, !wrapped);
            if (!wrapped) QCOMPARE(int(pic.pc()), 5);
        }
        // From outside (a programmer), only the part's memory is there.
        Pic16F87x pic(model, Pic16F87x::kDefaultClockHz);
        pic.setProgramWord(0x0005, 0x1234);
        pic.setProgramWord(0x1005, 0x0777);
        QCOMPARE(int(pic.programWord(0x0005)), 0x1234);
        QCOMPARE(int(pic.programWord(0x1005)), wrapped ? 0x0777 : 0x3FFF);
    }

    // EEADR's top bit is ignored on a part with 128 bytes of EEPROM.
    void eepromSize_data() {
        QTest::addColumn<PicModel>("model");
        QTest::addColumn<int>("read");
        QTest::newRow("16F873: 0x85 is 0x05") << PicModel::F873 << 0x11;
        QTest::newRow("16F874A: 0x85 is 0x05") << PicModel::F874A << 0x11;
        QTest::newRow("16F877: 0x85 is its own") << PicModel::F877 << 0x22;
    }

    void eepromSize() {
        QFETCH(PicModel, model);
        QFETCH(int, read);
        Pic16F87x pic(model, Pic16F87x::kDefaultClockHz);
        pic.setEeprom(0x05, 0x11);
        pic.setEeprom(0x85, 0x22); // beyond a small part's EEPROM: nothing there
        QCOMPARE(int(pic.eeprom(0x05)), 0x11);
        pic.writeRegister(EEADR, 0x85);
        load(pic,
             {bsf(3, 5), bsf(3, 6), bsf(EECON1, 0), 0x1283 /* bcf STATUS,RP0 */, movf(EEDATA)});
        pic.run(5);
        QCOMPARE(int(pic.w()), read);
    }

    // The 28-pin parts: no PORTD or PORTE pins are driven, and AN5-AN7 connect to nothing.
    void twentyEightPins_data() {
        QTest::addColumn<PicModel>("model");
        QTest::addColumn<bool>("forty");
        QTest::newRow("16F876") << PicModel::F876 << false;
        QTest::newRow("16F873A") << PicModel::F873A << false;
        QTest::newRow("16F877A") << PicModel::F877A << true;
    }

    void twentyEightPins() {
        QFETCH(PicModel, model);
        QFETCH(bool, forty);
        Pic16F87x pic(model, Pic16F87x::kDefaultClockHz);
        pic.writeRegister(0x088, 0x00); // TRISD all outputs
        pic.writeRegister(0x008, 0xFF);
        QCOMPARE(pic.tris(Port::D) == 0x00, forty);
        QCOMPARE(pic.pinLevel(Port::D, 3), forty);
        QCOMPARE(int(pic.latch(Port::D)), forty ? 0xFF : 0x00);
        // AN5 (RE0) at 5 V: a 40-pin part converts it; a 28-pin one reads nothing there.
        pic.pinBus().setVoltage({Port::E, 0}, 5.0);
        pic.writeRegister(0x09F, 0x00);          // ADCON1: all analog
        pic.writeRegister(ADCON0, 0x80 | 0x29);  // Fosc/32, channel 5, on
        load(pic, {movlw(0xAD), movwf(ADCON0)}); // GO
        pic.run(200);
        QCOMPARE(int(pic.readRegister(ADRESH)), forty ? 0xFF : 0x00);
    }

    // programwrite.asm writes four words, one after another, from EEADRH:EEADR on. The A parts
    // keep the first three in a buffer and write the block with the fourth; the others write
    // each word as it comes. WRT (WRT1:WRT0 on the A parts) protects the lowest addresses.
    void programMemoryWrites_data() {
        QTest::addColumn<PicModel>("model");
        QTest::addColumn<int>("config");
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("blocks");
        using M = PicModel;
        // The board's word 0x3F7A with WRT1:WRT0 (bits 10:9) as named.
        constexpr int off = 0x3F7A, w256 = 0x3D7A, quarter = 0x3B7A, half = 0x397A;
        QTest::newRow("877A off") << M::F877A << off << 0x0800 << true << true;
        QTest::newRow("877A 256 protected") << M::F877A << w256 << 0x00FC << false << true;
        QTest::newRow("877A 256, above") << M::F877A << w256 << 0x0100 << true << true;
        QTest::newRow("877A quarter protected") << M::F877A << quarter << 0x07FC << false << true;
        QTest::newRow("877A quarter, above") << M::F877A << quarter << 0x0800 << true << true;
        QTest::newRow("877A half protected") << M::F877A << half << 0x0FFC << false << true;
        QTest::newRow("877A half, above") << M::F877A << half << 0x1000 << true << true;
        QTest::newRow("874A quarter protected") << M::F874A << quarter << 0x03FC << false << true;
        QTest::newRow("874A quarter, above") << M::F874A << quarter << 0x0400 << true << true;
        QTest::newRow("874A half protected") << M::F874A << half << 0x07FC << false << true;
        QTest::newRow("874A half, above") << M::F874A << half << 0x0800 << true << true;
        QTest::newRow("877 word by word") << M::F877 << off << 0x0800 << true << false;
        QTest::newRow("877 WRT clear") << M::F877 << w256 << 0x0800 << false << false;
    }

    void programMemoryWrites() {
        QFETCH(PicModel, model);
        QFETCH(int, config);
        QFETCH(int, address);
        QFETCH(bool, writable);
        QFETCH(bool, blocks);
        constexpr int kWritten = 0x14, kDone = 0x1A;
        Pic16F87x pic(model, Pic16F87x::kDefaultClockHz);
        QString error;
        QVERIFY2(vireo::test::loadAssembled(pic, QStringLiteral("parts/programwrite.asm"), &error),
                 qPrintable(error));
        pic.setConfigWord(std::uint16_t(config));
        pic.writeRegister(0x10F, std::uint8_t(address >> 8)); // EEADRH
        pic.writeRegister(EEADR, std::uint8_t(address));
        for (int word = 0; word < 3; ++word) {
            QVERIFY(runTo(pic, kWritten));
            pic.step();
            for (int i = 0; i < 4; ++i) {
                const bool done = writable && !blocks && i <= word;
                QCOMPARE(int(pic.programWord(address + i)), done ? 0x1520 + i : 0x3FFF);
            }
        }
        QVERIFY(runTo(pic, kDone));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(int(pic.programWord(address + i)), writable ? 0x1520 + i : 0x3FFF);
        // The program itself is where it was.
        QCOMPARE(int(pic.programWord(kDone)), 0x2800 | kDone);
    }
};

QTEST_GUILESS_MAIN(TstParts)
#include "tst_parts.moc"

#include "device/Pic16F87x.h"

#include <QtTest>

#include <initializer_list>
#include <utility>
#include <vector>

using namespace vireo::sim;

namespace {

// A few encoders, enough to write the small programs below as they would be assembled.
namespace op {
constexpr std::uint16_t fileOp(std::uint16_t base, int f, bool toFile) {
    return std::uint16_t(base | (toFile ? 0x80 : 0) | (f & 0x7F));
}
constexpr std::uint16_t addwf(int f, bool d) {
    return fileOp(0x0700, f, d);
}
constexpr std::uint16_t andwf(int f, bool d) {
    return fileOp(0x0500, f, d);
}
constexpr std::uint16_t clrf(int f) {
    return fileOp(0x0100, f, true);
}
constexpr std::uint16_t comf(int f, bool d) {
    return fileOp(0x0900, f, d);
}
constexpr std::uint16_t decf(int f, bool d) {
    return fileOp(0x0300, f, d);
}
constexpr std::uint16_t decfsz(int f, bool d) {
    return fileOp(0x0B00, f, d);
}
constexpr std::uint16_t incf(int f, bool d) {
    return fileOp(0x0A00, f, d);
}
constexpr std::uint16_t incfsz(int f, bool d) {
    return fileOp(0x0F00, f, d);
}
constexpr std::uint16_t iorwf(int f, bool d) {
    return fileOp(0x0400, f, d);
}
constexpr std::uint16_t movf(int f, bool d) {
    return fileOp(0x0800, f, d);
}
constexpr std::uint16_t movwf(int f) {
    return fileOp(0x0000, f, true);
}
constexpr std::uint16_t rlf(int f, bool d) {
    return fileOp(0x0D00, f, d);
}
constexpr std::uint16_t rrf(int f, bool d) {
    return fileOp(0x0C00, f, d);
}
constexpr std::uint16_t subwf(int f, bool d) {
    return fileOp(0x0200, f, d);
}
constexpr std::uint16_t swapf(int f, bool d) {
    return fileOp(0x0E00, f, d);
}
constexpr std::uint16_t xorwf(int f, bool d) {
    return fileOp(0x0600, f, d);
}
constexpr std::uint16_t bcf(int f, int b) {
    return std::uint16_t(0x1000 | b << 7 | (f & 0x7F));
}
constexpr std::uint16_t bsf(int f, int b) {
    return std::uint16_t(0x1400 | b << 7 | (f & 0x7F));
}
constexpr std::uint16_t btfsc(int f, int b) {
    return std::uint16_t(0x1800 | b << 7 | (f & 0x7F));
}
constexpr std::uint16_t btfss(int f, int b) {
    return std::uint16_t(0x1C00 | b << 7 | (f & 0x7F));
}
constexpr std::uint16_t call(int k) {
    return std::uint16_t(0x2000 | (k & 0x7FF));
}
constexpr std::uint16_t gotoK(int k) {
    return std::uint16_t(0x2800 | (k & 0x7FF));
}
constexpr std::uint16_t movlw(int k) {
    return std::uint16_t(0x3000 | (k & 0xFF));
}
constexpr std::uint16_t retlw(int k) {
    return std::uint16_t(0x3400 | (k & 0xFF));
}
constexpr std::uint16_t iorlw(int k) {
    return std::uint16_t(0x3800 | (k & 0xFF));
}
constexpr std::uint16_t andlw(int k) {
    return std::uint16_t(0x3900 | (k & 0xFF));
}
constexpr std::uint16_t xorlw(int k) {
    return std::uint16_t(0x3A00 | (k & 0xFF));
}
constexpr std::uint16_t sublw(int k) {
    return std::uint16_t(0x3C00 | (k & 0xFF));
}
constexpr std::uint16_t addlw(int k) {
    return std::uint16_t(0x3E00 | (k & 0xFF));
}
constexpr std::uint16_t nop = 0x0000, clrw = 0x0103, ret = 0x0008, retfie = 0x0009,
                        sleepOp = 0x0063, clrwdt = 0x0064;
} // namespace op

constexpr bool W = false, F = true;
constexpr int INDF = 0x00, TMR0 = 0x01, PCL = 0x02, STATUS = 0x03, FSR = 0x04, PORTA = 0x05,
              PORTB = 0x06, PCLATH = 0x0A, INTCON = 0x0B, PIR1 = 0x0C, PIR2 = 0x0D, ADCON0 = 0x1F,
              OPTION = 0x81, TRISA = 0x85, TRISB = 0x86, PIE2 = 0x8D, ADCON1 = 0x9F, EEDATA = 0x10C,
              EEADR = 0x10D, EEDATH = 0x10E, EEADRH = 0x10F, EECON1 = 0x18C, EECON2 = 0x18D;
constexpr int RP0 = 5, RP1 = 6, IRP = 7, C = 0x01, DC = 0x02, Z = 0x04;

void load(Pic16F87x& pic, std::initializer_list<std::uint16_t> words, int origin = 0) {
    int address = origin;
    for (std::uint16_t w : words)
        pic.setProgramWord(address++, w);
}

// Hears the reads of watched registers, and stops the run at each.
class ReadStopper : public CoreMonitor {
public:
    std::vector<unsigned> reads;
    bool stackOverflow(std::uint16_t) override { return false; }
    bool stackUnderflow(std::uint16_t) override { return false; }
    bool registerRead(unsigned canonical) override {
        reads.push_back(canonical);
        return true;
    }
    bool registerWritten(unsigned, std::uint8_t) override { return false; }
    void interrupted() override {}
    bool watchdogReset(std::uint16_t) override { return false; }
};

// The peripheral that answers for a register claimed for its writes only.
Peripheral& writeOwner(Pic16F87x& pic, int address) {
    switch (address) {
    case 0x01E:
    case 0x01F:
    case 0x09E:
        return pic.adConverter();
    case 0x015:
    case 0x016:
    case 0x017:
        return pic.ccp1();
    case 0x01B:
    case 0x01C:
    case 0x01D:
        return pic.ccp2();
    case 0x010:
        return pic.timer1();
    case 0x012:
    case 0x092:
        return pic.timer2();
    case 0x081:
        return pic.timer0();
    case 0x014:
    case 0x091:
    case 0x093:
    case 0x094:
        return pic.mssp();
    case 0x019:
    case 0x099:
        return pic.usart();
    default:
        return pic.ports();
    }
}

// Steps until PC reaches `address` (or gives up), returning the cycles spent.
std::uint64_t runTo(Pic16F87x& pic, int address, int maxSteps = 100000) {
    const std::uint64_t start = pic.cycles();
    for (int i = 0; i < maxSteps && pic.pc() != address; ++i)
        pic.step();
    return pic.cycles() - start;
}

} // namespace

class TstPic16F87x : public QObject {
    Q_OBJECT

private slots:
    // One instruction on a register 0x20 and W, from a given STATUS: the result and C/DC/Z.
    void arithmeticAndLogicFlags_data() {
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("f");
        QTest::addColumn<int>("flagsIn");
        QTest::addColumn<int>("wantW");
        QTest::addColumn<int>("wantF");
        QTest::addColumn<int>("wantFlags");
        QTest::addColumn<int>("wantPc");
        QTest::addColumn<int>("wantCycles");
        auto row = [](const char* name, std::uint16_t word, int w, int f, int in, int wantW,
                      int wantF, int flags, int pc = 1, int cycles = 1) {
            QTest::newRow(name) << int(word) << w << f << in << wantW << wantF << flags << pc
                                << cycles;
        };
        using namespace op;
        row("addwf plain", addwf(0x20, F), 0x12, 0x34, C | DC | Z, 0x12, 0x46, 0);
        row("addwf digit carry", addwf(0x20, W), 0x0F, 0x01, 0, 0x10, 0x01, DC);
        row("addwf carry zero", addwf(0x20, F), 0xFF, 0x01, 0, 0xFF, 0x00, C | DC | Z);
        row("addwf carry no dc", addwf(0x20, F), 0x80, 0x80, 0, 0x80, 0x00, C | Z);
        row("subwf no borrow", subwf(0x20, F), 0x03, 0x05, 0, 0x03, 0x02, C | DC);
        row("subwf borrow", subwf(0x20, F), 0x05, 0x03, C | DC | Z, 0x05, 0xFE, 0);
        row("subwf digit borrow", subwf(0x20, W), 0x01, 0x10, 0, 0x0F, 0x10, C);
        row("subwf equal", subwf(0x20, F), 0x42, 0x42, 0, 0x42, 0x00, C | DC | Z);
        row("subwf zero minus zero", subwf(0x20, W), 0x00, 0x00, 0, 0x00, 0x00, C | DC | Z);
        row("subwf 0 - 1", subwf(0x20, W), 0x01, 0x00, 0, 0xFF, 0x00, 0);
        row("sublw no borrow", sublw(0x05), 0x03, 0, 0, 0x02, 0, C | DC);
        row("sublw borrow", sublw(0x00), 0x01, 0, C | DC | Z, 0xFF, 0, 0);
        row("sublw digit borrow", sublw(0x10), 0x01, 0, 0, 0x0F, 0, C);
        row("sublw equal", sublw(0x80), 0x80, 0, 0, 0x00, 0, C | DC | Z);
        row("addlw digit carry", addlw(0x08), 0x08, 0, 0, 0x10, 0, DC);
        row("addlw wrap", addlw(0xFF), 0x01, 0, 0, 0x00, 0, C | DC | Z);
        row("addlw plain", addlw(0x21), 0x10, 0, C | DC | Z, 0x31, 0, 0);
        row("andwf zero keeps c dc", andwf(0x20, F), 0x0F, 0xF0, C | DC, 0x0F, 0x00, C | DC | Z);
        row("andwf to w", andwf(0x20, W), 0x3C, 0xF0, Z, 0x30, 0xF0, 0);
        row("iorwf zero", iorwf(0x20, W), 0x00, 0x00, 0, 0x00, 0x00, Z);
        row("iorwf", iorwf(0x20, F), 0x05, 0x50, Z | C, 0x05, 0x55, C);
        row("xorwf same", xorwf(0x20, F), 0xFF, 0xFF, 0, 0xFF, 0x00, Z);
        row("xorwf", xorwf(0x20, W), 0x0F, 0xFF, Z, 0xF0, 0xFF, 0);
        row("incf wraps to zero", incf(0x20, F), 0, 0xFF, C, 0, 0x00, C | Z);
        row("incf", incf(0x20, W), 0, 0x7F, Z | DC, 0x80, 0x7F, DC);
        row("decf to zero", decf(0x20, F), 0, 0x01, 0, 0, 0x00, Z);
        row("decf wraps", decf(0x20, F), 0, 0x00, Z | C, 0, 0xFF, C);
        row("comf to zero", comf(0x20, F), 0, 0xFF, 0, 0, 0x00, Z);
        row("comf to w", comf(0x20, W), 0, 0x0F, Z, 0xF0, 0x0F, 0);
        row("movf f,f zero", movf(0x20, F), 0x33, 0x00, 0, 0x33, 0x00, Z);
        row("movf to w", movf(0x20, W), 0x00, 0x80, Z, 0x80, 0x80, 0);
        row("movwf no flags", op::movwf(0x20), 0x00, 0x55, C | DC, 0x00, 0x00, C | DC);
        row("clrf", clrf(0x20), 0x12, 0x34, C | DC, 0x12, 0x00, C | DC | Z);
        row("clrw", clrw, 0x12, 0x34, C, 0x00, 0x34, C | Z);
        row("clrw don't-care bits", 0x017F, 0x12, 0x34, 0, 0x00, 0x34, Z);
        row("rlf out of bit 7, z untouched", rlf(0x20, F), 0, 0x80, 0, 0, 0x00, C);
        row("rlf carry in", rlf(0x20, F), 0, 0x01, C | Z, 0, 0x03, Z);
        row("rlf to w", rlf(0x20, W), 0, 0x41, C, 0x83, 0x41, 0);
        row("rrf out of bit 0", rrf(0x20, F), 0, 0x01, 0, 0, 0x00, C);
        row("rrf carry in", rrf(0x20, F), 0, 0x00, C, 0, 0x80, 0);
        row("rrf to w", rrf(0x20, W), 0, 0x03, DC, 0x01, 0x03, C | DC);
        row("swapf", swapf(0x20, F), 0, 0xA5, C | DC | Z, 0, 0x5A, C | DC | Z);
        row("swapf to w", swapf(0x20, W), 0, 0x1E, 0, 0xE1, 0x1E, 0);
        row("andlw", andlw(0x0F), 0xF0, 0, C, 0x00, 0, C | Z);
        row("iorlw", iorlw(0x01), 0x80, 0, Z, 0x81, 0, 0);
        row("xorlw", xorlw(0xAA), 0xAA, 0, 0, 0x00, 0, Z);
        row("movlw don't-care bits", 0x3355, 0, 0, Z, 0x55, 0, Z);
        row("incfsz skips on zero", incfsz(0x20, F), 0, 0xFF, 0, 0, 0x00, 0, 2, 2);
        row("incfsz no skip", incfsz(0x20, F), 0, 0xFE, Z, 0, 0xFF, Z, 1, 1);
        row("decfsz skips on zero", decfsz(0x20, W), 0x77, 0x01, 0, 0x00, 0x01, 0, 2, 2);
        row("decfsz wraps no skip", decfsz(0x20, F), 0, 0x00, 0, 0, 0xFF, 0, 1, 1);
        row("btfsc skips on clear", btfsc(0x20, 3), 0, 0xF7, 0, 0, 0xF7, 0, 2, 2);
        row("btfsc set", btfsc(0x20, 3), 0, 0x08, 0, 0, 0x08, 0, 1, 1);
        row("btfss skips on set", btfss(0x20, 7), 0, 0x80, 0, 0, 0x80, 0, 2, 2);
        row("btfss clear", btfss(0x20, 7), 0, 0x7F, 0, 0, 0x7F, 0, 1, 1);
        row("bsf", bsf(0x20, 6), 0, 0x00, Z, 0, 0x40, Z);
        row("bcf", bcf(0x20, 0), 0, 0xFF, C, 0, 0xFE, C);
        row("nop", op::nop, 1, 2, C, 1, 2, C);
        row("unused code is a nop", 0x0001, 1, 2, C, 1, 2, C);
        row("unused 0x3Bxx is a nop", 0x3B12, 1, 2, Z, 1, 2, Z);
    }

    void arithmeticAndLogicFlags() {
        QFETCH(int, word);
        QFETCH(int, w);
        QFETCH(int, f);
        QFETCH(int, flagsIn);
        QFETCH(int, wantW);
        QFETCH(int, wantF);
        QFETCH(int, wantFlags);
        QFETCH(int, wantPc);
        QFETCH(int, wantCycles);
        Pic16F87x pic;
        pic.setProgramWord(0, std::uint16_t(word));
        pic.setW(std::uint8_t(w));
        pic.writeRegister(0x20, std::uint8_t(f));
        pic.writeRegister(STATUS, std::uint8_t(0x18 | flagsIn));
        QCOMPARE(pic.step(), wantCycles);
        QCOMPARE(int(pic.w()), wantW);
        QCOMPARE(int(pic.readRegister(0x20)), wantF);
        QCOMPARE(int(pic.readRegister(STATUS)), 0x18 | wantFlags);
        QCOMPARE(int(pic.pc()), wantPc);
        QCOMPARE(pic.cycles(), std::uint64_t(wantCycles));
    }

    // An instruction that sets flags and writes STATUS: the flags win over the written value.
    void statusAsDestination() {
        using namespace op;
        Pic16F87x pic;
        load(pic, {clrf(STATUS), movlw(0xFF), movwf(STATUS), addwf(STATUS, F)});
        pic.run(1);
        QCOMPARE(int(pic.readRegister(STATUS)), 0x18 | Z); // TO, PD are read only
        pic.run(2);
        QCOMPARE(int(pic.readRegister(STATUS)), 0xFF);
        pic.step(); // 0xFF + 0xFF = 0x1FE: written 0xFE (bank 3), then C and DC set, Z cleared
        QCOMPARE(int(pic.readRegister(STATUS)), 0xFB);
    }

    // The data sheet's rule for STATUS as the destination of an instruction that affects Z,
    // DC or C: the write to those three bits is disabled, the affected ones take what the
    // logic gives and the others keep their old value; the rest of STATUS takes the result
    // (TO and PD are read only). CLRF STATUS leaves 000u u1uu. gpsim writes the result's low
    // bits, so the oracle cannot catch this: each row is worked out from the rule.
    void statusAsDestinationRule_data() {
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("statusIn");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("want");
        using namespace op;
        auto row = [](const char* name, std::uint16_t word, int in, int w, int want) {
            QTest::newRow(name) << int(word) << in << w << want;
        };
        row("clrf keeps c dc", clrf(STATUS), 0xFB, 0, 0x1F);
        row("clrf with c dc clear", clrf(STATUS), 0x18, 0, 0x1C);
        row("addwf all flags from the sum", addwf(STATUS, F), 0x1F, 0xE1, 0x1F);
        row("addwf bank bits from the sum", addwf(STATUS, F), 0x18, 0x40, 0x58);
        row("subwf no borrow", subwf(STATUS, F), 0x19, 0x01, 0x1B);
        row("subwf borrow", subwf(STATUS, F), 0x18, 0x20, 0xFA);
        row("andwf zero keeps c dc", andwf(STATUS, F), 0x1B, 0xE0, 0x1F);
        row("andwf zero, c dc clear", andwf(STATUS, F), 0x1C, 0x03, 0x1C);
        row("iorwf does not write c dc", iorwf(STATUS, F), 0x18, 0x03, 0x18);
        row("iorwf bank bits", iorwf(STATUS, F), 0x19, 0x40, 0x59);
        row("xorwf zero keeps dc", xorwf(STATUS, F), 0x1A, 0x1A, 0x1E);
        row("xorwf to w is an ordinary read", xorwf(STATUS, W), 0x1A, 0x1A, 0x1E);
        row("movf keeps c dc", movf(STATUS, F), 0x1B, 0, 0x1B);
        row("movf clears z", movf(STATUS, F), 0x1C, 0, 0x18);
        row("comf keeps c dc clear", comf(STATUS, F), 0x18, 0, 0xF8);
        row("comf keeps c dc set", comf(STATUS, F), 0x1B, 0, 0xFB);
        row("incf does not carry into c", incf(STATUS, F), 0x18, 0, 0x18);
        row("incf into rp0", incf(STATUS, F), 0x1F, 0, 0x3B);
        row("decf does not write c dc", decf(STATUS, F), 0x18, 0, 0x18);
        row("decf clears z", decf(STATUS, F), 0x1C, 0, 0x18);
        row("rlf keeps dc z", rlf(STATUS, F), 0x1C, 0, 0x3C);
        row("rlf carry in and out", rlf(STATUS, F), 0x9B, 0, 0x3B);
        row("rrf keeps dc z clear", rrf(STATUS, F), 0x19, 0, 0x99);
        row("rrf keeps dc z set", rrf(STATUS, F), 0x1E, 0, 0x1E);
        // No flags of their own: the whole result is written but for TO and PD.
        row("swapf writes every bit", swapf(STATUS, F), 0x1B, 0, 0xB9);
        row("movwf writes every bit", op::movwf(STATUS), 0x18, 0x07, 0x1F);
        row("decfsz writes every bit", decfsz(STATUS, F), 0x19, 0, 0x18);
        row("incfsz writes every bit", incfsz(STATUS, F), 0x18, 0, 0x19);
        row("bsf sets c", bsf(STATUS, 0), 0x18, 0, 0x19);
        row("bcf clears z", bcf(STATUS, 2), 0x1C, 0, 0x18);
    }

    void statusAsDestinationRule() {
        QFETCH(int, word);
        QFETCH(int, statusIn);
        QFETCH(int, w);
        QFETCH(int, want);
        // Directly and through INDF: the rule is the register's, whatever the path.
        for (const bool indirect : {false, true}) {
            Pic16F87x pic;
            load(pic, {std::uint16_t(indirect ? (word & ~0x7F) : word)});
            pic.writeRegister(FSR, indirect ? STATUS : 0);
            pic.writeRegister(STATUS, std::uint8_t(statusIn));
            pic.setW(std::uint8_t(w));
            pic.step();
            QCOMPARE(int(pic.readRegister(STATUS)), want);
        }
    }

    // The register file map: an address written by the monitor, where else it shows and what
    // reads back.
    void registerFileMap_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<int>>("sameAs");
        QTest::addColumn<int>("readBack");
        auto row = [](const char* name, int address, int value, QList<int> same, int back) {
            QTest::newRow(name) << address << value << same << back;
        };
        row("shared 0x70-0x7F", 0x0F5, 0x5A, {0x075, 0x175, 0x1F5}, 0x5A);
        row("shared from bank 3", 0x1FF, 0x33, {0x07F, 0x0FF, 0x17F}, 0x33);
        row("FSR in all banks", 0x184, 0x21, {0x004, 0x084, 0x104}, 0x21);
        row("PCLATH bits 7:5 read 0", 0x08A, 0xFF, {0x00A, 0x10A, 0x18A}, 0x1F);
        row("INTCON in all banks", 0x10B, 0x40, {0x00B, 0x08B, 0x18B}, 0x40);
        row("TMR0 in bank 2", 0x101, 0x77, {0x001}, 0x77);
        row("OPTION_REG in bank 3", 0x181, 0xC7, {0x081}, 0xC7);
        row("TRISB in bank 3", 0x186, 0x0F, {0x086}, 0x0F);
        row("TRISA six bits", 0x085, 0xFF, {}, 0x3F);
        row("TRISE bit 3, IBF, OBF", 0x089, 0xFF, {}, 0x37);
        row("PIR2 bits", 0x00D, 0xFF, {}, 0x19);
        row("PCON bits", 0x08E, 0xFF, {}, 0x03);
        row("T1CON bits", 0x010, 0xFF, {}, 0x3F);
        row("ADCON1 bits", 0x09F, 0xFF, {}, 0x8F);
        row("EEDATH bits", 0x10E, 0xFF, {}, 0x3F);
        row("EEADRH bits", 0x10F, 0xFF, {}, 0x1F);
        row("EECON2 reads 0", 0x18D, 0xFF, {}, 0x00);
        row("unimplemented 0x08F", 0x08F, 0xFF, {}, 0x00);
        row("unimplemented 0x090", 0x090, 0xFF, {}, 0x00);
        row("unimplemented 0x095", 0x095, 0xFF, {}, 0x00);
        row("unimplemented 0x105", 0x105, 0xFF, {}, 0x00);
        row("unimplemented 0x107", 0x107, 0xFF, {}, 0x00);
        row("unimplemented 0x187", 0x187, 0xFF, {}, 0x00);
        row("reserved 0x18E", 0x18E, 0xFF, {}, 0x00);
        row("reserved 0x18F", 0x18F, 0xFF, {}, 0x00);
        row("bank 1 general purpose", 0x0A0, 0x11, {}, 0x11);
        row("bank 2 general purpose", 0x110, 0x12, {}, 0x12);
        row("bank 3 general purpose", 0x1EF, 0x13, {}, 0x13);
    }

    void registerFileMap() {
        QFETCH(int, address);
        QFETCH(int, value);
        QFETCH(QList<int>, sameAs);
        QFETCH(int, readBack);
        Pic16F87x pic;
        pic.writeRegister(address, std::uint8_t(value));
        QCOMPARE(int(pic.readRegister(address)), readBack);
        for (int other : sameAs)
            QCOMPARE(int(pic.readRegister(other)), readBack);
        // General purpose registers of one bank are not those of another.
        if (address == 0x0A0) QCOMPARE(int(pic.readRegister(0x020)), 0);
        if (address == 0x110) QCOMPARE(int(pic.readRegister(0x010)), 0);
    }

    // A program that changes bank in the middle of a run writes to the bank it chose, however
    // it wrote STATUS: the core takes the bank bits up again after every write of STATUS.
    void bankChangedDuringARun_data() {
        QTest::addColumn<QList<int>>("change");
        QTest::addColumn<int>("written");
        using namespace op;
        auto row = [](const char* name, std::initializer_list<std::uint16_t> change, int written) {
            QList<int> words;
            for (std::uint16_t w : change)
                words << int(w);
            QTest::newRow(name) << words << written;
        };
        row("none", {}, 0x020);
        row("bsf rp0", {bsf(STATUS, RP0)}, 0x0A0);
        row("bsf rp1", {bsf(STATUS, RP1)}, 0x120);
        row("bsf then bcf", {bsf(STATUS, RP0), bcf(STATUS, RP0)}, 0x020);
        row("movwf status", {movlw(0x60), op::movwf(STATUS)}, 0x1A0);
        row("xorwf status", {movlw(0x40), xorwf(STATUS, F)}, 0x120);
        row("through indf", {movlw(STATUS), op::movwf(FSR), movlw(0x20), op::movwf(INDF)}, 0x0A0);
    }

    void bankChangedDuringARun() {
        QFETCH(QList<int>, change);
        QFETCH(int, written);
        Pic16F87x pic;
        int address = 0;
        for (int w : change)
            pic.setProgramWord(address++, std::uint16_t(w));
        load(pic, {op::movlw(0x5A), op::movwf(0x20), op::gotoK(address + 2)}, address);
        pic.run(40);
        for (int a : {0x020, 0x0A0, 0x120, 0x1A0})
            QCOMPARE(int(pic.readRegister(a)), a == written ? 0x5A : 0);
    }

    // The program reaches each bank through RP1:RP0, and the shared area from all.
    void programBanks() {
        using namespace op;
        Pic16F87x pic;
        load(pic, {movlw(0x11), movwf(0x30), bsf(STATUS, RP0), movlw(0x22), movwf(0x30),
                   bsf(STATUS, RP1), movlw(0x44), movwf(0x30), bcf(STATUS, RP0), movlw(0x33),
                   movwf(0x30), movwf(0x71), movf(0x0C, W)}); // 0x10C is EEDATA in bank 2
        pic.writeRegister(EEDATA, 0x9C);
        pic.run(13);
        QCOMPARE(int(pic.readRegister(0x030)), 0x11);
        QCOMPARE(int(pic.readRegister(0x0B0)), 0x22);
        QCOMPARE(int(pic.readRegister(0x1B0)), 0x44);
        QCOMPARE(int(pic.readRegister(0x130)), 0x33);
        QCOMPARE(int(pic.readRegister(0x071)), 0x33);
        QCOMPARE(int(pic.w()), 0x9C);
    }

    void indirectAddressing() {
        using namespace op;
        Pic16F87x pic;
        load(pic, {movlw(0x25), movwf(FSR), movlw(0x55), movwf(INDF), // 0x025
                   bsf(STATUS, IRP), movlw(0x90), movwf(FSR), movlw(0x66),
                   movwf(INDF),                                       // 0x190
                   movlw(0xF3), movwf(FSR), movlw(0x77), movwf(INDF), // 0x1F3 = 0x073
                   incf(INDF, F)});
        pic.run(20);
        QCOMPARE(int(pic.readRegister(0x025)), 0x55);
        QCOMPARE(int(pic.readRegister(0x190)), 0x66);
        QCOMPARE(int(pic.readRegister(0x090)), 0x00);
        QCOMPARE(int(pic.readRegister(0x073)), 0x78);
    }

    // INDF through FSR pointing at INDF (in any bank) reads 0, and a write does nothing.
    void indirectToIndf_data() {
        QTest::addColumn<int>("fsr");
        QTest::addColumn<bool>("irp");
        QTest::newRow("0x000") << 0x00 << false;
        QTest::newRow("0x080") << 0x80 << false;
        QTest::newRow("0x100") << 0x00 << true;
        QTest::newRow("0x180") << 0x80 << true;
    }

    void indirectToIndf() {
        QFETCH(int, fsr);
        QFETCH(bool, irp);
        using namespace op;
        Pic16F87x pic;
        load(pic, {movf(INDF, W), movlw(0x5A), movwf(INDF), incf(INDF, F)});
        pic.writeRegister(FSR, std::uint8_t(fsr));
        pic.writeRegister(STATUS, irp ? 0x98 : 0x18);
        pic.setW(0x42);
        pic.step();
        QCOMPARE(int(pic.w()), 0);
        QVERIFY(pic.readRegister(STATUS) & Z);
        std::array<std::uint8_t, 512> before{};
        for (int a = 0; a < 512; ++a)
            before[std::size_t(a)] = pic.readRegister(a);
        pic.run(3);
        for (int a = 0; a < 512; ++a)
            if ((a & 0x7F) != PCL && (a & 0x7F) != STATUS)
                QCOMPARE(pic.readRegister(a), before[std::size_t(a)]);
        QCOMPARE(int(pic.readRegister(FSR)), fsr);
    }

    // ADCON0 reads as the byte the A/D converter keeps, not through the converter: the
    // program still sees GO set while a conversion runs and clear after it, directly and
    // through INDF, and a read watch on it still stops the run.
    void storedReadRegister_data() {
        QTest::addColumn<int>("source");
        QTest::newRow("direct") << ADCON0;
        QTest::newRow("through INDF") << INDF;
    }

    void storedReadRegister() {
        QFETCH(int, source);
        using namespace op;
        // ADON at Fosc/32 (12 T_AD: 96 cycles), then GO; ADCON0 read, polled, read again.
        const auto loadProgram = [source](Pic16F87x& pic) {
            load(pic, {movlw(ADCON0), movwf(FSR), movlw(0x81), movwf(ADCON0), movlw(0x85),
                       movwf(ADCON0), movf(source, W), movwf(0x20), btfsc(source, 2), gotoK(8),
                       movf(source, W), movwf(0x21), gotoK(12)});
        };

        Pic16F87x pic;
        loadProgram(pic);
        QVERIFY(runTo(pic, 12) > 96);
        QCOMPARE(int(pic.readRegister(0x20)), 0x85);
        QCOMPARE(int(pic.readRegister(0x21)), 0x81);
        QCOMPARE(int(pic.readRegister(ADCON0)), 0x81);
        QVERIFY(pic.readRegister(PIR1) & 0x40);

        Pic16F87x watched;
        loadProgram(watched);
        ReadStopper monitor;
        watched.attachMonitor(&monitor, nullptr);
        watched.setReadWatch(ADCON0, true);
        watched.run(1000);
        QCOMPARE(watched.stopReason(), StopReason::Monitor);
        QCOMPARE(int(watched.pc()), 7); // after the first read, the writes before it unheard
        QCOMPARE(monitor.reads, std::vector<unsigned>{unsigned(ADCON0)});
        QCOMPARE(int(watched.w()), 0x85);
        // Unwatched, the polling runs to the end unheard.
        watched.setReadWatch(ADCON0, false);
        watched.run(1000);
        QCOMPARE(watched.stopReason(), StopReason::Budget);
        QCOMPARE(int(watched.pc()), 12);
        QCOMPARE(monitor.reads.size(), std::size_t(1));
        QCOMPARE(int(watched.readRegister(0x21)), 0x81);
    }

    // A register claimed for writes only reads as the byte in the register file: that byte
    // must be what its owner says it holds, whatever the program or the monitor wrote.
    void storedReadsMatchOwners_data() {
        QTest::addColumn<int>("address");
        const std::pair<const char*, int> registers[] = {
            {"ADRESH", 0x01E},     {"ADCON0", 0x01F},  {"ADRESL", 0x09E},  {"CCPR1L", 0x015},
            {"CCPR1H", 0x016},     {"CCP1CON", 0x017}, {"CCPR2L", 0x01B},  {"CCPR2H", 0x01C},
            {"CCP2CON", 0x01D},    {"T1CON", 0x010},   {"T2CON", 0x012},   {"PR2", 0x092},
            {"OPTION_REG", 0x081}, {"SSPCON", 0x014},  {"SSPCON2", 0x091}, {"SSPADD", 0x093},
            {"SSPSTAT", 0x094},    {"TXREG", 0x019},   {"SPBRG", 0x099},   {"TRISA", 0x085},
            {"TRISB", 0x086},      {"TRISC", 0x087},   {"TRISD", 0x088},   {"TRISE", 0x089}};
        for (const auto& [name, address] : registers)
            QTest::newRow(name) << address;
    }

    void storedReadsMatchOwners() {
        QFETCH(int, address);
        using namespace op;
        for (const int value : {0xFF, 0x00, 0xA5}) {
            Pic16F87x pic;
            load(pic, {movlw(value), movwf(address), nop, movf(address, W)});
            pic.writeRegister(STATUS, std::uint8_t(address & 0x80 ? 0x38 : 0x18));
            pic.run(4);
            const Peripheral& owner = writeOwner(pic, address);
            QCOMPARE(int(pic.w()), int(owner.peek(unsigned(address))));
            QCOMPARE(int(pic.readRegister(address)), int(owner.peek(unsigned(address))));
            pic.writeRegister(address, std::uint8_t(~value));
            QCOMPARE(int(pic.readRegister(address)), int(owner.peek(unsigned(address))));
        }
    }

    // ADDWF PCL and RETLW: a table read, with the page from PCLATH.
    void computedGotoTable() {
        using namespace op;
        Pic16F87x pic;
        load(pic, {movlw(0x01), movwf(PCLATH), movlw(2), call(0x100), movwf(0x20), gotoK(5)});
        load(pic, {addwf(PCL, F), retlw(0x10), retlw(0x11), retlw(0x12)}, 0x100);
        runTo(pic, 5);
        QCOMPARE(int(pic.readRegister(0x20)), 0x12);
        QCOMPARE(int(pic.readRegister(PCL)), 5);
    }

    void writeToPclJumpsWithPclath() {
        using namespace op;
        Pic16F87x pic;
        load(pic, {movlw(0x12), movwf(PCLATH), movlw(0x34), movwf(PCL)});
        pic.run(3);
        QCOMPARE(pic.step(), 2);
        QCOMPARE(int(pic.pc()), 0x1234);
        QCOMPARE(int(pic.readRegister(PCL)), 0x34);
    }

    // PCLATH<4:3> select the page of GOTO and CALL; CALL pushes the full 13-bit return address.
    void gotoAndCallPages() {
        using namespace op;
        Pic16F87x pic;
        load(pic, {movlw(0x1F), movwf(PCLATH), gotoK(0x123)});
        load(pic, {call(0x456)}, 0x1923);
        load(pic, {ret}, 0x1C56);
        pic.run(2);
        QCOMPARE(pic.step(), 2);
        QCOMPARE(int(pic.pc()), 0x1923);
        QCOMPARE(pic.step(), 2);
        QCOMPARE(int(pic.pc()), 0x1C56);
        QCOMPARE(pic.step(), 2);
        QCOMPARE(int(pic.pc()), 0x1924);
    }

    // The ninth CALL overwrites the first return address; RETURN, RETLW, RETFIE take 2 cycles.
    void stackWrapsOnNinthCall() {
        using namespace op;
        Pic16F87x pic;
        for (int i = 0; i < 9; ++i)
            pic.setProgramWord(i, call(i + 1));
        pic.run(18);
        QCOMPARE(int(pic.pc()), 9);
        for (int i = 0; i <= 9; ++i)
            pic.setProgramWord(i, ret);
        const int expected[] = {9, 8, 7, 6, 5, 4, 3, 2, 9};
        for (int want : expected) {
            QCOMPARE(pic.step(), 2);
            QCOMPARE(int(pic.pc()), want);
        }
    }

    // Off the end of program memory the PC continues at 0.
    void pcWrapsAtEndOfMemory() {
        using namespace op;
        Pic16F87x pic;
        pic.setPc(0x1FFF);
        pic.setProgramWord(0x1FFF, movlw(7));
        pic.step();
        QCOMPARE(int(pic.pc()), 0);
        QCOMPARE(int(pic.w()), 7);
    }

    void erasedWordsRunAsAddlw() {
        Pic16F87x pic;
        pic.setW(3);
        pic.run(3);
        QCOMPARE(int(pic.w()), 0); // 3 + 3 × 0xFF
        QCOMPARE(int(pic.pc()), 3);
    }

    void optionAndTrisLegacyCodes() {
        using namespace op;
        Pic16F87x pic;
        load(pic, {movlw(0x07), 0x0062, movlw(0x0F), 0x0065, 0x0066, 0x0067});
        pic.run(6);
        QCOMPARE(int(pic.readRegister(OPTION)), 0x07);
        QCOMPARE(int(pic.readRegister(TRISA)), 0x0F);
        QCOMPARE(int(pic.readRegister(TRISB)), 0x0F);
        QCOMPARE(int(pic.readRegister(0x87)), 0x0F);
    }

    // Power-on and reset values, and what a reset of the running device keeps.
    void resetValues() {
        Pic16F87x pic;
        QCOMPARE(int(pic.readRegister(STATUS)), 0x18);
        QCOMPARE(int(pic.readRegister(OPTION)), 0xFF);
        QCOMPARE(int(pic.readRegister(TRISA)), 0x3F);
        QCOMPARE(int(pic.readRegister(TRISB)), 0xFF);
        QCOMPARE(int(pic.readRegister(0x089)), 0x07);
        QCOMPARE(int(pic.readRegister(0x092)), 0xFF); // PR2
        QCOMPARE(int(pic.readRegister(0x098)), 0x02); // TXSTA
        pic.writeRegister(0x20, 0x99);
        pic.writeRegister(FSR, 0x44);
        pic.writeRegister(STATUS, 0xE7);
        pic.writeRegister(INTCON, 0xFF);
        pic.writeRegister(OPTION, 0x00);
        pic.writeRegister(0x092, 0x10);
        pic.setW(0x12);
        pic.setPc(0x300);
        pic.reset();
        QCOMPARE(int(pic.readRegister(0x20)), 0x99);
        QCOMPARE(int(pic.readRegister(FSR)), 0x44);
        QCOMPARE(int(pic.readRegister(STATUS)), 0x1F);
        QCOMPARE(int(pic.readRegister(INTCON)), 0x01);
        QCOMPARE(int(pic.readRegister(OPTION)), 0xFF);
        QCOMPARE(int(pic.readRegister(0x092)), 0xFF);
        QCOMPARE(int(pic.w()), 0x12);
        QCOMPARE(int(pic.pc()), 0);
        pic.powerOnReset();
        QCOMPARE(int(pic.readRegister(0x20)), 0);
        QCOMPARE(int(pic.readRegister(STATUS)), 0x18);
        QCOMPARE(int(pic.w()), 0);
        QCOMPARE(pic.cycles(), std::uint64_t(0));
    }

    // TMR0 on the instruction clock through each prescaler rate: the value and T0IF follow
    // (cycle - start) / rate from three cycles after the write that started it.
    void tmr0Prescaler_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("rate");
        QTest::newRow("no prescaler") << 0x08 << 1;
        for (int ps = 0; ps < 8; ++ps)
            QTest::addRow("1:%d", 2 << ps) << ps << (2 << ps);
    }

    void tmr0Prescaler() {
        QFETCH(int, option);
        QFETCH(int, rate);
        using namespace op;
        Pic16F87x pic;
        load(pic, {bsf(STATUS, RP0), movlw(option), movwf(0x01), bcf(STATUS, RP0), clrf(TMR0),
                   gotoK(5)});
        const std::uint64_t start = 4 + 3;
        const std::uint64_t overflow = start + 256 * std::uint64_t(rate);
        for (std::uint64_t target : {start - 1, start + rate - 1, start + rate, start + 100 * rate,
                                     overflow - 1, overflow, overflow + 1, overflow + 7 * rate}) {
            pic.run(target > pic.cycles() ? target - pic.cycles() : 0);
            const std::uint64_t now = pic.cycles();
            const int want = now <= start ? 0 : int(((now - start) / std::uint64_t(rate)) & 0xFF);
            QCOMPARE(int(pic.readRegister(TMR0)), want);
            QCOMPARE(bool(pic.readRegister(INTCON) & 0x04), now >= overflow);
        }
    }

    // After a write the next three instructions read the written value; the overflow to 0 sets
    // T0IF; a program write clears the prescaler, a monitor write does not.
    void tmr0WriteInhibitAndPrescalerClear() {
        using namespace op;
        Pic16F87x pic;
        load(pic, {bsf(STATUS, RP0), movlw(0x08), movwf(0x01), bcf(STATUS, RP0), movlw(0xFE),
                   movwf(TMR0), nop, nop, nop, nop, nop, nop});
        pic.run(6);
        QCOMPARE(pic.cycles(), std::uint64_t(6));
        for (int want : {0xFE, 0xFE, 0xFE, 0xFF, 0x00}) {
            QCOMPARE(int(pic.readRegister(TMR0)), want);
            QCOMPARE(bool(pic.readRegister(INTCON) & 0x04), want == 0);
            pic.step();
        }

        Pic16F87x scaled;
        load(scaled, {bsf(STATUS, RP0), movlw(0x07), movwf(0x01), bcf(STATUS, RP0), gotoK(4)});
        load(scaled, {movlw(5), movwf(TMR0), gotoK(0x12)}, 0x10);
        scaled.run(101);
        scaled.setPc(0x10);
        scaled.run(2);
        const std::uint64_t written = scaled.cycles() - 1;
        scaled.run(written + 3 + 255 - scaled.cycles());
        while (scaled.cycles() < written + 3 + 256) {
            QCOMPARE(int(scaled.readRegister(TMR0)), 5);
            scaled.step();
        }
        QCOMPARE(int(scaled.readRegister(TMR0)), 6);
        scaled.run(100);
        scaled.writeRegister(TMR0, 9); // the prescaler keeps its count
        const std::uint64_t fromMonitor = scaled.cycles();
        scaled.run(256);
        QCOMPARE(int(scaled.readRegister(TMR0)), 10);
        QVERIFY(scaled.cycles() - fromMonitor < 256 + 2);
    }

    // Each interrupt source: the vector at 0x0004 with the return address pushed and GIE
    // cleared; the handler clears the flag and RETFIE comes back with GIE set.
    void interruptSources_data() {
        QTest::addColumn<int>("intcon");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("source"); // 0 TMR0, 1 RB0 rising, 2 RB0 falling, 3 RB5 change
        QTest::addColumn<int>("flag");
        QTest::newRow("T0IF") << 0xA0 << 0x08 << 0 << 0x04;
        QTest::newRow("INTF rising") << 0x90 << 0xFF << 1 << 0x02;
        QTest::newRow("INTF falling") << 0x90 << 0xBF << 2 << 0x02;
        QTest::newRow("RBIF") << 0x88 << 0xFF << 3 << 0x01;
    }

    void interruptSources() {
        QFETCH(int, intcon);
        QFETCH(int, option);
        QFETCH(int, source);
        QFETCH(int, flag);
        using namespace op;
        Pic16F87x pic;
        load(pic, {gotoK(0x10)});
        load(pic, {incf(0x30, F), movf(PORTB, W), movlw(0xF8), andwf(INTCON, F), retfie}, 4);
        load(pic, {gotoK(0x10)}, 0x10);
        pic.writeRegister(OPTION, std::uint8_t(option));
        pic.writeRegister(INTCON, std::uint8_t(intcon));
        if (source == 0) pic.writeRegister(TMR0, 0xF0);
        if (source == 2) pic.setInputLevel(Port::B, 0, true);
        pic.run(30);
        QCOMPARE(int(pic.readRegister(0x30)), source == 0 ? 1 : 0);
        if (source == 1) pic.setInputLevel(Port::B, 0, true);
        if (source == 2) pic.setInputLevel(Port::B, 0, false);
        if (source == 3) pic.setInputLevel(Port::B, 5, true);
        if (source != 0) {
            QVERIFY(pic.readRegister(INTCON) & flag);
            QCOMPARE(int(pic.pc()), 0x10);
            QCOMPARE(pic.step(), 2); // the instruction under way when the flag is sampled
            QCOMPARE(int(pic.pc()), 0x10);
            QCOMPARE(pic.step(), 1); // the vector: three cycles from the sample in all
            QCOMPARE(int(pic.pc()), 4);
            QCOMPARE(int(pic.readRegister(INTCON)) & 0x80, 0);
        }
        pic.run(200);
        QCOMPARE(int(pic.readRegister(0x30)), 1);
        QCOMPARE(int(pic.readRegister(INTCON)) & 0x80, 0x80);
        QCOMPARE(int(pic.readRegister(INTCON)) & flag, 0);
        QCOMPARE(int(pic.pc()), 0x10);
        // The wrong edge, or no change, does not interrupt again.
        if (source == 0) return;
        if (source == 1) pic.setInputLevel(Port::B, 0, false);
        if (source == 2) pic.setInputLevel(Port::B, 0, true);
        if (source == 3) pic.setInputLevel(Port::B, 6, false);
        pic.run(100);
        QCOMPARE(int(pic.readRegister(0x30)), 1);
    }

    // No interrupt while GIE is clear; a set flag vectors as soon as GIE is set.
    void interruptWaitsForGie() {
        using namespace op;
        Pic16F87x pic;
        load(pic, {ret}, 4);
        load(pic, {nop, nop, bsf(INTCON, 7), nop, gotoK(0x14)}, 0x10);
        pic.setPc(0x10);
        pic.writeRegister(INTCON, 0x10);
        pic.setInputLevel(Port::B, 0, true);
        pic.run(2);
        QCOMPARE(int(pic.pc()), 0x12);
        pic.step();              // BSF INTCON,GIE
        QCOMPARE(pic.step(), 1); // one more instruction
        QCOMPARE(int(pic.pc()), 0x14);
        QCOMPARE(pic.step(), 2);
        QCOMPARE(int(pic.pc()), 4);
        pic.step();
        QCOMPARE(int(pic.pc()), 0x14); // returned to where the interrupt came
    }

    // The handler's first instruction starts three cycles after the cycle that sampled the
    // request, after a one- or a two-cycle instruction alike.
    void interruptLatency_data() {
        QTest::addColumn<int>("loopWord");
        QTest::newRow("two-cycle loop") << int(op::gotoK(0x10));
        QTest::newRow("one-cycle instructions") << int(op::nop);
    }

    void interruptLatency() {
        QFETCH(int, loopWord);
        Pic16F87x pic;
        for (int a = 0x10; a < 0x100; ++a)
            pic.setProgramWord(a, std::uint16_t(loopWord));
        pic.setPc(0x10);
        pic.writeRegister(OPTION, 0xC8); // TMR0 1:1 on the instruction clock
        pic.writeRegister(INTCON, 0xA0);
        pic.writeRegister(TMR0, 0xF0); // overflows at cycle 16
        runTo(pic, 4);
        QCOMPARE(pic.cycles(), std::uint64_t(16 + 3));
        pic.writeRegister(TMR0, 0xEF); // overflows in the middle of a GOTO, or at a NOP
        pic.setPc(0x11);
        pic.writeRegister(INTCON, 0xA0);
        const std::uint64_t overflow = pic.cycles() + 17;
        runTo(pic, 4);
        QCOMPARE(pic.cycles(), overflow + 3);
    }

    // RB7:RB4 inputs against their value at the last read of PORTB: the flag cannot be cleared
    // while the mismatch lasts; outputs take no part.
    void portBChangeMismatch() {
        using namespace op;
        Pic16F87x pic;
        load(pic, {bcf(INTCON, 0), movf(PORTB, W), bcf(INTCON, 0)});
        pic.writeRegister(TRISB, 0x7F);
        pic.setInputLevel(Port::B, 7, true); // an output
        QCOMPARE(int(pic.readRegister(INTCON)) & 1, 0);
        pic.setInputLevel(Port::B, 4, true);
        QCOMPARE(int(pic.readRegister(INTCON)) & 1, 1);
        pic.step();
        QCOMPARE(int(pic.readRegister(INTCON)) & 1, 1);
        pic.run(2);
        QCOMPARE(int(pic.readRegister(INTCON)) & 1, 0);
        QCOMPARE(int(pic.w()), 0x10);
    }

    // SLEEP: TO=1, PD=0, time passes without instructions; an enabled interrupt wakes the
    // device, which runs the next instruction and then (GIE set) takes the interrupt.
    // The oscillator start-up timer (1024 Tosc) runs before the wake-up in LP, XT and HS; the
    // RC oscillator needs none.
    void sleepAndWake_data() {
        QTest::addColumn<bool>("gie");
        QTest::addColumn<int>("config");
        QTest::addColumn<int>("startUp");
        QTest::newRow("GIE clear: continues") << false << 0x3F7A << 256;
        QTest::newRow("GIE set: vectors after one instruction") << true << 0x3F7A << 256;
        QTest::newRow("XT") << false << 0x3F79 << 256;
        QTest::newRow("LP") << false << 0x3F78 << 256;
        QTest::newRow("RC: no start-up") << false << 0x3F7B << 0;
        QTest::newRow("RC, GIE set") << true << 0x3F7B << 0;
    }

    void sleepAndWake() {
        QFETCH(bool, gie);
        QFETCH(int, config);
        QFETCH(int, startUp);
        using namespace op;
        Pic16F87x pic;
        pic.setConfigWord(std::uint16_t(config));
        load(pic, {gotoK(0x10)});
        load(pic, {incf(0x30, F), bcf(INTCON, 1), retfie}, 4);
        load(pic, {sleepOp, movlw(0x11), movwf(0x20), gotoK(0x13)}, 0x10);
        pic.writeRegister(INTCON, gie ? 0x90 : 0x10);
        pic.writeRegister(OPTION, 0xC8); // TMR0 on the instruction clock: stopped in sleep
        pic.run(3);
        QVERIFY(pic.sleeping());
        QCOMPARE(int(pic.readRegister(STATUS)) & 0x18, 0x10);
        const int timer = pic.readRegister(TMR0);
        pic.run(1000);
        QVERIFY(pic.sleeping());
        QCOMPARE(int(pic.pc()), 0x11);
        QCOMPARE(int(pic.readRegister(TMR0)), timer);
        QVERIFY(pic.cycles() >= 1003);
        const std::uint64_t edge = pic.cycles();
        pic.setInputLevel(Port::B, 0, true);
        while (pic.sleeping())
            pic.step();
        // The oscillator start-up, then MOVLW 0x11.
        QCOMPARE(pic.cycles() - edge, std::uint64_t(startUp + 1));
        QCOMPARE(int(pic.w()), 0x11);
        QCOMPARE(int(pic.readRegister(TMR0)), timer + 1); // counting again
        pic.step();
        QCOMPARE(int(pic.pc()), gie ? 4 : 0x13);
        pic.run(20);
        QCOMPARE(int(pic.readRegister(0x20)), 0x11);
        QCOMPARE(int(pic.readRegister(0x30)), gie ? 1 : 0);
        QCOMPARE(int(pic.pc()), 0x13);
    }

    void sleepWithFlagPendingIsNop() {
        Pic16F87x pic;
        pic.setProgramWord(0, op::sleepOp);
        pic.writeRegister(INTCON, 0x12); // INTE and INTF
        pic.step();
        QVERIFY(!pic.sleeping());
        QCOMPARE(int(pic.readRegister(STATUS)) & 0x18, 0x10);
        QCOMPARE(int(pic.pc()), 1);
    }

    // The data EEPROM write: only with WREN and 0x55, 0xAA to EECON2 right before WR; it
    // completes after 4 ms of simulated time, clears WR and sets EEIF.
    void eepromWrite_data() {
        QTest::addColumn<QList<int>>("unlock"); // words 8 to 11
        QTest::addColumn<bool>("wren");
        QTest::addColumn<bool>("written");
        using namespace op;
        const QList<int> sequence = {movlw(0x55), movwf(0x0D), movlw(0xAA), movwf(0x0D)};
        QTest::newRow("sequence") << sequence << true << true;
        QTest::newRow("no sequence") << QList<int>{nop, nop, nop, nop} << true << false;
        QTest::newRow("reversed") << QList<int>{movlw(0xAA), movwf(0x0D), movlw(0x55), movwf(0x0D)}
                                  << true << false;
        QTest::newRow("only 0xAA")
            << QList<int>{nop, nop, movlw(0xAA), movwf(0x0D)} << true << false;
        QTest::newRow("without WREN") << sequence << false << false;
    }

    void eepromWrite() {
        QFETCH(QList<int>, unlock);
        QFETCH(bool, wren);
        QFETCH(bool, written);
        using namespace op;
        Pic16F87x pic(4'000'000);
        pic.setEeprom(0x10, 0x3C);
        load(pic, {bsf(STATUS, RP1), movlw(0x10), movwf(0x0D), movlw(0xA5), movwf(0x0C),
                   bsf(STATUS, RP0), bcf(0x0C, 7), wren ? bsf(0x0C, 2) : nop});
        for (int i = 0; i < 4; ++i)
            pic.setProgramWord(8 + i, std::uint16_t(unlock[i]));
        load(pic, {bsf(0x0C, 1), btfsc(0x0C, 1), gotoK(13), gotoK(15)}, 12);
        pic.writeRegister(PIE2, 0x10);
        const std::uint64_t spent = runTo(pic, 15);
        QCOMPARE(int(pic.eeprom(0x10)), written ? 0xA5 : 0x3C);
        QCOMPARE(pic.takeEepromWritten(), written);
        QVERIFY(!pic.takeEepromWritten());
        QCOMPARE(int(pic.readRegister(PIR2)), written ? 0x10 : 0);
        QCOMPARE(int(pic.readRegister(EECON1)) & 0x02, 0);
        if (written) {
            QVERIFY(spent >= 4000 && spent < 4020); // 4 ms at 4 MHz
        } else {
            QVERIFY(spent < 20);
        }
    }

    // A reset during the write abandons it and sets WRERR.
    void eepromWriteCutByReset() {
        using namespace op;
        Pic16F87x pic;
        load(pic, {bsf(STATUS, RP1), bsf(STATUS, RP0), bsf(0x0C, 2), movlw(0x55), movwf(0x0D),
                   movlw(0xAA), movwf(0x0D), bsf(0x0C, 1), gotoK(8)});
        pic.setEeprom(0, 0x77);
        pic.run(100);
        QCOMPARE(int(pic.readRegister(EECON1)) & 0x0A, 0x02);
        pic.reset();
        pic.setProgramWord(0, op::gotoK(0));
        pic.run(100000);
        QCOMPARE(int(pic.eeprom(0)), 0x77);
        QCOMPARE(int(pic.readRegister(EECON1)) & 0x0F, 0x08);
        QVERIFY(!pic.takeEepromWritten());
    }

    // EEPROM read is at once; a program memory read (EEPGD) gives EEDATH:EEDATA and the two
    // instructions after it are not executed.
    void eepromAndProgramRead() {
        using namespace op;
        Pic16F87x pic;
        pic.setEeprom(0x33, 0x5C);
        pic.setProgramWord(0x1A55, 0x2ABC);
        load(pic, {bsf(STATUS, RP1), movlw(0x33), movwf(0x0D), bsf(STATUS, RP0), bcf(0x0C, 7),
                   bsf(0x0C, 0), bcf(STATUS, RP0), movf(0x0C, W), movwf(0x20),
                   // program memory at 0x1A55
                   movlw(0x55), movwf(0x0D), movlw(0x1A), movwf(0x0F), bsf(STATUS, RP0),
                   bsf(0x0C, 7), bsf(0x0C, 0), movlw(0x77), movlw(0x66), gotoK(18)});
        runTo(pic, 9);
        QCOMPARE(int(pic.readRegister(0x120)), 0x5C);
        QCOMPARE(int(pic.readRegister(EECON1)) & 1, 0);
        runTo(pic, 15);
        const std::uint64_t before = pic.cycles();
        pic.step();
        QCOMPARE(pic.cycles() - before, std::uint64_t(3));
        QCOMPARE(int(pic.pc()), 18);
        QCOMPARE(int(pic.w()), 0x1A);
        QCOMPARE(int(pic.readRegister(EEDATA)), 0xBC);
        QCOMPARE(int(pic.readRegister(EEDATH)), 0x2A);
    }

    // The EEPROM write's EEIF wakes a sleeping device through PEIE/EEIE.
    void eepromWriteWakesFromSleep() {
        using namespace op;
        Pic16F87x pic;
        load(pic, {bsf(STATUS, RP1), bsf(STATUS, RP0), bsf(0x0C, 2), movlw(0x55), movwf(0x0D),
                   movlw(0xAA), movwf(0x0D), bsf(0x0C, 1), sleepOp, movlw(0x42), gotoK(10)});
        pic.writeRegister(PIE2, 0x10);
        pic.writeRegister(INTCON, 0x40);
        pic.run(12);
        QVERIFY(pic.sleeping());
        pic.run(30000);
        QVERIFY(!pic.sleeping());
        QCOMPARE(int(pic.w()), 0x42);
        QCOMPARE(int(pic.eeprom(0)), 0); // EEDATA was 0
    }

    // A read gives the input level of input pins and the latch of output pins; analog pins
    // (PORTA and PORTE after reset) read 0; RA4 is open drain.
    void portsReadAndWrite() {
        using namespace op;
        Pic16F87x pic;
        for (int bit = 0; bit < 8; ++bit) {
            pic.setInputLevel(Port::A, bit, true);
            pic.setInputLevel(Port::B, bit, bit % 2 == 0);
            pic.setInputLevel(Port::E, bit, true);
        }
        load(pic, {movlw(0x5A), movwf(PORTB), bsf(STATUS, RP0), movlw(0x0F), movwf(0x06),
                   bcf(STATUS, RP0), movf(PORTB, W), movwf(0x20), movf(PORTA, W), movwf(0x21)});
        pic.run(10);
        QCOMPARE(int(pic.latch(Port::B)), 0x5A);
        QCOMPARE(int(pic.tris(Port::B)), 0x0F);
        QCOMPARE(int(pic.readRegister(0x20)), 0x55); // outputs 0101, inputs 0101
        QCOMPARE(int(pic.readRegister(PORTB)), 0x55);
        QVERIFY(pic.pinLevel(Port::B, 6));
        QVERIFY(!pic.pinLevel(Port::B, 7));
        QCOMPARE(int(pic.readRegister(0x21)), 0x10); // only RA4 is digital
        QCOMPARE(int(pic.readRegister(0x009)), 0x00);
        pic.writeRegister(ADCON1, 0x06); // all digital
        QCOMPARE(int(pic.readRegister(PORTA)), 0x3F);
        QCOMPARE(int(pic.readRegister(0x009)), 0x07);
        pic.writeRegister(ADCON1, 0x04); // RA0, RA1, RA3 analog
        QCOMPARE(int(pic.readRegister(PORTA)), 0x34);

        // RA4 as an output: a 1 lets the pin float to the outside level, a 0 pulls it low.
        pic.writeRegister(TRISA, 0x2F);
        pic.writeRegister(PORTA, 0x10);
        QCOMPARE(int(pic.readRegister(PORTA)) & 0x10, 0x10);
        pic.setInputLevel(Port::A, 4, false);
        QCOMPARE(int(pic.readRegister(PORTA)) & 0x10, 0);
        QVERIFY(!pic.pinLevel(Port::A, 4));
        pic.setInputLevel(Port::A, 4, true);
        pic.writeRegister(PORTA, 0x00);
        QCOMPARE(int(pic.readRegister(PORTA)) & 0x10, 0);
        QCOMPARE(int(pic.latch(Port::A)), 0);

        // A latch written while the pin is an input shows once it is an output.
        pic.writeRegister(0x008, 0xC3);
        QCOMPARE(int(pic.readRegister(0x008)), 0);
        pic.writeRegister(0x088, 0x00);
        QCOMPARE(int(pic.readRegister(0x008)), 0xC3);
        QVERIFY(pic.pinLevel(Port::D, 7));
    }

    // RBPU clear: PORTB inputs that nothing drives read 1; a driven pin reads its level.
    void portBWeakPullUps() {
        Pic16F87x pic;
        pic.setInputLevel(Port::B, 1, false);
        pic.writeRegister(TRISB, 0x7F);
        pic.writeRegister(OPTION, 0x40); // RBPU clear, INTEDG rising
        QCOMPARE(int(pic.readRegister(PORTB)), 0x7D);
        QVERIFY(pic.readRegister(INTCON) & 0x02); // RB0 rose with its pull-up
        QVERIFY(pic.pinLevel(Port::B, 0));
        pic.writeRegister(OPTION, 0xC0);
        QCOMPARE(int(pic.readRegister(PORTB)), 0x00);
    }

    // RB0 as an output: the edge its own latch makes raises INTF too.
    void rb0OutputEdgeRaisesIntf() {
        Pic16F87x pic;
        pic.writeRegister(TRISB, 0xFE);
        pic.setProgramWord(0, op::bsf(PORTB, 0));
        pic.step();
        QCOMPARE(int(pic.readRegister(INTCON)) & 0x02, 0x02);
    }

    // TMR0 on RA4/T0CKI: T0SE chooses the edge, the prescaler divides.
    void tmr0ExternalClock() {
        Pic16F87x pic;
        pic.writeRegister(OPTION, 0x28); // T0CS, rising edge, no prescaler
        pic.writeRegister(TMR0, 0xFE);
        for (int i = 0; i < 2; ++i) {
            pic.setInputLevel(Port::A, 4, true);
            pic.setInputLevel(Port::A, 4, false);
        }
        QCOMPARE(int(pic.readRegister(TMR0)), 0x00);
        QVERIFY(pic.readRegister(INTCON) & 0x04);
        pic.writeRegister(OPTION, 0x30); // falling edge, 1:2
        for (int i = 0; i < 4; ++i) {
            pic.setInputLevel(Port::A, 4, true);
            pic.setInputLevel(Port::A, 4, false);
        }
        QCOMPARE(int(pic.readRegister(TMR0)), 0x02);
        pic.run(1000); // the instruction clock does not count
        QCOMPARE(int(pic.readRegister(TMR0)), 0x02);
    }

    void saveAndLoadStateRoundTrip() {
        using namespace op;
        Pic16F87x pic;
        load(pic, {bsf(STATUS, RP0), clrf(0x01), bcf(STATUS, RP0), call(5), gotoK(4), movlw(0x21),
                   movwf(0x40), movwf(TMR0), sleepOp});
        pic.setInputLevel(Port::C, 2, true);
        pic.run(12);
        QVERIFY(pic.sleeping());
        const QByteArray state = pic.saveState();
        Pic16F87x other;
        QVERIFY(other.loadState(state));
        QCOMPARE(other.saveState(), state);
        QCOMPARE(int(other.pc()), int(pic.pc()));
        QCOMPARE(int(other.w()), 0x21);
        QVERIFY(other.sleeping());
        QVERIFY(other.inputLevel(Port::C, 2));
        for (int a = 0; a < 512; ++a)
            QCOMPARE(other.readRegister(a), pic.readRegister(a));
        // Both go on alike: a falling edge on RB0/INT wakes them.
        for (Pic16F87x* p : {&pic, &other}) {
            p->writeRegister(INTCON, 0x10);
            p->setInputLevel(Port::B, 0, true);
            p->setInputLevel(Port::B, 0, false);
        }
        pic.run(1000);
        other.run(1000);
        QVERIFY(!pic.sleeping());
        QCOMPARE(other.saveState(), pic.saveState());
    }

    void damagedStateRefused_data() {
        QTest::addColumn<int>("offset"); // byte flipped; -1: cut short; -2: wrong magic
        QTest::newRow("body byte") << 40;
        QTest::newRow("digest byte") << -3;
        QTest::newRow("cut short") << -1;
        QTest::newRow("version") << 8;
        QTest::newRow("magic") << 0;
    }

    void damagedStateRefused() {
        QFETCH(int, offset);
        Pic16F87x pic;
        pic.writeRegister(0x20, 0x77);
        QByteArray state = pic.saveState();
        if (offset == -1)
            state.chop(1);
        else if (offset == -3)
            state[state.size() - 1] = char(state.at(state.size() - 1) ^ 1);
        else
            state[offset] = char(state.at(offset) ^ 0x40);
        Pic16F87x other;
        other.writeRegister(0x20, 0x11);
        const QByteArray before = other.saveState();
        QVERIFY(!other.loadState(state));
        QCOMPARE(other.saveState(), before);
        QVERIFY(!other.loadState(QByteArray()));
    }
};

QTEST_GUILESS_MAIN(TstPic16F87x)
#include "tst_pic16f87x.moc"

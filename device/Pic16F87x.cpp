#include "device/Pic16F87x.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"
#include "device/Registers.h"

#include <algorithm>
#include <memory>

namespace vireo::sim {

using namespace reg;

namespace {

// The oscillator start-up timer after a wake-up from SLEEP: 1024 Tosc, in instruction cycles,
// for a crystal or resonator (LP, XT, HS); the RC oscillator (FOSC1:FOSC0 = 11) needs none.
constexpr std::uint64_t oscillatorStartCycles(std::uint16_t configWord) {
    return (configWord & 0x0003) == 0x0003 ? 0 : 1024 / 4;
}

// A map entry: the canonical address, with kSpecial when a plain byte will not do. Reads and
// writes have a map each, so that a plain access indexes the register file with the entry
// as it is.
constexpr std::uint16_t kSpecial = 0x8000;
constexpr std::uint16_t kCanonical = 0x01FF;

// The special function registers of the 16F877 at their canonical address: the bits that read
// and that a write changes, whether an access needs more than a plain byte (special), the
// power-on value, and which bits a reset of the running device keeps ('u' in the data sheet's
// table of initialization conditions). A value shown there as 'x' (unknown) starts as 0.
struct SfrInfo {
    unsigned address;
    std::uint8_t readMask;
    std::uint8_t writeMask;
    bool special;
    std::uint8_t powerOn;
    std::uint8_t resetKeeps;
};

constexpr SfrInfo kSfrs[] = {
    {INDF, 0x00, 0x00, true, 0x00, 0x00},
    {TMR0, 0xFF, 0xFF, true, 0x00, 0xFF},
    {PCL, 0xFF, 0xFF, true, 0x00, 0x00},
    {STATUS, 0xFF, 0xE7, true, 0x18, 0x1F}, // TO and PD are read only
    {FSR, 0xFF, 0xFF, false, 0x00, 0xFF},
    {0x005, 0x3F, 0x3F, true, 0x00, 0x00}, // PORTA..PORTE: the latches live outside
    {0x006, 0xFF, 0xFF, true, 0x00, 0x00},
    {0x007, 0xFF, 0xFF, true, 0x00, 0x00},
    {0x008, 0xFF, 0xFF, true, 0x00, 0x00},
    {0x009, 0x07, 0x07, true, 0x00, 0x00},
    {PCLATH, 0x1F, 0x1F, true, 0x00, 0x00},
    {INTCON, 0xFF, 0xFF, true, 0x00, 0x01},
    {PIR1, 0xFF, 0xCF, true, 0x00, 0x00}, // RCIF, TXIF follow the USART
    {PIR2, 0x19, 0x19, true, 0x00, 0x00},
    {0x00E, 0xFF, 0xFF, false, 0x00, 0xFF}, // TMR1L
    {0x00F, 0xFF, 0xFF, false, 0x00, 0xFF}, // TMR1H
    {0x010, 0x3F, 0x3F, true, 0x00, 0x00},  // T1CON
    {0x011, 0xFF, 0xFF, false, 0x00, 0x00}, // TMR2
    {0x012, 0x7F, 0x7F, true, 0x00, 0x00},  // T2CON
    {0x013, 0xFF, 0xFF, false, 0x00, 0xFF}, // SSPBUF
    {0x014, 0xFF, 0xFF, false, 0x00, 0x00}, // SSPCON
    {0x015, 0xFF, 0xFF, false, 0x00, 0xFF}, // CCPR1L
    {0x016, 0xFF, 0xFF, false, 0x00, 0xFF}, // CCPR1H
    {0x017, 0x3F, 0x3F, true, 0x00, 0x00},  // CCP1CON
    {0x018, 0xFF, 0xF8, true, 0x00, 0x01},  // RCSTA: FERR, OERR, RX9D from the receiver
    {0x019, 0xFF, 0xFF, false, 0x00, 0x00}, // TXREG
    {0x01A, 0xFF, 0x00, true, 0x00, 0x00},  // RCREG: the receiver writes it
    {0x01B, 0xFF, 0xFF, false, 0x00, 0xFF}, // CCPR2L
    {0x01C, 0xFF, 0xFF, false, 0x00, 0xFF}, // CCPR2H
    {0x01D, 0x3F, 0x3F, true, 0x00, 0x00},  // CCP2CON
    {0x01E, 0xFF, 0xFF, false, 0x00, 0xFF}, // ADRESH
    {0x01F, 0xFD, 0xFD, true, 0x00, 0x00},  // ADCON0
    {OPTION_REG, 0xFF, 0xFF, true, 0xFF, 0x00},
    {TRISA, 0x3F, 0x3F, true, 0x3F, 0x00},
    {0x086, 0xFF, 0xFF, true, 0xFF, 0x00},
    {0x087, 0xFF, 0xFF, true, 0xFF, 0x00},
    {0x088, 0xFF, 0xFF, true, 0xFF, 0x00},
    {TRISE, 0xF7, 0x37, true, 0x07, 0x00}, // IBF, OBF from the parallel slave port
    {PIE1, 0xFF, 0xFF, true, 0x00, 0x00},
    {PIE2, 0x19, 0x19, true, 0x00, 0x00},
    {0x08E, 0x03, 0x03, true, 0x00, 0x03},  // PCON
    {0x091, 0xFF, 0xFF, false, 0x00, 0x00}, // SSPCON2
    {0x092, 0xFF, 0xFF, false, 0xFF, 0x00}, // PR2
    {0x093, 0xFF, 0xFF, false, 0x00, 0x00}, // SSPADD
    {0x094, 0xFF, 0xC0, true, 0x00, 0x00},  // SSPSTAT: only SMP, CKE writable
    {0x098, 0xF7, 0xF5, true, 0x02, 0x00},  // TXSTA: TRMT from the transmitter
    {0x099, 0xFF, 0xFF, false, 0x00, 0x00}, // SPBRG
    {0x09E, 0xFF, 0xFF, false, 0x00, 0xFF}, // ADRESL
    {ADCON1, 0x8F, 0x8F, true, 0x00, 0x00},
    {EEDATA, 0xFF, 0xFF, false, 0x00, 0xFF},
    {EEADR, 0xFF, 0xFF, false, 0x00, 0xFF},
    {EEDATH, 0x3F, 0x3F, true, 0x00, 0xFF},
    {EEADRH, 0x1F, 0x1F, true, 0x00, 0xFF},
    {EECON1, 0x8F, 0x8D, true, 0x00, 0x88}, // WR is set only through the unlock sequence
    {EECON2, 0x00, 0x00, true, 0x00, 0x00}, // not a physical register
};

// A general purpose register of the part: 368 bytes (0x20-0x7F less the shared 0x70-0x7F in
// banks 0 and 1, 0x110-0x17F and 0x190-0x1FF above) or 192 (0x20-0x7F and 0xA0-0xFF, which
// banks 2 and 3 reach again from 0x120 and 0x1A0; 0x110-0x11F and 0x190-0x19F are not there).
constexpr bool isGpr(unsigned address, const PicPart& part) {
    const unsigned bank = address >> 7, offset = address & 0x7F;
    if (part.ramBytes < 368) return offset >= 0x20;
    if (offset >= 0x70) return true;
    return bank <= 1 ? offset >= 0x20 : offset >= 0x10;
}

// Registers the part does not have: the 28-pin parts lack PORTD, PORTE and their TRIS.
constexpr bool hasSfr(unsigned address, const PicPart& part) {
    if (part.pins == 40) return true;
    return address != PORTD && address != PORTE && address != TRISD && address != TRISE;
}

// The A parts' own registers: the comparators and their voltage reference; CMIF and CMIE join
// PIR2 and PIE2, ADCS2 ADCON1.
constexpr SfrInfo kAPartSfrs[] = {
    {0x09C, 0xFF, 0x3F, true, 0x07, 0x00}, // CMCON: C1OUT, C2OUT from the comparators
    {0x09D, 0xEF, 0xEF, true, 0x00, 0x00}, // CVRCON
    {PIR2, 0x59, 0x59, true, 0x00, 0x00},   {PIE2, 0x59, 0x59, true, 0x00, 0x00},
    {ADCON1, 0xCF, 0xCF, true, 0x00, 0x00}, // ADCS2 halves the A/D clock
};

} // namespace

// By file address, for reads and for writes: the canonical address, with kSpecial where the
// table alone says so (no peripheral, watch or mark counted); by canonical address, the masks
// and reset values. One per part.
struct Pic16F87x::Tables {
    std::array<std::uint16_t, 512> readMap{};
    std::array<std::uint16_t, 512> writeMap{};
    std::array<std::uint8_t, 512> readMask{};
    std::array<std::uint8_t, 512> writeMask{};
    std::array<std::uint8_t, 512> powerOn{};
    std::array<std::uint8_t, 512> resetKeeps{};
    std::array<bool, 512> implemented{};
};

namespace {

constexpr Pic16F87x::Tables buildTables(const PicPart& part) {
    Pic16F87x::Tables t{};
    std::array<bool, 512> special{};
    for (unsigned a = 0; a < 512; ++a) {
        if (isGpr(a, part)) {
            t.readMask[a] = t.writeMask[a] = t.resetKeeps[a] = 0xFF;
            t.implemented[a] = true;
        } else {
            special[a] = true; // unimplemented unless listed
        }
    }
    const auto add = [&](const SfrInfo& s) {
        if (!hasSfr(s.address, part)) return;
        t.readMask[s.address] = s.readMask;
        t.writeMask[s.address] = s.writeMask;
        t.powerOn[s.address] = s.powerOn;
        t.resetKeeps[s.address] = s.resetKeeps;
        special[s.address] = s.special;
        t.implemented[s.address] = true;
    };
    for (const SfrInfo& s : kSfrs)
        add(s);
    if (part.aPart)
        for (const SfrInfo& s : kAPartSfrs)
            add(s);
    const bool small = part.ramBytes < 368;
    for (unsigned a = 0; a < 512; ++a) {
        const unsigned bank = a >> 7, offset = a & 0x7F;
        unsigned canonical = a;
        if (small && bank >= 2 && offset >= 0x20)
            canonical = ((bank & 1) << 7) | offset; // banks 2 and 3 reach banks 0 and 1
        else if (!small && offset >= 0x70)
            canonical = offset; // shared by all four banks
        else if (offset == 0x00 || offset == 0x02 || offset == 0x03 || offset == 0x04 ||
                 offset == 0x0A || offset == 0x0B)
            canonical = offset; // in every bank
        else if (bank >= 2 && (offset == 0x01 || offset == 0x06))
            canonical = ((bank & 1) << 7) | offset; // TMR0/PORTB, OPTION_REG/TRISB
        // A special register whose every bit reads as stored (STATUS, INTCON, PIR1, PIE1)
        // reads as a plain byte; INDF and PCL never do.
        const bool readSpecial = special[canonical] && (canonical == INDF || canonical == PCL ||
                                                        t.readMask[canonical] != 0xFF);
        t.readMap[a] = std::uint16_t(canonical | (readSpecial ? kSpecial : 0));
        t.writeMap[a] = std::uint16_t(canonical | (special[canonical] ? kSpecial : 0));
    }
    return t;
}

const Pic16F87x::Tables& tablesOf(PicModel model) {
    static const auto all = [] {
        auto tables = std::make_unique<std::array<Pic16F87x::Tables, 8>>();
        for (std::size_t i = 0; i < tables->size(); ++i)
            (*tables)[i] = buildTables(picParts()[i]);
        return tables;
    }();
    return (*all)[std::size_t(model)];
}

// The operations, each with its destination folded in so that execution needs no test of d.
// BREAK stands at a marked address: the word's own operation is decoded again when it runs.
// clang-format off
#define VIREO_KINDS(X)                                                                             \
    X(NOP) X(MOVWF) X(CLRW) X(CLRF)                                                                \
    X(SUBWF_W) X(SUBWF_F) X(DECF_W) X(DECF_F) X(IORWF_W) X(IORWF_F) X(ANDWF_W) X(ANDWF_F)          \
    X(XORWF_W) X(XORWF_F) X(ADDWF_W) X(ADDWF_F) X(MOVF_W) X(MOVF_F) X(COMF_W) X(COMF_F)            \
    X(INCF_W) X(INCF_F) X(DECFSZ_W) X(DECFSZ_F) X(RRF_W) X(RRF_F) X(RLF_W) X(RLF_F)                \
    X(SWAPF_W) X(SWAPF_F) X(INCFSZ_W) X(INCFSZ_F)                                                  \
    X(BCF) X(BSF) X(BTFSC) X(BTFSS)                                                                \
    X(CALL) X(GOTO) X(MOVLW) X(RETLW) X(IORLW) X(ANDLW) X(XORLW) X(SUBLW) X(ADDLW)                 \
    X(RETURN) X(RETFIE) X(SLEEP) X(CLRWDT) X(OPTION) X(TRIS) X(BREAK)
// clang-format on
enum Kind : std::uint8_t {
#define VIREO_KIND(kind) K_##kind,
    VIREO_KINDS(VIREO_KIND)
#undef VIREO_KIND
};

// The state's magic and version (the frame is EscritorEstado's). Version 2: the peripherals'
// states follow the core's, each in its own record; version 3 adds the USART and the MSSP.
constexpr char kStateMagic[] = "VIREOPIC";
constexpr std::uint8_t kStateVersion = 3;

} // namespace

// ---------------------------------------------------------------------------------------------
// Decoding. The codes the instruction table leaves out, and what they do here:
//
//   code                      here        why
//   0x0000 0x0020 0x0040 0x0060  NOP      the table's own NOP encoding, 00 0000 0xx0 0000
//   0x0100-0x017F             CLRW        the table gives CLRW as 00 0001 0xxx xxxx: the low
//                                         seven bits are not decoded (gpasm emits 0x0103)
//   0x3000-0x33FF, 0x3400-0x37FF, 0x3C00-0x3DFF, 0x3E00-0x3FFF
//                             MOVLW, RETLW, SUBLW, ADDLW by their don't-care bits, likewise
//   0x0062                    OPTION      the 14-bit core still decodes the baseline OPTION
//                                         (W to OPTION_REG); Microchip's mid-range reference
//                                         manual lists it "for code compatibility"
//   0x0065 0x0066 0x0067      TRIS 5/6/7  the same for TRIS PORTA/PORTB/PORTC (W to TRISx)
//   0x0001-0x0007, 0x000A-0x001F, 0x0021-0x003F, 0x0041-0x005F, 0x0061, 0x0068-0x007F,
//   0x3B00-0x3BFF             NOP         the control group's unused codes: no operation is
//                                         documented for them and none touches a register or
//                                         the stack, so they take one cycle and change nothing
//                                         but PC
//                                         (0x3Bxx is the one unused code of the literal
//                                         group, between XORLW and SUBLW)
// gpsim agrees except for CLRW: it accepts only 0x0103 and treats 0x0100-0x017F's other codes
// as invalid instructions, like the unused ones.
Pic16F87x::Op Pic16F87x::decode(std::uint16_t word) {
    word &= 0x3FFF;
    const auto f = std::uint8_t(word & 0x7F);
    const bool d = word & 0x80;
    switch (word >> 12) {
    case 0: {
        const unsigned group = (word >> 8) & 0xF;
        if (group == 0) {
            if (d) return {K_MOVWF, f, 0};
            switch (word) {
            case 0x0008:
                return {K_RETURN, 0, 0};
            case 0x0009:
                return {K_RETFIE, 0, 0};
            case 0x0062:
                return {K_OPTION, 0, 0};
            case 0x0063:
                return {K_SLEEP, 0, 0};
            case 0x0064:
                return {K_CLRWDT, 0, 0};
            case 0x0065:
            case 0x0066:
            case 0x0067:
                return {K_TRIS, 0, std::uint16_t(word & 7)};
            default:
                return {K_NOP, 0, 0};
            }
        }
        if (group == 1) return d ? Op{K_CLRF, f, 0} : Op{K_CLRW, 0, 0};
        static constexpr Kind byGroup[16] = {
            K_NOP,    K_NOP,    K_SUBWF_W, K_DECF_W,   K_IORWF_W, K_ANDWF_W, K_XORWF_W, K_ADDWF_W,
            K_MOVF_W, K_COMF_W, K_INCF_W,  K_DECFSZ_W, K_RRF_W,   K_RLF_W,   K_SWAPF_W, K_INCFSZ_W};
        return {std::uint8_t(byGroup[group] + (d ? 1 : 0)), f, 0};
    }
    case 1: {
        static constexpr Kind bitOps[4] = {K_BCF, K_BSF, K_BTFSC, K_BTFSS};
        return {bitOps[(word >> 10) & 3], f, std::uint16_t(1u << ((word >> 7) & 7))};
    }
    case 2:
        return {(word & 0x0800) ? K_GOTO : K_CALL, 0, std::uint16_t(word & 0x7FF)};
    default: {
        const auto k = std::uint16_t(word & 0xFF);
        switch ((word >> 8) & 0xF) {
        case 0x0:
        case 0x1:
        case 0x2:
        case 0x3:
            return {K_MOVLW, 0, k};
        case 0x4:
        case 0x5:
        case 0x6:
        case 0x7:
            return {K_RETLW, 0, k};
        case 0x8:
            return {K_IORLW, 0, k};
        case 0x9:
            return {K_ANDLW, 0, k};
        case 0xA:
            return {K_XORLW, 0, k};
        case 0xB:
            return {K_NOP, 0, 0}; // 11 1011 kkkk kkkk: not in the table
        case 0xC:
        case 0xD:
            return {K_SUBLW, 0, k};
        default:
            return {K_ADDLW, 0, k};
        }
    }
    }
}

// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------

Pic16F87x::Pic16F87x(std::uint32_t clockHz) : Pic16F87x(PicModel::F877, clockHz) {}

Pic16F87x::Pic16F87x(PicModel model, std::uint32_t clockHz)
    : DeviceCore(picPart(model), tablesOf(model).implemented, clockHz ? clockHz : kDefaultClockHz,
                 kBoardConfigWord),
      tables_(tablesOf(model)), pcMask_(std::uint16_t(part_.programWords - 1)),
      readMap_(tables_.readMap), writeMap_(tables_.writeMap), ports_(*this, pinBus_),
      timer0_(*this, ports_), eeprom_(*this), timer1_(*this, ports_), timer2_(*this),
      ccp1_(*this, ports_, timer1_, timer2_, Ccp::kCcp1),
      ccp2_(*this, ports_, timer1_, timer2_, Ccp::kCcp2), watchdog_(*this), adc_(*this, ports_),
      usart_(*this, ports_), mssp_(*this, ports_, timer2_) {
    // CCP2's special event trigger starts a conversion.
    ccp2_.setSpecialEventHook([this](std::uint64_t cycle) { adc_.trigger(cycle); });
    if (part_.aPart) comparators_ = std::make_unique<Comparators>(*this, ports_, pinBus_);
    program_.fill(0x3FFF);
    ops_.fill(decode(0x3FFF));
    powerOnReset();
}

void Pic16F87x::setClockHz(std::uint32_t hz) {
    if (hz) clockHz_ = hz;
}

// ---------------------------------------------------------------------------------------------
// The peripherals' side

void Pic16F87x::markSpecial(unsigned c) {
    const std::uint8_t marks = marks_[c];
    for (unsigned a = 0; a < unsigned(kRegisterFileSize); ++a) {
        if ((readMap_[a] & kCanonical) != c) continue;
        // An owner stands in for the table: its claim says whether reads need it.
        const bool readSpecial =
            (owner_[c] ? !readsStored_[c] : (tables_.readMap[a] & kSpecial)) || (marks & kMarkRead);
        const bool writeSpecial = (tables_.writeMap[a] & kSpecial) || owner_[c] || watched_[c] ||
                                  (marks & (kMarkStop | kMarkWrite));
        readMap_[a] = std::uint16_t(c | (readSpecial ? kSpecial : 0));
        writeMap_[a] = std::uint16_t(c | (writeSpecial ? kSpecial : 0));
    }
}

void Pic16F87x::skipInstructions(int count) {
    pc_ = std::uint16_t((pc_ + count) & pcMask_);
    cycles_ += std::uint64_t(count);
}

// ---------------------------------------------------------------------------------------------
// Resets

void Pic16F87x::resetRegisters(bool powerOn) {
    for (unsigned a = 0; a < 512; ++a) {
        if (powerOn)
            file_[a] = tables_.powerOn[a];
        else
            file_[a] = std::uint8_t((file_[a] & tables_.resetKeeps[a]) |
                                    (tables_.powerOn[a] & ~tables_.resetKeeps[a]));
    }
    pc_ = 0;
    sp_ = 0;
    callDepth_ = 0;
    sleeping_ = false;
    halted_ = false;
    wakeAt_ = kNever;
    irqSample_ = kNever;
    flagSetAt_ = kNever;
    if (powerOn) {
        w_ = 0;
        stack_.fill(0);
        cycles_ = 0;
    }
    requestService();
    for (Peripheral* p : peripherals_)
        p->reset(powerOn);
}

void Pic16F87x::powerOnReset() {
    resetRegisters(true);
    // PWRTE clear: the power-up timer holds the device in reset for 72 ms (nominal).
    if (!(configWord_ & 0x0008)) halt(std::uint64_t(clockHz_) * 72 / 4000);
}

void Pic16F87x::halt(std::uint64_t until) {
    sleeping_ = true;
    halted_ = true;
    wakeAt_ = until;
    requestService();
}

void Pic16F87x::setConfigWord(std::uint16_t word) {
    configWord_ = word & 0x3FFF;
    watchdog_.clear();
}

void Pic16F87x::watchdogTimeOut() {
    if (halted_) {
        watchdog_.clear(); // it counts from the end of the power-up time
        return;
    }
    if (sleeping_) {
        // A wake-up: TO and PD clear, the instruction after SLEEP next, once the oscillator
        // has started again.
        file_[STATUS] &= std::uint8_t(~(kTO | kPD));
        if (wakeAt_ == kNever) wakeAt_ = cycles_ + oscillatorStartCycles(configWord_);
        watchdog_.clear(); // it overflowed: it counts again from 0
        requestService();
        return;
    }
    if (monitor_ && monitor_->watchdogReset(pc())) stopRun(StopReason::Monitor);
    resetRegisters(false);
    file_[STATUS] = std::uint8_t((file_[STATUS] & ~(kTO | kPD)) | kPD); // 0000 1uuu
}

void Pic16F87x::reset() {
    resetRegisters(false);
}

// Beyond a 4K part's memory there is nothing to read or write from outside (a programmer's
// view); only the running program's addresses wrap.
std::uint16_t Pic16F87x::programWord(int address) const {
    const unsigned a = unsigned(address) & (kProgramWords - 1);
    return a <= pcMask_ ? program_[a] : 0x3FFF;
}

void Pic16F87x::setProgramWord(int address, std::uint16_t word) {
    const unsigned a = unsigned(address) & (kProgramWords - 1);
    if (a > pcMask_) return;
    program_[a] = word & 0x3FFF;
    ops_[a] = breakpoints_[a] ? Op{K_BREAK, 0, 0} : decode(word);
    // On a 4K part the upper half of ops_ repeats the lower one: the loop may leave PC's top
    // bit set and still runs the part's own memory.
    if (pcMask_ < kProgramWords - 1) ops_[a + pcMask_ + 1] = ops_[a];
}

std::uint8_t Pic16F87x::eeprom(int address) const {
    return eeprom_.byte(address);
}
void Pic16F87x::setEeprom(int address, std::uint8_t value) {
    eeprom_.setByte(address, value);
}

bool Pic16F87x::takeEepromWritten() {
    return eeprom_.takeWritten();
}

std::uint8_t Pic16F87x::w() const {
    return w_;
}
void Pic16F87x::setW(std::uint8_t value) {
    w_ = value;
}
std::uint16_t Pic16F87x::pc() const {
    return pc_ & pcMask_;
}
void Pic16F87x::setPc(std::uint16_t address) {
    pc_ = address & pcMask_;
}
bool Pic16F87x::sleeping() const {
    return sleeping_ && !halted_;
}

// ---------------------------------------------------------------------------------------------
// Register file. The core answers for INDF, PCL, STATUS, INTCON and the interrupt flag and
// enable registers; a register a peripheral claimed goes to it; the rest are plain bytes,
// with the bits the table lets a write change.

[[gnu::always_inline]] inline unsigned Pic16F87x::indirectAddress() const {
    return unsigned((file_[STATUS] & kIRP) << 1) | file_[FSR];
}

[[gnu::always_inline]] inline std::uint8_t Pic16F87x::readFile(unsigned address, Burst& b) {
    const std::uint16_t entry = readMap_[address];
    if (entry & kSpecial) [[unlikely]] {
        leave(b);
        const std::uint8_t value = readSpecial(entry & kCanonical);
        b = burst();
        return value;
    }
    return file_[entry];
}

[[gnu::always_inline]] inline void Pic16F87x::writeFile(unsigned address, std::uint8_t value,
                                                        Burst& b, std::uint8_t statusKeeps) {
    const std::uint16_t entry = writeMap_[address];
    if (entry & kSpecial) [[unlikely]] {
        leave(b);
        writeSpecial(entry & kCanonical, value, statusKeeps);
        b = burst();
    } else {
        file_[entry] = value;
    }
}

std::uint8_t Pic16F87x::peek(unsigned c) const {
    if (c == INDF) return 0;
    if (c == PCL) return std::uint8_t(pc_);
    if (const Peripheral* owner = owner_[c]) return owner->peek(c);
    return file_[c] & tables_.readMask[c];
}

std::uint8_t Pic16F87x::readSpecial(unsigned c) {
    if (c == INDF) {
        const std::uint16_t entry = readMap_[indirectAddress()];
        if (!(entry & kSpecial)) return file_[entry];
        if ((entry & kCanonical) == INDF) return 0;
        return readSpecial(entry & kCanonical);
    }
    if ((marks_[c] & kMarkRead) && monitor_ && executing_) [[unlikely]] {
        if (monitor_->registerRead(c)) stopRun(StopReason::Monitor);
    }
    if (readsStored_[c]) return file_[c];
    if (Peripheral* owner = owner_[c]) return owner->read(c);
    return peek(c);
}

void Pic16F87x::storeWritable(unsigned canonical, std::uint8_t value) {
    const std::uint8_t mask = tables_.writeMask[canonical];
    file_[canonical] = std::uint8_t((file_[canonical] & ~mask) | (value & mask));
}

void Pic16F87x::notifyWatchers(unsigned c, bool fromProgram) {
    for (const auto& [address, watcher] : watchers_)
        if (address == c) watcher->watched(c, fromProgram);
}

void Pic16F87x::writeSpecial(unsigned c, std::uint8_t value, std::uint8_t statusKeeps) {
    if ((marks_[c] & kMarkWrite) && monitor_ && executing_) [[unlikely]] {
        if (monitor_->registerWritten(c, value)) stopRun(StopReason::Monitor);
    }
    switch (c) {
    case INDF: {
        const std::uint16_t entry = writeMap_[indirectAddress()];
        if (!(entry & kSpecial))
            file_[entry] = value;
        else if ((entry & kCanonical) != INDF)
            writeSpecial(entry & kCanonical, value, statusKeeps);
        return;
    }
    case PCL:
        // A computed GOTO: PCLATH<4:0> above the written byte, and a second cycle.
        pc_ = std::uint16_t((((file_[PCLATH] & 0x1F) << 8) | value) & pcMask_);
        ++cycles_;
        break;
    case STATUS:
        file_[STATUS] = std::uint8_t((file_[STATUS] & statusKeeps) | (value & ~statusKeeps));
        break;
    case INTCON:
        file_[INTCON] = value;
        requestService();
        break;
    case PIR1:
    case PIR2:
    case PIE1:
    case PIE2:
        storeWritable(c, value);
        requestService();
        break;
    default:
        if (Peripheral* owner = owner_[c])
            owner->write(c, value);
        else
            storeWritable(c, value);
        break;
    }
    if (watched_[c]) notifyWatchers(c, true);
    if ((marks_[c] & kMarkStop) && executing_) {
        stopRegister_ = int(c);
        stopRun(StopReason::DataBreakpoint);
    }
}

std::uint8_t Pic16F87x::readRegister(int address) const {
    const std::uint16_t entry = readMap_[unsigned(address) & 0x1FF];
    const unsigned c = entry & kCanonical;
    if (!(entry & kSpecial) || readsStored_[c]) return file_[c];
    return peek(c);
}

void Pic16F87x::writeRegister(int address, std::uint8_t value) {
    const std::uint16_t entry = writeMap_[unsigned(address) & 0x1FF];
    const unsigned c = entry & kCanonical;
    if (!(entry & kSpecial)) {
        file_[c] = value;
        return;
    }
    if (c == INDF || c == PCL) return;
    if (Peripheral* owner = owner_[c]) {
        owner->poke(c, value);
        if (watched_[c]) notifyWatchers(c, false);
        return;
    }
    const bool wasExecuting = executing_;
    executing_ = false;
    writeSpecial(c, value);
    executing_ = wasExecuting;
}

// ---------------------------------------------------------------------------------------------
// The pins

void Pic16F87x::setInputLevel(Port port, int bit, bool level) {
    pinBus_.setLevel({port, bit}, level);
}

bool Pic16F87x::inputLevel(Port port, int bit) const {
    return pinBus_.fixedLevel({port, bit});
}

std::uint8_t Pic16F87x::latch(Port port) const {
    const auto p = std::size_t(port);
    return p < kPortPins.size() ? ports_.latch(int(p)) : 0;
}

std::uint8_t Pic16F87x::tris(Port port) const {
    const auto p = std::size_t(port);
    return p < kPortPins.size() ? ports_.tris(int(p)) : 0;
}

bool Pic16F87x::pinLevel(Port port, int bit) const {
    return ports_.pinLevel({port, bit});
}

// ---------------------------------------------------------------------------------------------
// Breakpoints

void Pic16F87x::setBreakpoint(int address, bool on) {
    const unsigned a = unsigned(address) & (kProgramWords - 1);
    if (a > pcMask_) return;
    breakpoints_[a] = on;
    ops_[a] = on ? Op{K_BREAK, 0, 0} : decode(program_[a]);
    if (pcMask_ < kProgramWords - 1) ops_[a + pcMask_ + 1] = ops_[a];
}

bool Pic16F87x::breakpoint(int address) const {
    return breakpoints_[unsigned(address) & (kProgramWords - 1)];
}

void Pic16F87x::mark(int fileAddress, std::uint8_t bit, bool on) {
    const unsigned c = readMap_[unsigned(fileAddress) & 0x1FF] & kCanonical;
    marks_[c] = std::uint8_t(on ? marks_[c] | bit : marks_[c] & ~bit);
    markSpecial(c);
}

void Pic16F87x::setDataBreakpoint(int fileAddress, bool on) {
    mark(fileAddress, kMarkStop, on);
}

bool Pic16F87x::dataBreakpoint(int fileAddress) const {
    return marks_[readMap_[unsigned(fileAddress) & 0x1FF] & kCanonical] & kMarkStop;
}

void Pic16F87x::setReadWatch(int fileAddress, bool on) {
    mark(fileAddress, kMarkRead, on);
}

void Pic16F87x::setWriteWatch(int fileAddress, bool on) {
    mark(fileAddress, kMarkWrite, on);
}

void Pic16F87x::clearBreakpoints() {
    for (int a = 0; a < kProgramWords; ++a)
        if (breakpoints_[std::size_t(a)]) setBreakpoint(a, false);
    for (unsigned c = 0; c < unsigned(kRegisterFileSize); ++c)
        if (marks_[c]) mark(int(c), kMarkStop | kMarkWrite | kMarkRead, false);
}

void Pic16F87x::attachMonitor(CoreMonitor* monitor, ExecutionHistory* trace) {
    monitor_ = monitor;
    trace_ = trace;
    monitored_ = monitor || trace;
}

void Pic16F87x::setCallDepth(int depth) {
    callDepth_ = std::clamp(depth, 0, kStackDepth);
}

std::uint16_t Pic16F87x::returnAddress(int level) const {
    return stack_[std::size_t((sp_ - 1 - level) & (kStackDepth - 1))] & pcMask_;
}

// The return addresses a debugger follows: at most the stack's eight, as on the device.
void Pic16F87x::pushed(std::uint16_t address) {
    if (callDepth_ < kStackDepth)
        ++callDepth_;
    else if (monitor_ && monitor_->stackOverflow(address))
        stopRun(StopReason::Monitor);
}

void Pic16F87x::popped(std::uint16_t address) {
    if (callDepth_ > 0)
        --callDepth_;
    else if (monitor_ && monitor_->stackUnderflow(address))
        stopRun(StopReason::Monitor);
}

void Pic16F87x::stopRun(StopReason reason) {
    // A data breakpoint in the same instruction is the reason given: the monitor keeps its own.
    if (!(stopped_ && reason == StopReason::Monitor)) stopReason_ = reason;
    stopped_ = true;
    limit_ = 0;
}

// At a marked address: true when run() stops here; false when the instruction runs (the one
// a run or step starts from).
bool Pic16F87x::breakHere() {
    if (pc_ == resumeAt_) {
        resumeAt_ = -1;
        return false;
    }
    stopRun(StopReason::Breakpoint);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Interrupts, sleep and timed events

bool Pic16F87x::interruptRequested() const {
    const std::uint8_t intcon = file_[INTCON];
    if (intcon & (intcon << 3) & 0x38) return true; // T0IE/T0IF, INTE/INTF, RBIE/RBIF
    if (!(intcon & kPEIE)) return false;
    return (file_[PIR1] & file_[PIE1]) || (file_[PIR2] & file_[PIE2]);
}

void Pic16F87x::vectorInterrupt(std::uint64_t dummyCycles) {
    stack_[sp_] = pc_;
    sp_ = (sp_ + 1) & (kStackDepth - 1);
    file_[INTCON] &= std::uint8_t(~kGIE);
    if (monitored_) [[unlikely]] {
        pushed(pc());
        if (monitor_) monitor_->interrupted();
    }
    pc_ = 0x0004;
    resumeAt_ = -1;
    cycles_ += dummyCycles;
}

void Pic16F87x::enterSleep() {
    sleeping_ = true;
    for (Peripheral* p : peripherals_)
        p->sleepChanged(true);
    requestService();
}

void Pic16F87x::wake() {
    sleeping_ = false;
    wakeAt_ = kNever;
    if (halted_) {
        halted_ = false;
        return;
    }
    for (Peripheral* p : peripherals_)
        p->sleepChanged(false);
}

// Timed events that are due take effect, earliest first.
void Pic16F87x::settleEvents() {
    while (earliest_ <= cycles_) {
        // The first of the earliest, and the earliest of the others: one pass, as events
        // fall due every few hundred cycles.
        std::size_t first = 0;
        std::uint64_t at = dues_[0];
        std::uint64_t next = kNever;
        for (std::size_t i = 1; i < dues_.size(); ++i) {
            const std::uint64_t due = dues_[i];
            if (due < at) {
                next = at;
                at = due;
                first = i;
            } else {
                next = std::min(next, due);
            }
        }
        dues_[first] = kNever;
        earliest_ = next;
        eventCycle_ = at;
        events_[first].owner->event(events_[first].tag, at);
        eventCycle_ = kNever;
        requestService();
    }
}

// Runs at an instruction boundary when a timed event is due or something that decides on an
// interrupt changed. Returns true when it used the boundary (an interrupt, or time asleep);
// the interrupt decision is left to the next boundary.
bool Pic16F87x::serviceEvents(std::uint64_t end) {
    settleEvents();
    nextEvent_ = earliest_;

    if (sleeping_) {
        // An enabled interrupt flag wakes the device (whatever GIE says) once its oscillator
        // has started again (1024 Tosc with a crystal). Then the instruction after
        // SLEEP runs, and only after it the interrupt is taken (with GIE set).
        if (wakeAt_ == kNever && interruptRequested())
            wakeAt_ = cycles_ + oscillatorStartCycles(configWord_);
        if (cycles_ >= wakeAt_) {
            wake();
            irqSample_ = cycles_;
            nextEvent_ = cycles_;
            return false;
        }
        // Nothing but a timed event (or a pin, from outside) can wake the device.
        cycles_ = std::max(cycles_ + 1, std::min({end, nextEvent_, wakeAt_}));
        requestService(); // asleep, every boundary is looked at
        return true;
    }
    // The interrupt logic samples the flags at the start of each cycle; from the cycle that
    // sees a request, the first instruction of the handler runs three cycles later (the data
    // sheet's INT timing: the instruction under way completes, then dummy cycles, the same
    // latency after a one- or a two-cycle instruction). Whatever that instruction does to GIE
    // or the flags is looked at again before the vector.
    const std::uint64_t flagged = flagSetAt_;
    flagSetAt_ = kNever;
    if (interruptRequested() && (file_[INTCON] & kGIE)) {
        if (irqSample_ == kNever) irqSample_ = std::min(flagged, cycles_);
        if (cycles_ > irqSample_) {
            const std::uint64_t handler = irqSample_ + 3;
            irqSample_ = kNever;
            vectorInterrupt(handler > cycles_ ? handler - cycles_ : 0);
            return true;
        }
        nextEvent_ = cycles_;
        return false;
    }
    irqSample_ = kNever;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Execution

// A burst: instructions run until the cycle count reaches limit_; the first one runs whatever
// the count (the instruction under way when an interrupt is sampled completes).
//
// Each operation is a label. The end of each one fetches the next and jumps through a table
// of label addresses (labels as values, an extension GCC and Clang share): an indirect jump
// per operation, which the processor predicts far better than the one jump of a switch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#if defined(__clang__)
#pragma GCC diagnostic ignored "-Wgnu-label-as-value"
#endif
template <bool Monitored> void Pic16F87x::runBurst() {
    static void* const kOperations[] = {
#define VIREO_LABEL(kind) &&op_##kind,
        VIREO_KINDS(VIREO_LABEL)
#undef VIREO_LABEL
    };
    static_assert(std::size(kOperations) == K_BREAK + 1);

    Burst b = burst();
    // The loop counts on 13 bits whatever the part: on a 4K part the upper half of ops_
    // repeats the lower one, and PC's top bit is dropped wherever PC leaves the loop.
    constexpr unsigned pcMask = kProgramWords - 1;
    Op op;
    unsigned address = 0;
    [[maybe_unused]] std::uint64_t started = 0;
    [[maybe_unused]] std::uint16_t fetched = 0;
    std::uint8_t result = 0;

#define VIREO_FETCH()                                                                              \
    do {                                                                                           \
        op = ops_[b.pc];                                                                           \
        if constexpr (Monitored) {                                                                 \
            started = b.cycles;                                                                    \
            fetched = std::uint16_t(b.pc & pcMask_);                                               \
            at_ = fetched;                                                                         \
        }                                                                                          \
        b.pc = (b.pc + 1) & pcMask;                                                                \
        address = b.bank | op.file;                                                                \
        goto* kOperations[op.kind];                                                                \
    } while (0)
    // The end of an operation that took `n` cycles.
#define VIREO_NEXT(n)                                                                              \
    do {                                                                                           \
        b.cycles += (n);                                                                           \
        if constexpr (Monitored) {                                                                 \
            if (trace_) trace_->push({started, fetched, program_[fetched], w_, file_[STATUS]});    \
        }                                                                                          \
        if (b.cycles >= b.limit) [[unlikely]] {                                                    \
            leave(b);                                                                              \
            return;                                                                                \
        }                                                                                          \
        VIREO_FETCH();                                                                             \
    } while (0)

    VIREO_FETCH();

op_BREAK : {
    // A marked address: a stop before the instruction, unless the run starts here.
    const std::uint16_t at = std::uint16_t((b.pc - 1) & pcMask);
    b.pc = at;
    leave(b);
    const bool stop = breakHere();
    b = burst();
    if (stop) return;
    op = decode(program_[at & pcMask_]);
    b.pc = (at + 1) & pcMask;
    address = b.bank | op.file;
    goto* kOperations[op.kind];
}
op_NOP:
    VIREO_NEXT(1);
op_MOVWF:
    writeFile(address, w_, b);
    VIREO_NEXT(1);
op_CLRW:
    w_ = 0;
    setZ(0);
    VIREO_NEXT(1);
op_CLRF:
    writeFile(address, 0, b, kStatusFlagsKept);
    setZ(0);
    VIREO_NEXT(1);

    // Each byte operation twice, to W and to the file, with what it does to the flags. An
    // operation that sets flags of its own writes STATUS without C, DC and Z. `skip` is the
    // test of DECFSZ and INCFSZ.
#define VIREO_DEST(kind, keeps, expr, flagsStmt, skip)                                             \
    op_##kind##_W : {                                                                              \
        const std::uint8_t f = readFile(address, b);                                               \
        const std::uint8_t wv = w_;                                                                \
        (void)wv;                                                                                  \
        expr;                                                                                      \
        w_ = result;                                                                               \
        flagsStmt;                                                                                 \
        if (skip) {                                                                                \
            b.pc = (b.pc + 1) & pcMask;                                                            \
            VIREO_NEXT(2);                                                                         \
        }                                                                                          \
        VIREO_NEXT(1);                                                                             \
    }                                                                                              \
    op_##kind##_F : {                                                                              \
        const std::uint8_t f = readFile(address, b);                                               \
        const std::uint8_t wv = w_;                                                                \
        (void)wv;                                                                                  \
        expr;                                                                                      \
        writeFile(address, result, b, keeps);                                                      \
        flagsStmt;                                                                                 \
        if (skip) {                                                                                \
            b.pc = (b.pc + 1) & pcMask;                                                            \
            VIREO_NEXT(2);                                                                         \
        }                                                                                          \
        VIREO_NEXT(1);                                                                             \
    }

    VIREO_DEST(SUBWF, kStatusFlagsKept, result = std::uint8_t(f - wv), setCDcZForSub(f, wv), false)
    VIREO_DEST(ADDWF, kStatusFlagsKept, result = std::uint8_t(f + wv), setCDcZForAdd(f, wv), false)
    VIREO_DEST(DECF, kStatusFlagsKept, result = std::uint8_t(f - 1), setZ(result), false)
    VIREO_DEST(INCF, kStatusFlagsKept, result = std::uint8_t(f + 1), setZ(result), false)
    VIREO_DEST(IORWF, kStatusFlagsKept, result = f | wv, setZ(result), false)
    VIREO_DEST(ANDWF, kStatusFlagsKept, result = f & wv, setZ(result), false)
    VIREO_DEST(XORWF, kStatusFlagsKept, result = f ^ wv, setZ(result), false)
    VIREO_DEST(MOVF, kStatusFlagsKept, result = f, setZ(result), false)
    VIREO_DEST(COMF, kStatusFlagsKept, result = std::uint8_t(~f), setZ(result), false)
    VIREO_DEST(SWAPF, kStatusReadOnly, result = std::uint8_t((f << 4) | (f >> 4)), (void)0, false)
    // The carry is read before the result is written: the result may be STATUS itself.
    VIREO_DEST(RRF, kStatusFlagsKept, result = std::uint8_t((f >> 1) | ((file_[STATUS] & kC) << 7)),
               setC(f), false)
    VIREO_DEST(RLF, kStatusFlagsKept, result = std::uint8_t((f << 1) | (file_[STATUS] & kC)),
               setC(f >> 7), false)
    VIREO_DEST(DECFSZ, kStatusReadOnly, result = std::uint8_t(f - 1), (void)0, !result)
    VIREO_DEST(INCFSZ, kStatusReadOnly, result = std::uint8_t(f + 1), (void)0, !result)
#undef VIREO_DEST

op_BCF:
    writeFile(address, std::uint8_t(readFile(address, b) & ~op.arg), b);
    VIREO_NEXT(1);
op_BSF:
    writeFile(address, std::uint8_t(readFile(address, b) | op.arg), b);
    VIREO_NEXT(1);
op_BTFSC:
    if (!(readFile(address, b) & op.arg)) {
        b.pc = (b.pc + 1) & pcMask;
        VIREO_NEXT(2);
    }
    VIREO_NEXT(1);
op_BTFSS:
    if (readFile(address, b) & op.arg) {
        b.pc = (b.pc + 1) & pcMask;
        VIREO_NEXT(2);
    }
    VIREO_NEXT(1);
op_CALL:
    if constexpr (Monitored) {
        // The monitor hears only of an overflow.
        if (callDepth_ < kStackDepth) {
            ++callDepth_;
        } else {
            leave(b);
            pushed(at_);
            b = burst();
        }
    }
    stack_[sp_] = b.pc;
    sp_ = (sp_ + 1) & (kStackDepth - 1);
    b.pc = std::uint16_t((((file_[PCLATH] & 0x18) << 8) | op.arg) & pcMask);
    VIREO_NEXT(2);
op_GOTO:
    b.pc = std::uint16_t((((file_[PCLATH] & 0x18) << 8) | op.arg) & pcMask);
    VIREO_NEXT(2);
op_MOVLW:
    w_ = std::uint8_t(op.arg);
    VIREO_NEXT(1);
op_RETLW:
    w_ = std::uint8_t(op.arg);
op_RETURN:
    if constexpr (Monitored) {
        // The monitor hears only of an underflow.
        if (callDepth_ > 0) {
            --callDepth_;
        } else {
            leave(b);
            popped(at_);
            b = burst();
        }
    }
    sp_ = (sp_ - 1) & (kStackDepth - 1);
    b.pc = stack_[sp_];
    VIREO_NEXT(2);
op_RETFIE:
    // A return that sets GIE and has the next boundary looked at.
    file_[INTCON] |= kGIE;
    requestService();
    b.limit = 0;
    goto op_RETURN;
op_IORLW:
    w_ = std::uint8_t(w_ | op.arg);
    setZ(w_);
    VIREO_NEXT(1);
op_ANDLW:
    w_ = std::uint8_t(w_ & op.arg);
    setZ(w_);
    VIREO_NEXT(1);
op_XORLW:
    w_ = std::uint8_t(w_ ^ op.arg);
    setZ(w_);
    VIREO_NEXT(1);
op_SUBLW:
    setCDcZForSub(op.arg, w_);
    w_ = std::uint8_t(op.arg - w_);
    VIREO_NEXT(1);
op_ADDLW:
    setCDcZForAdd(op.arg, w_);
    w_ = std::uint8_t(op.arg + w_);
    VIREO_NEXT(1);
op_CLRWDT:
    file_[STATUS] |= kTO | kPD;
    leave(b);
    watchdog_.clear();
    b = burst();
    VIREO_NEXT(1);
op_SLEEP:
    file_[STATUS] = std::uint8_t((file_[STATUS] | kTO) & ~kPD);
    leave(b);
    watchdog_.clear();
    // With an enabled interrupt already flagged, SLEEP completes as a NOP.
    if (!interruptRequested()) enterSleep();
    b = burst();
    VIREO_NEXT(1);
op_OPTION:
    leave(b);
    writeSpecial(OPTION_REG, w_);
    b = burst();
    VIREO_NEXT(1);
op_TRIS:
    leave(b);
    writeSpecial(TRISA + op.arg - 5, w_);
    b = burst();
    VIREO_NEXT(1);
#undef VIREO_NEXT
#undef VIREO_FETCH
}
#pragma GCC diagnostic pop

template <bool Monitored> void Pic16F87x::runLoop(std::uint64_t end) {
    while (cycles_ < end) {
        if (cycles_ >= nextEvent_ && serviceEvents(end)) {
            if constexpr (Monitored) {
                if (stopped_) break; // the monitor heard of an interrupt or a watchdog reset
            }
            continue;
        }
        if constexpr (Monitored) {
            if (stopped_) break;
        }
        // A burst up to the next event; whatever needs a look at a boundary lowers limit_.
        limit_ = std::min(end, nextEvent_);
        runBurst<Monitored>();
        if (stopped_) [[unlikely]]
            break;
    }
}

int Pic16F87x::step() {
    const std::uint64_t before = cycles_;
    resumeAt_ = pc_;
    executing_ = true;
    stopReason_ = StopReason::Budget;
    if (!(cycles_ >= nextEvent_ && serviceEvents(cycles_ + 1))) {
        limit_ = cycles_ + 1; // one instruction
        monitored_ ? runBurst<true>() : runBurst<false>();
    }
    settleEvents();
    executing_ = false;
    stopped_ = false;
    return int(cycles_ - before);
}

std::uint64_t Pic16F87x::run(std::uint64_t budget) {
    const std::uint64_t start = cycles_;
    const std::uint64_t end = start + budget;
    resumeAt_ = pc_;
    executing_ = true;
    stopped_ = false;
    stopReason_ = StopReason::Budget;
    if (monitored_)
        runLoop<true>(end);
    else
        runLoop<false>(end);
    settleEvents();
    executing_ = false;
    stopped_ = false;
    return cycles_ - start;
}

// ---------------------------------------------------------------------------------------------
// State: the core's fields, then each peripheral's, in the order they were attached.

QByteArray Pic16F87x::saveState() const {
    EscritorEstado s;
    s.bytes(QByteArray(reinterpret_cast<const char*>(file_.data()), kRegisterFileSize));
    s.u8(w_);
    s.u16(pc_);
    for (std::uint16_t v : stack_)
        s.u16(v);
    s.u8(sp_);
    s.u64(cycles_);
    s.booleano(sleeping_);
    s.booleano(halted_);
    s.u16(configWord_);
    s.u64(wakeAt_);
    s.u64(irqSample_);
    s.u64(flagSetAt_);
    for (const Peripheral* p : peripherals_)
        p->save(s);
    EscritorEstado out(kStateMagic, kStateVersion);
    out.bloque(s.terminar());
    return out.terminar();
}

bool Pic16F87x::loadState(const QByteArray& data) {
    LectorEstado frame(data, kStateMagic);
    if (frame.version() != kStateVersion) return false;
    const QByteArray body = frame.bloque();
    if (!frame.completo()) return false;
    LectorEstado in(body);
    std::array<std::uint8_t, kRegisterFileSize> file{};
    for (auto& v : file)
        v = in.u8();
    const std::uint8_t w = in.u8();
    const std::uint16_t pc = in.u16();
    std::array<std::uint16_t, kStackDepth> stack{};
    for (auto& v : stack)
        v = in.u16();
    const std::uint8_t sp = in.u8();
    const std::uint64_t cycles = in.u64();
    const bool sleeping = in.booleano();
    const bool poweringUp = in.booleano();
    const std::uint16_t config = in.u16();
    const std::uint64_t wakeAt = in.u64();
    const std::uint64_t irqSample = in.u64();
    const std::uint64_t flagSetAt = in.u64();
    if (!in.valido()) return false;

    // The peripherals read their parts straight into themselves: on a fault further on, the
    // state from before is put back whole.
    const QByteArray before = saveState();
    for (unsigned a = 0; a < 512; ++a)
        file_[a] = file[a] & tables_.readMask[a];
    w_ = w;
    pc_ = pc & pcMask_;
    for (int i = 0; i < kStackDepth; ++i)
        stack_[std::size_t(i)] = stack[std::size_t(i)] & pcMask_;
    sp_ = sp & (kStackDepth - 1);
    cycles_ = cycles;
    sleeping_ = sleeping;
    halted_ = sleeping && poweringUp;
    configWord_ = config & 0x3FFF;
    wakeAt_ = sleeping ? wakeAt : kNever;
    irqSample_ = irqSample;
    flagSetAt_ = flagSetAt;
    std::fill(dues_.begin(), dues_.end(), kNever);
    earliest_ = kNever;
    requestService();
    bool ok = true;
    for (Peripheral* p : peripherals_)
        ok = ok && p->load(in);
    if (!ok || !in.completo()) {
        loadState(before);
        return false;
    }
    return true;
}

} // namespace vireo::sim

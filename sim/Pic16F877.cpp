#include "sim/Pic16F877.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"

#include <algorithm>
#include <limits>

namespace vireo::sim {

namespace {

constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
// The oscillator start-up timer after a wake-up from SLEEP: 1024 Tosc, in instruction cycles.
constexpr std::uint64_t kOscillatorStartCycles = 1024 / 4;

// STATUS
constexpr std::uint8_t kC = 0x01, kDC = 0x02, kZ = 0x04, kPD = 0x08, kTO = 0x10;
constexpr std::uint8_t kIRP = 0x80;
// INTCON
constexpr std::uint8_t kRBIF = 0x01, kINTF = 0x02, kT0IF = 0x04;
constexpr std::uint8_t kPEIE = 0x40, kGIE = 0x80;
// OPTION_REG
constexpr std::uint8_t kPSA = 0x08, kT0SE = 0x10, kT0CS = 0x20, kINTEDG = 0x40, kRBPU = 0x80;
// EECON1
constexpr std::uint8_t kRD = 0x01, kWR = 0x02, kWREN = 0x04, kWRERR = 0x08, kEEPGD = 0x80;
// PIR2
constexpr std::uint8_t kEEIF = 0x10;

// Canonical addresses of the registers with behaviour of their own.
enum : unsigned {
    INDF = 0x000,
    TMR0 = 0x001,
    PCL = 0x002,
    STATUS = 0x003,
    FSR = 0x004,
    PORTA = 0x005,
    PORTB = 0x006,
    PORTE = 0x009,
    PCLATH = 0x00A,
    INTCON = 0x00B,
    PIR1 = 0x00C,
    PIR2 = 0x00D,
    OPTION_REG = 0x081,
    TRISA = 0x085,
    TRISB = 0x086,
    TRISE = 0x089,
    PIE1 = 0x08C,
    PIE2 = 0x08D,
    ADCON1 = 0x09F,
    EEDATA = 0x10C,
    EEADR = 0x10D,
    EEDATH = 0x10E,
    EEADRH = 0x10F,
    EECON1 = 0x18C,
    EECON2 = 0x18D,
};

constexpr std::uint16_t kSpecial = 0x8000;

// The special function registers of the 16F877 at their canonical address: the bits that read
// and that a write changes, whether an access needs more than a plain byte (kSpecial), the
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

constexpr bool isGpr(unsigned address) {
    const unsigned bank = address >> 7, offset = address & 0x7F;
    if (offset >= 0x70) return true;
    return bank <= 1 ? offset >= 0x20 : offset >= 0x10;
}

struct Tables {
    // By file address: the canonical address, with kSpecial when a plain byte will not do.
    std::array<std::uint16_t, 512> map{};
    // By canonical address.
    std::array<std::uint8_t, 512> readMask{};
    std::array<std::uint8_t, 512> writeMask{};
    std::array<std::uint8_t, 512> powerOn{};
    std::array<std::uint8_t, 512> resetKeeps{};
};

constexpr Tables buildTables() {
    Tables t{};
    std::array<bool, 512> special{};
    for (unsigned a = 0; a < 512; ++a) {
        if (isGpr(a)) {
            t.readMask[a] = t.writeMask[a] = t.resetKeeps[a] = 0xFF;
        } else {
            special[a] = true; // unimplemented unless listed
        }
    }
    for (const SfrInfo& s : kSfrs) {
        t.readMask[s.address] = s.readMask;
        t.writeMask[s.address] = s.writeMask;
        t.powerOn[s.address] = s.powerOn;
        t.resetKeeps[s.address] = s.resetKeeps;
        special[s.address] = s.special;
    }
    for (unsigned a = 0; a < 512; ++a) {
        const unsigned bank = a >> 7, offset = a & 0x7F;
        unsigned canonical = a;
        if (offset >= 0x70)
            canonical = offset; // shared by all four banks
        else if (offset == 0x00 || offset == 0x02 || offset == 0x03 || offset == 0x04 ||
                 offset == 0x0A || offset == 0x0B)
            canonical = offset; // in every bank
        else if (bank >= 2 && (offset == 0x01 || offset == 0x06))
            canonical = ((bank & 1) << 7) | offset; // TMR0/PORTB, OPTION_REG/TRISB
        t.map[a] = std::uint16_t(canonical | (special[canonical] ? kSpecial : 0));
    }
    return t;
}

constexpr Tables kTables = buildTables();

constexpr std::array<std::uint8_t, 5> kPortMask = {0x3F, 0xFF, 0xFF, 0xFF, 0x07};

// ADCON1's PCFG3:PCFG0: which of AN7..AN0 are analog (an analog pin reads 0).
// AN0-AN3 are RA0-RA3, AN4 is RA5, AN5-AN7 are RE0-RE2.
constexpr std::uint8_t kAnalogChannels[16] = {0xFF, 0xFF, 0x1F, 0x1F, 0x0B, 0x0B, 0x00, 0x00,
                                              0xFF, 0x3F, 0x3F, 0x3F, 0x1F, 0x0F, 0x01, 0x0D};

// The operations, each with its destination folded in so that execution needs no test of d.
enum Kind : std::uint8_t {
    K_NOP,
    K_MOVWF,
    K_CLRW,
    K_CLRF,
    K_SUBWF_W,
    K_SUBWF_F,
    K_DECF_W,
    K_DECF_F,
    K_IORWF_W,
    K_IORWF_F,
    K_ANDWF_W,
    K_ANDWF_F,
    K_XORWF_W,
    K_XORWF_F,
    K_ADDWF_W,
    K_ADDWF_F,
    K_MOVF_W,
    K_MOVF_F,
    K_COMF_W,
    K_COMF_F,
    K_INCF_W,
    K_INCF_F,
    K_DECFSZ_W,
    K_DECFSZ_F,
    K_RRF_W,
    K_RRF_F,
    K_RLF_W,
    K_RLF_F,
    K_SWAPF_W,
    K_SWAPF_F,
    K_INCFSZ_W,
    K_INCFSZ_F,
    K_BCF,
    K_BSF,
    K_BTFSC,
    K_BTFSS,
    K_CALL,
    K_GOTO,
    K_MOVLW,
    K_RETLW,
    K_IORLW,
    K_ANDLW,
    K_XORLW,
    K_SUBLW,
    K_ADDLW,
    K_RETURN,
    K_RETFIE,
    K_SLEEP,
    K_CLRWDT,
    K_OPTION,
    K_TRIS,
};

// The state's magic and version (the frame is EscritorEstado's).
constexpr char kStateMagic[] = "VIREOPIC";
constexpr std::uint8_t kStateVersion = 1;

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
Pic16F877::Op Pic16F877::decode(std::uint16_t word) {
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

Pic16F877::Pic16F877(std::uint32_t clockHz) : clockHz_(clockHz ? clockHz : kDefaultClockHz) {
    program_.fill(0x3FFF);
    ops_.fill(decode(0x3FFF));
    eeprom_.fill(0xFF);
    powerOnReset();
}

std::uint32_t Pic16F877::clockHz() const {
    return clockHz_;
}
void Pic16F877::setClockHz(std::uint32_t hz) {
    if (hz) clockHz_ = hz;
}

void Pic16F877::resetRegisters(bool powerOn) {
    for (unsigned a = 0; a < 512; ++a) {
        if (powerOn)
            file_[a] = kTables.powerOn[a];
        else
            file_[a] = std::uint8_t((file_[a] & kTables.resetKeeps[a]) |
                                    (kTables.powerOn[a] & ~kTables.resetKeeps[a]));
    }
    pc_ = 0;
    sp_ = 0;
    sleeping_ = false;
    wakeAt_ = kNever;
    irqSample_ = kNever;
    flagSetAt_ = kNever;
    eecon2State_ = 0;
    if (powerOn) {
        w_ = 0;
        stack_.fill(0);
        latch_.fill(0);
        cycles_ = 0;
        eeDone_ = kNever;
    } else if (eeDone_ != kNever) {
        // A reset during a data EEPROM write aborts it and says so.
        eeDone_ = kNever;
        file_[EECON1] |= kWRERR;
    }
    portBAtRead_ = 0;
    tmr0AnchorTicks_ = powerOn ? 0 : file_[TMR0];
    tmr0Rebase(powerOn ? 0 : tmr0AnchorTicks_, cycles_);
    pinsChanged(false);
    requestService();
}

void Pic16F877::powerOnReset() {
    resetRegisters(true);
}

void Pic16F877::reset() {
    const std::uint8_t timer = std::uint8_t(tmr0Ticks() / std::uint64_t(tmr0Scale()));
    file_[TMR0] = timer; // kept through the reset
    resetRegisters(false);
}

std::uint16_t Pic16F877::programWord(int address) const {
    return program_[unsigned(address) & (kProgramWords - 1)];
}

void Pic16F877::setProgramWord(int address, std::uint16_t word) {
    const unsigned a = unsigned(address) & (kProgramWords - 1);
    program_[a] = word & 0x3FFF;
    ops_[a] = decode(word);
}

std::uint8_t Pic16F877::eeprom(int address) const {
    return eeprom_[unsigned(address) & 0xFF];
}
void Pic16F877::setEeprom(int address, std::uint8_t value) {
    eeprom_[unsigned(address) & 0xFF] = value;
}

bool Pic16F877::takeEepromWritten() {
    const bool written = eepromWritten_;
    eepromWritten_ = false;
    return written;
}

std::uint8_t Pic16F877::w() const {
    return w_;
}
void Pic16F877::setW(std::uint8_t value) {
    w_ = value;
}
std::uint16_t Pic16F877::pc() const {
    return pc_;
}
void Pic16F877::setPc(std::uint16_t address) {
    pc_ = address & (kProgramWords - 1);
}
bool Pic16F877::sleeping() const {
    return sleeping_;
}
std::uint64_t Pic16F877::cycles() const {
    return cycles_;
}

// ---------------------------------------------------------------------------------------------
// Register file

unsigned Pic16F877::indirectAddress() const {
    return unsigned((file_[STATUS] & kIRP) << 1) | file_[FSR];
}

[[gnu::always_inline]] inline std::uint8_t Pic16F877::readFile(unsigned address) {
    const std::uint16_t entry = kTables.map[address];
    if (entry & kSpecial) [[unlikely]]
        return readSpecial(address, entry & 0x1FF);
    return file_[entry];
}

[[gnu::always_inline]] inline void Pic16F877::writeFile(unsigned address, std::uint8_t value) {
    const std::uint16_t entry = kTables.map[address];
    if (entry & kSpecial) [[unlikely]]
        writeSpecial(entry & 0x1FF, value);
    else
        file_[entry] = value;
}

std::uint8_t Pic16F877::analogMask(int port) const {
    const std::uint8_t channels = kAnalogChannels[file_[ADCON1] & 0x0F];
    if (port == 0) return std::uint8_t((channels & 0x0F) | ((channels & 0x10) << 1));
    if (port == 4) return std::uint8_t(channels >> 5);
    return 0;
}

// What the outside presents on the pins: the levels set, and on PORTB's pins that nothing
// drives, the weak pull-ups when RBPU is clear (they only act on inputs).
std::uint8_t Pic16F877::outsideLevels(int port) const {
    std::uint8_t levels = input_[std::size_t(port)];
    if (port == 1 && !(file_[OPTION_REG] & kRBPU)) levels |= std::uint8_t(~driven_[1]);
    return levels;
}

std::uint8_t Pic16F877::portValue(int port) const {
    const std::uint8_t tris = file_[TRISA + unsigned(port)];
    const std::uint8_t outside = outsideLevels(port);
    std::uint8_t pins = std::uint8_t((outside & tris) | (latch_[port] & ~tris));
    // RA4 is open drain: a 1 in its latch lets the pin float to what the outside drives.
    if (port == 0 && !(tris & 0x10))
        pins = std::uint8_t((pins & ~0x10) | (latch_[0] & outside & 0x10));
    return std::uint8_t(pins & ~analogMask(port) & kPortMask[port]);
}

std::uint8_t Pic16F877::peek(unsigned c) const {
    switch (c) {
    case INDF:
        return 0;
    case TMR0:
        return std::uint8_t(tmr0Ticks() / std::uint64_t(tmr0Scale()));
    case PCL:
        return std::uint8_t(pc_);
    case PORTA:
    case PORTB:
    case PORTB + 1:
    case PORTB + 2:
    case PORTE:
        return portValue(int(c - PORTA));
    default:
        return file_[c] & kTables.readMask[c];
    }
}

std::uint8_t Pic16F877::readSpecial(unsigned address, unsigned c) {
    (void)address;
    if (c == INDF) {
        const unsigned target = indirectAddress();
        const std::uint16_t entry = kTables.map[target];
        if ((entry & 0x1FF) == INDF) return 0;
        return readFile(target);
    }
    if (c == PORTB) {
        const std::uint8_t value = portValue(1);
        portBAtRead_ = value & 0xF0;
        return value;
    }
    return peek(c);
}

void Pic16F877::storeWritable(unsigned canonical, std::uint8_t value) {
    const std::uint8_t mask = kTables.writeMask[canonical];
    file_[canonical] = std::uint8_t((file_[canonical] & ~mask) | (value & mask));
}

void Pic16F877::writeSpecial(unsigned c, std::uint8_t value) {
    switch (c) {
    case INDF: {
        const unsigned target = indirectAddress();
        if ((kTables.map[target] & 0x1FF) != INDF) writeFile(target, value);
        return;
    }
    case TMR0:
        // The prescaler (when TMR0 has it) is cleared, and the timer does not count in the two
        // cycles after the write: the three instructions after it read the written value (the
        // data sheet's timing figure for TMR0 with the internal clock), the fourth one more.
        tmr0Rebase(std::uint64_t(value) * std::uint64_t(tmr0Scale()), cycles_ + 3);
        return;
    case PCL:
        // A computed GOTO: PCLATH<4:0> above the written byte, and a second cycle.
        pc_ = std::uint16_t(((file_[PCLATH] & 0x1F) << 8) | value);
        ++cycles_;
        return;
    case STATUS:
        file_[STATUS] = std::uint8_t((file_[STATUS] & (kTO | kPD)) | (value & 0xE7));
        return;
    case PORTA:
    case PORTB:
    case PORTB + 1:
    case PORTB + 2:
    case PORTE:
        latch_[c - PORTA] = value & kPortMask[c - PORTA];
        pinsChanged(true);
        return;
    case INTCON:
        file_[INTCON] = value;
        checkPortBMismatch();
        requestService();
        return;
    case PIR1:
    case PIR2:
    case PIE1:
    case PIE2:
        storeWritable(c, value);
        requestService();
        return;
    case OPTION_REG: {
        const std::uint8_t before = file_[OPTION_REG];
        file_[OPTION_REG] = value;
        optionChanged(before);
        pinsChanged(true); // RBPU
        return;
    }
    case TRISA:
    case TRISB:
    case TRISB + 1:
    case TRISB + 2:
    case TRISE:
        storeWritable(c, value);
        pinsChanged(true);
        return;
    case EECON1:
        writeEecon1(value, true);
        return;
    case EECON2:
        if (value == 0x55)
            eecon2State_ = 1;
        else if (value == 0xAA && eecon2State_ == 1)
            eecon2State_ = 2;
        else
            eecon2State_ = 0;
        return;
    default:
        storeWritable(c, value);
        return;
    }
}

std::uint8_t Pic16F877::readRegister(int address) const {
    const std::uint16_t entry = kTables.map[unsigned(address) & 0x1FF];
    const unsigned c = entry & 0x1FF;
    if (!(entry & kSpecial)) return file_[c];
    return peek(c);
}

void Pic16F877::writeRegister(int address, std::uint8_t value) {
    const std::uint16_t entry = kTables.map[unsigned(address) & 0x1FF];
    const unsigned c = entry & 0x1FF;
    if (!(entry & kSpecial)) {
        file_[c] = value;
        return;
    }
    switch (c) {
    case INDF:
    case PCL:
    case EECON2:
        return;
    case TMR0: {
        // The value changes, the prescaler count and the timing do not.
        const std::uint64_t scale = std::uint64_t(tmr0Scale());
        const std::uint64_t ticks = tmr0Ticks();
        tmr0Rebase(std::uint64_t(value) * scale + ticks % scale,
                   std::max(cycles_, tmr0AnchorCycle_));
        return;
    }
    case PORTA:
    case PORTB:
    case PORTB + 1:
    case PORTB + 2:
    case PORTE:
        latch_[c - PORTA] = value & kPortMask[c - PORTA];
        pinsChanged(false);
        return;
    case TRISA:
    case TRISB:
    case TRISB + 1:
    case TRISB + 2:
    case TRISE:
        storeWritable(c, value);
        pinsChanged(false);
        return;
    case EECON1:
        writeEecon1(value, false);
        return;
    default:
        writeSpecial(c, value);
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Ports and pins

void Pic16F877::pinsChanged(bool raiseFlags) {
    const bool rb0 = pinLevel(Port::B, 0);
    const bool ra4 = pinLevel(Port::A, 4);
    if (raiseFlags) {
        const bool rising = file_[OPTION_REG] & kINTEDG;
        if (rb0 != rb0Level_ && rb0 == rising) {
            file_[INTCON] |= kINTF;
            requestService();
        }
        // T0SE clear counts rising edges on T0CKI, set counts falling ones.
        const bool t0Rising = !(file_[OPTION_REG] & kT0SE);
        if (ra4 != ra4Level_ && ra4 == t0Rising && (file_[OPTION_REG] & kT0CS)) tmr0ExternalTick();
        checkPortBMismatch();
    }
    rb0Level_ = rb0;
    ra4Level_ = ra4;
}

void Pic16F877::checkPortBMismatch() {
    // Only RB7:RB4 pins that are inputs take part in the comparison.
    const std::uint8_t pins = portValue(1);
    if ((pins ^ portBAtRead_) & file_[TRISB] & 0xF0) {
        if (!(file_[INTCON] & kRBIF)) requestService();
        file_[INTCON] |= kRBIF;
    }
}

void Pic16F877::setInputLevel(Port port, int bit, bool level) {
    const auto p = std::size_t(port);
    if (p >= input_.size() || bit < 0 || bit > 7) return;
    const auto mask = std::uint8_t(1u << bit);
    input_[p] = std::uint8_t(level ? (input_[p] | mask) : (input_[p] & ~mask));
    driven_[p] |= mask;
    pinsChanged(true);
}

bool Pic16F877::inputLevel(Port port, int bit) const {
    const auto p = std::size_t(port);
    if (p >= input_.size() || bit < 0 || bit > 7) return false;
    return (input_[p] >> bit) & 1;
}

std::uint8_t Pic16F877::latch(Port port) const {
    const auto p = std::size_t(port);
    return p < latch_.size() ? latch_[p] : 0;
}

std::uint8_t Pic16F877::tris(Port port) const {
    const auto p = std::size_t(port);
    return p < latch_.size() ? file_[TRISA + p] : 0;
}

bool Pic16F877::pinLevel(Port port, int bit) const {
    const auto p = std::size_t(port);
    if (p >= latch_.size() || bit < 0 || bit > 7 || !((kPortMask[p] >> bit) & 1)) return false;
    const bool input = (file_[TRISA + p] >> bit) & 1;
    const bool outside = (outsideLevels(int(p)) >> bit) & 1;
    const bool latched = (latch_[p] >> bit) & 1;
    if (input) return outside;
    if (port == Port::A && bit == 4) return latched && outside; // open drain
    return latched;
}

// ---------------------------------------------------------------------------------------------
// TMR0: counted lazily. The timer's prescaler input pulses ("ticks") grow by one per cycle from
// the anchor cycle on, so its value and the cycle of its next overflow are arithmetic.

int Pic16F877::tmr0Scale() const {
    const std::uint8_t option = file_[OPTION_REG];
    return (option & kPSA) ? 1 : 2 << (option & 7);
}

bool Pic16F877::tmr0Internal() const {
    return !(file_[OPTION_REG] & kT0CS) && !sleeping_;
}

std::uint64_t Pic16F877::tmr0Ticks() const {
    if (!tmr0Internal() || cycles_ <= tmr0AnchorCycle_) return tmr0AnchorTicks_;
    return tmr0AnchorTicks_ + (cycles_ - tmr0AnchorCycle_);
}

void Pic16F877::tmr0Rebase(std::uint64_t ticks, std::uint64_t fromCycle) {
    const std::uint64_t period = 256 * std::uint64_t(tmr0Scale());
    tmr0AnchorTicks_ = ticks % period;
    tmr0AnchorCycle_ = fromCycle;
    tmr0Next_ = tmr0Internal() ? fromCycle + (period - tmr0AnchorTicks_) : kNever;
    updateNextEvent();
}

void Pic16F877::tmr0ExternalTick() {
    const std::uint64_t period = 256 * std::uint64_t(tmr0Scale());
    if (++tmr0AnchorTicks_ >= period) {
        tmr0AnchorTicks_ = 0;
        file_[INTCON] |= kT0IF;
        requestService();
    }
}

void Pic16F877::optionChanged(std::uint8_t before) {
    // Recount what the timer holds under the new setting: its value is kept, a changed
    // prescaler assignment or rate starts the prescaler from zero.
    const std::uint8_t now = file_[OPTION_REG];
    file_[OPTION_REG] = before;
    const std::uint64_t oldScale = std::uint64_t(tmr0Scale());
    const std::uint64_t ticks = tmr0Ticks();
    file_[OPTION_REG] = now;
    const std::uint64_t newScale = std::uint64_t(tmr0Scale());
    const std::uint64_t value = (ticks / oldScale) & 0xFF;
    const std::uint64_t kept = newScale == oldScale ? ticks : value * newScale;
    tmr0Rebase(kept, std::max(cycles_, tmr0AnchorCycle_));
}

void Pic16F877::updateNextEvent() {
    nextEvent_ = std::min({nextEvent_, tmr0Next_, eeDone_});
    limit_ = std::min(limit_, nextEvent_);
}

// ---------------------------------------------------------------------------------------------
// Data EEPROM and program memory reads

std::uint64_t Pic16F877::eepromWriteCycles() const {
    // 4 ms, the data sheet's typical write time, in instruction cycles (Fosc/4).
    return std::max<std::uint64_t>(1, std::uint64_t(clockHz_) / 1000);
}

void Pic16F877::writeEecon1(std::uint8_t value, bool fromProgram) {
    std::uint8_t& reg = file_[EECON1];
    // RD and WR can only be set; the hardware clears them.
    reg = std::uint8_t((reg & (kRD | kWR)) | (value & (kEEPGD | kWRERR | kWREN)));
    if (!fromProgram) return;
    if ((value & kWR) && !(reg & kWR)) {
        const bool unlocked = eecon2State_ == 2;
        eecon2State_ = 0;
        if (unlocked && (reg & kWREN) && !(reg & kEEPGD)) {
            reg |= kWR;
            eeWriteAddress_ = file_[EEADR];
            eeWriteData_ = file_[EEDATA];
            eeDone_ = cycles_ + 1 + eepromWriteCycles();
            updateNextEvent();
        }
    }
    if (value & kRD) {
        if (reg & kEEPGD) {
            const std::uint16_t word =
                program_[((file_[EEADRH] & 0x1F) << 8 | file_[EEADR]) & (kProgramWords - 1)];
            file_[EEDATA] = std::uint8_t(word);
            file_[EEDATH] = std::uint8_t(word >> 8);
            // The read takes the next two cycles: the two instructions after BSF EECON1,RD
            // are fetched but not executed.
            pc_ = (pc_ + 2) & (kProgramWords - 1);
            cycles_ += 2;
        } else {
            file_[EEDATA] = eeprom_[file_[EEADR]];
        }
    }
}

void Pic16F877::completeEepromWrite() {
    eeprom_[eeWriteAddress_] = eeWriteData_;
    eeDone_ = kNever;
    file_[EECON1] &= std::uint8_t(~kWR);
    file_[PIR2] |= kEEIF;
    eepromWritten_ = true;
}

// ---------------------------------------------------------------------------------------------
// Interrupts, sleep and timed events

bool Pic16F877::interruptRequested() const {
    const std::uint8_t intcon = file_[INTCON];
    if (intcon & (intcon << 3) & 0x38) return true; // T0IE/T0IF, INTE/INTF, RBIE/RBIF
    if (!(intcon & kPEIE)) return false;
    return (file_[PIR1] & file_[PIE1]) || (file_[PIR2] & file_[PIE2]);
}

void Pic16F877::vectorInterrupt(std::uint64_t dummyCycles) {
    stack_[sp_] = pc_;
    sp_ = (sp_ + 1) & (kStackDepth - 1);
    file_[INTCON] &= std::uint8_t(~kGIE);
    pc_ = 0x0004;
    cycles_ += dummyCycles;
}

// Runs at an instruction boundary when a timed event is due or something that decides on an
// interrupt changed. Returns true when it used the boundary (an interrupt, or time asleep).
// Timed events that are due take effect; the interrupt decision is left to the next boundary.
void Pic16F877::settleEvents() {
    if (cycles_ >= tmr0Next_) {
        const std::uint64_t period = 256 * std::uint64_t(tmr0Scale());
        flagSetAt_ = std::min(flagSetAt_, tmr0Next_);
        while (tmr0Next_ <= cycles_)
            tmr0Next_ += period;
        file_[INTCON] |= kT0IF;
        requestService();
    }
    if (cycles_ >= eeDone_) {
        flagSetAt_ = std::min(flagSetAt_, eeDone_);
        completeEepromWrite();
        requestService();
    }
}

bool Pic16F877::serviceEvents(std::uint64_t end) {
    settleEvents();
    nextEvent_ = std::min(tmr0Next_, eeDone_);

    if (sleeping_) {
        // An enabled interrupt flag wakes the device (whatever GIE says) once its oscillator
        // has started again: 1024 Tosc with the board's HS crystal. Then the instruction after
        // SLEEP runs, and only after it the interrupt is taken (with GIE set).
        if (wakeAt_ == kNever && interruptRequested()) wakeAt_ = cycles_ + kOscillatorStartCycles;
        if (cycles_ >= wakeAt_) {
            sleeping_ = false;
            wakeAt_ = kNever;
            tmr0Rebase(tmr0AnchorTicks_, cycles_);
            irqSample_ = cycles_;
            nextEvent_ = cycles_;
            return false;
        }
        // Nothing but the EEPROM write (or a pin, from outside) can wake the device.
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

[[gnu::always_inline]] inline int Pic16F877::execute() {
    const Op op = ops_[pc_];
    pc_ = (pc_ + 1) & (kProgramWords - 1);
    const unsigned address = ((file_[STATUS] & 0x60u) << 2) | op.file;
    int cycles = 1;
    std::uint8_t result;
    unsigned wide;
    switch (op.kind) {
    case K_NOP:
        break;
    case K_MOVWF:
        writeFile(address, w_);
        break;
    case K_CLRW:
        w_ = 0;
        setStatusFlags(kZ, kZ);
        break;
    case K_CLRF:
        writeFile(address, 0);
        setStatusFlags(kZ, kZ);
        break;

#define VIREO_DEST(kindW, expr, flagsStmt)                                                         \
    case kindW: {                                                                                  \
        const std::uint8_t f = readFile(address);                                                  \
        const std::uint8_t wv = w_;                                                                \
        (void)wv;                                                                                  \
        expr;                                                                                      \
        w_ = result;                                                                               \
        flagsStmt;                                                                                 \
        break;                                                                                     \
    }                                                                                              \
    case kindW + 1: {                                                                              \
        const std::uint8_t f = readFile(address);                                                  \
        const std::uint8_t wv = w_;                                                                \
        (void)wv;                                                                                  \
        expr;                                                                                      \
        writeFile(address, result);                                                                \
        flagsStmt;                                                                                 \
        break;                                                                                     \
    }

        VIREO_DEST(K_SUBWF_W, (wide = unsigned(f) - unsigned(wv), result = std::uint8_t(wide)),
                   setStatusFlags(kC | kDC | kZ, std::uint8_t((f >= wv ? kC : 0) |
                                                              ((f & 0xF) >= (wv & 0xF) ? kDC : 0) |
                                                              (result ? 0 : kZ))))
        VIREO_DEST(
            K_ADDWF_W, (wide = unsigned(f) + unsigned(wv), result = std::uint8_t(wide)),
            setStatusFlags(kC | kDC | kZ, std::uint8_t((wide > 0xFF ? kC : 0) |
                                                       ((f & 0xF) + (wv & 0xF) > 0xF ? kDC : 0) |
                                                       (result ? 0 : kZ))))
        VIREO_DEST(K_DECF_W, result = std::uint8_t(f - 1), setStatusFlags(kZ, result ? 0 : kZ))
        VIREO_DEST(K_INCF_W, result = std::uint8_t(f + 1), setStatusFlags(kZ, result ? 0 : kZ))
        VIREO_DEST(K_IORWF_W, result = f | wv, setStatusFlags(kZ, result ? 0 : kZ))
        VIREO_DEST(K_ANDWF_W, result = f & wv, setStatusFlags(kZ, result ? 0 : kZ))
        VIREO_DEST(K_XORWF_W, result = f ^ wv, setStatusFlags(kZ, result ? 0 : kZ))
        VIREO_DEST(K_MOVF_W, result = f, setStatusFlags(kZ, result ? 0 : kZ))
        VIREO_DEST(K_COMF_W, result = std::uint8_t(~f), setStatusFlags(kZ, result ? 0 : kZ))
        VIREO_DEST(K_SWAPF_W, result = std::uint8_t((f << 4) | (f >> 4)), (void)0)
        // The carry is read before the result is written: the result may be STATUS itself.
        VIREO_DEST(K_RRF_W,
                   (wide = f & 1u, result = std::uint8_t((f >> 1) | ((file_[STATUS] & kC) << 7))),
                   setStatusFlags(kC, std::uint8_t(wide)))
        VIREO_DEST(K_RLF_W, (wide = f >> 7, result = std::uint8_t((f << 1) | (file_[STATUS] & kC))),
                   setStatusFlags(kC, std::uint8_t(wide)))
        VIREO_DEST(
            K_DECFSZ_W, result = std::uint8_t(f - 1), if (!result) {
                pc_ = (pc_ + 1) & (kProgramWords - 1);
                cycles = 2;
            })
        VIREO_DEST(
            K_INCFSZ_W, result = std::uint8_t(f + 1), if (!result) {
                pc_ = (pc_ + 1) & (kProgramWords - 1);
                cycles = 2;
            })
#undef VIREO_DEST

    case K_BCF:
        writeFile(address, std::uint8_t(readFile(address) & ~op.arg));
        break;
    case K_BSF:
        writeFile(address, std::uint8_t(readFile(address) | op.arg));
        break;
    case K_BTFSC:
        if (!(readFile(address) & op.arg)) {
            pc_ = (pc_ + 1) & (kProgramWords - 1);
            cycles = 2;
        }
        break;
    case K_BTFSS:
        if (readFile(address) & op.arg) {
            pc_ = (pc_ + 1) & (kProgramWords - 1);
            cycles = 2;
        }
        break;
    case K_CALL:
        stack_[sp_] = pc_;
        sp_ = (sp_ + 1) & (kStackDepth - 1);
        [[fallthrough]];
    case K_GOTO:
        pc_ = std::uint16_t(((file_[PCLATH] & 0x18) << 8) | op.arg);
        cycles = 2;
        break;
    case K_MOVLW:
        w_ = std::uint8_t(op.arg);
        break;
    case K_RETLW:
        w_ = std::uint8_t(op.arg);
        [[fallthrough]];
    case K_RETURN:
        sp_ = (sp_ - 1) & (kStackDepth - 1);
        pc_ = stack_[sp_];
        cycles = 2;
        break;
    case K_RETFIE:
        sp_ = (sp_ - 1) & (kStackDepth - 1);
        pc_ = stack_[sp_];
        file_[INTCON] |= kGIE;
        requestService();
        cycles = 2;
        break;
    case K_IORLW:
        w_ = std::uint8_t(w_ | op.arg);
        setStatusFlags(kZ, w_ ? 0 : kZ);
        break;
    case K_ANDLW:
        w_ = std::uint8_t(w_ & op.arg);
        setStatusFlags(kZ, w_ ? 0 : kZ);
        break;
    case K_XORLW:
        w_ = std::uint8_t(w_ ^ op.arg);
        setStatusFlags(kZ, w_ ? 0 : kZ);
        break;
    case K_SUBLW: {
        const unsigned k = op.arg;
        result = std::uint8_t(k - w_);
        setStatusFlags(kC | kDC | kZ,
                       std::uint8_t((k >= w_ ? kC : 0) | ((k & 0xF) >= (w_ & 0xFu) ? kDC : 0) |
                                    (result ? 0 : kZ)));
        w_ = result;
        break;
    }
    case K_ADDLW: {
        const unsigned k = op.arg;
        wide = k + w_;
        result = std::uint8_t(wide);
        setStatusFlags(kC | kDC | kZ,
                       std::uint8_t((wide > 0xFF ? kC : 0) |
                                    ((k & 0xF) + (w_ & 0xFu) > 0xF ? kDC : 0) | (result ? 0 : kZ)));
        w_ = result;
        break;
    }
    case K_CLRWDT:
        // The watchdog is off in the board's configuration; the status bits still follow.
        file_[STATUS] |= kTO | kPD;
        break;
    case K_SLEEP:
        file_[STATUS] = std::uint8_t((file_[STATUS] | kTO) & ~kPD);
        // With an enabled interrupt already flagged, SLEEP completes as a NOP.
        if (!interruptRequested()) {
            const std::uint64_t ticks = tmr0Ticks();
            sleeping_ = true; // the instruction clock stops: TMR0 does not count
            tmr0Rebase(ticks, cycles_ + 1);
            requestService();
        }
        break;
    case K_OPTION:
        writeSpecial(OPTION_REG, w_);
        break;
    case K_TRIS:
        writeSpecial(TRISA + op.arg - 5, w_);
        break;
    default:
        break;
    }
    cycles_ += unsigned(cycles);
    return cycles;
}

int Pic16F877::step() {
    const std::uint64_t before = cycles_;
    if (!(cycles_ >= nextEvent_ && serviceEvents(cycles_ + 1))) execute();
    settleEvents();
    return int(cycles_ - before);
}

std::uint64_t Pic16F877::run(std::uint64_t budget) {
    const std::uint64_t start = cycles_;
    const std::uint64_t end = start + budget;
    while (cycles_ < end) {
        if (cycles_ >= nextEvent_ && serviceEvents(end)) continue;
        // A burst up to the next event; whatever needs a look at a boundary lowers limit_.
        limit_ = std::min(end, nextEvent_);
        do
            execute();
        while (cycles_ < limit_);
    }
    settleEvents();
    return cycles_ - start;
}

// ---------------------------------------------------------------------------------------------
// State

QByteArray Pic16F877::saveState() const {
    EscritorEstado out(kStateMagic, kStateVersion);
    out.bytes(QByteArray(reinterpret_cast<const char*>(file_.data()), kRegisterFileSize));
    out.u8(w_);
    out.u16(pc_);
    for (std::uint16_t v : stack_)
        out.u16(v);
    out.u8(sp_);
    out.u64(cycles_);
    out.u8(sleeping_ ? 1 : 0);
    out.u64(wakeAt_);
    out.u64(irqSample_);
    out.u64(flagSetAt_);
    out.u64(tmr0AnchorTicks_);
    out.u64(tmr0AnchorCycle_);
    out.u64(eeDone_);
    out.u8(eeWriteAddress_);
    out.u8(eeWriteData_);
    out.u8(eecon2State_);
    out.u8(eepromWritten_ ? 1 : 0);
    for (std::uint8_t v : latch_)
        out.u8(v);
    for (std::uint8_t v : input_)
        out.u8(v);
    for (std::uint8_t v : driven_)
        out.u8(v);
    out.u8(portBAtRead_);
    out.u8(std::uint8_t((rb0Level_ ? 1 : 0) | (ra4Level_ ? 2 : 0)));
    return out.terminar();
}

bool Pic16F877::loadState(const QByteArray& data) {
    LectorEstado in(data, kStateMagic);
    if (in.version() != kStateVersion) return false;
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
    const std::uint8_t sleeping = in.u8();
    const std::uint64_t wakeAt = in.u64();
    const std::uint64_t irqSample = in.u64();
    const std::uint64_t flagSetAt = in.u64();
    const std::uint64_t anchorTicks = in.u64();
    const std::uint64_t anchorCycle = in.u64();
    const std::uint64_t eeDone = in.u64();
    const std::uint8_t eeAddress = in.u8();
    const std::uint8_t eeData = in.u8();
    const std::uint8_t eecon2 = in.u8();
    const std::uint8_t written = in.u8();
    std::array<std::uint8_t, 5> latch{}, input{}, driven{};
    for (auto& v : latch)
        v = in.u8();
    for (auto& v : input)
        v = in.u8();
    for (auto& v : driven)
        v = in.u8();
    const std::uint8_t atRead = in.u8();
    const std::uint8_t levels = in.u8();
    if (!in.completo() || sleeping > 1 || eecon2 > 2 || written > 1 || levels > 3) return false;

    for (unsigned a = 0; a < 512; ++a)
        file_[a] = file[a] & kTables.readMask[a];
    w_ = w;
    pc_ = pc & (kProgramWords - 1);
    for (int i = 0; i < kStackDepth; ++i)
        stack_[std::size_t(i)] = stack[std::size_t(i)] & 0x1FFF;
    sp_ = sp & (kStackDepth - 1);
    cycles_ = cycles;
    sleeping_ = sleeping;
    wakeAt_ = sleeping ? wakeAt : kNever;
    irqSample_ = irqSample;
    flagSetAt_ = flagSetAt;
    eeWriteAddress_ = eeAddress;
    eeWriteData_ = eeData;
    eecon2State_ = eecon2;
    eepromWritten_ = written;
    for (std::size_t i = 0; i < 5; ++i) {
        latch_[i] = latch[i] & kPortMask[i];
        input_[i] = input[i];
        driven_[i] = driven[i];
    }
    portBAtRead_ = atRead & 0xF0;
    rb0Level_ = levels & 1;
    ra4Level_ = levels & 2;
    eeDone_ = eeDone;
    tmr0Next_ = kNever;
    requestService();
    tmr0Rebase(anchorTicks, anchorCycle);
    return true;
}

} // namespace vireo::sim

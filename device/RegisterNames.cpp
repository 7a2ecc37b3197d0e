/*
 * Resolves file addresses and register names through one constant table of 52 registers with their
 * bit names, plus a short list of bank 2 and 3 registers known only by name. Each lookup by
 * address first folds the address through canonicalRegister, so any mirror of a register finds the
 * same entry. EECON1 appears twice: by name among the extras, and with its bits in its own entry,
 * which sfrAt checks first.
 */
#include "device/RegisterNames.h"

#include <algorithm>

namespace vireo::sim {

namespace {

// From the data sheet's register file map and the bit names of gputils' p16f877.inc.
constexpr std::array<SfrName, 52> kSfrs = {{
    {"INDF", 0x000, {"", "", "", "", "", "", "", ""}},
    {"TMR0", 0x001, {"", "", "", "", "", "", "", ""}},
    {"PCL", 0x002, {"", "", "", "", "", "", "", ""}},
    {"STATUS", 0x003, {"IRP", "RP1", "RP0", "NOT_TO", "NOT_PD", "Z", "DC", "C"}},
    {"FSR", 0x004, {"", "", "", "", "", "", "", ""}},
    {"PORTA", 0x005, {"", "", "RA5", "RA4", "RA3", "RA2", "RA1", "RA0"}},
    {"PORTB", 0x006, {"RB7", "RB6", "RB5", "RB4", "RB3", "RB2", "RB1", "RB0"}},
    {"PORTC", 0x007, {"RC7", "RC6", "RC5", "RC4", "RC3", "RC2", "RC1", "RC0"}},
    {"PORTD", 0x008, {"RD7", "RD6", "RD5", "RD4", "RD3", "RD2", "RD1", "RD0"}},
    {"PORTE", 0x009, {"", "", "", "", "", "RE2", "RE1", "RE0"}},
    {"PCLATH", 0x00A, {"", "", "", "", "", "", "", ""}},
    {"INTCON", 0x00B, {"GIE", "PEIE", "T0IE", "INTE", "RBIE", "T0IF", "INTF", "RBIF"}},
    {"PIR1", 0x00C, {"PSPIF", "ADIF", "RCIF", "TXIF", "SSPIF", "CCP1IF", "TMR2IF", "TMR1IF"}},
    {"PIR2", 0x00D, {"", "", "", "EEIF", "BCLIF", "", "", "CCP2IF"}},
    {"TMR1L", 0x00E, {"", "", "", "", "", "", "", ""}},
    {"TMR1H", 0x00F, {"", "", "", "", "", "", "", ""}},
    {"T1CON", 0x010, {"", "", "T1CKPS1", "T1CKPS0", "T1OSCEN", "NOT_T1SYNC", "TMR1CS", "TMR1ON"}},
    {"TMR2", 0x011, {"", "", "", "", "", "", "", ""}},
    {"T2CON",
     0x012,
     {"", "TOUTPS3", "TOUTPS2", "TOUTPS1", "TOUTPS0", "TMR2ON", "T2CKPS1", "T2CKPS0"}},
    {"SSPBUF", 0x013, {"", "", "", "", "", "", "", ""}},
    {"SSPCON", 0x014, {"WCOL", "SSPOV", "SSPEN", "CKP", "SSPM3", "SSPM2", "SSPM1", "SSPM0"}},
    {"CCPR1L", 0x015, {"", "", "", "", "", "", "", ""}},
    {"CCPR1H", 0x016, {"", "", "", "", "", "", "", ""}},
    {"CCP1CON", 0x017, {"", "", "CCP1X", "CCP1Y", "CCP1M3", "CCP1M2", "CCP1M1", "CCP1M0"}},
    {"RCSTA", 0x018, {"SPEN", "RX9", "SREN", "CREN", "ADDEN", "FERR", "OERR", "RX9D"}},
    {"TXREG", 0x019, {"", "", "", "", "", "", "", ""}},
    {"RCREG", 0x01A, {"", "", "", "", "", "", "", ""}},
    {"CCPR2L", 0x01B, {"", "", "", "", "", "", "", ""}},
    {"CCPR2H", 0x01C, {"", "", "", "", "", "", "", ""}},
    {"CCP2CON", 0x01D, {"", "", "CCP2X", "CCP2Y", "CCP2M3", "CCP2M2", "CCP2M1", "CCP2M0"}},
    {"ADRESH", 0x01E, {"", "", "", "", "", "", "", ""}},
    {"ADCON0", 0x01F, {"ADCS1", "ADCS0", "CHS2", "CHS1", "CHS0", "GO_DONE", "", "ADON"}},
    {"OPTION_REG", 0x081, {"NOT_RBPU", "INTEDG", "T0CS", "T0SE", "PSA", "PS2", "PS1", "PS0"}},
    {"TRISA", 0x085, {"", "", "TRISA5", "TRISA4", "TRISA3", "TRISA2", "TRISA1", "TRISA0"}},
    {"TRISB",
     0x086,
     {"TRISB7", "TRISB6", "TRISB5", "TRISB4", "TRISB3", "TRISB2", "TRISB1", "TRISB0"}},
    {"TRISC",
     0x087,
     {"TRISC7", "TRISC6", "TRISC5", "TRISC4", "TRISC3", "TRISC2", "TRISC1", "TRISC0"}},
    {"TRISD",
     0x088,
     {"TRISD7", "TRISD6", "TRISD5", "TRISD4", "TRISD3", "TRISD2", "TRISD1", "TRISD0"}},
    {"TRISE", 0x089, {"IBF", "OBF", "IBOV", "PSPMODE", "", "TRISE2", "TRISE1", "TRISE0"}},
    {"PIE1", 0x08C, {"PSPIE", "ADIE", "RCIE", "TXIE", "SSPIE", "CCP1IE", "TMR2IE", "TMR1IE"}},
    {"PIE2", 0x08D, {"", "", "", "EEIE", "BCLIE", "", "", "CCP2IE"}},
    {"PCON", 0x08E, {"", "", "", "", "", "", "NOT_POR", "NOT_BOR"}},
    {"SSPCON2", 0x091, {"GCEN", "ACKSTAT", "ACKDT", "ACKEN", "RCEN", "PEN", "RSEN", "SEN"}},
    {"PR2", 0x092, {"", "", "", "", "", "", "", ""}},
    {"SSPADD", 0x093, {"", "", "", "", "", "", "", ""}},
    {"SSPSTAT", 0x094, {"SMP", "CKE", "D_A", "P", "S", "R_W", "UA", "BF"}},
    {"TXSTA", 0x098, {"CSRC", "TX9", "TXEN", "SYNC", "", "BRGH", "TRMT", "TX9D"}},
    {"SPBRG", 0x099, {"", "", "", "", "", "", "", ""}},
    // The A parts' comparators and their voltage reference (PIC16F87XA data sheet).
    {"CMCON", 0x09C, {"C2OUT", "C1OUT", "C2INV", "C1INV", "CIS", "CM2", "CM1", "CM0"}},
    {"CVRCON", 0x09D, {"CVREN", "CVROE", "CVRR", "", "CVR3", "CVR2", "CVR1", "CVR0"}},
    {"ADRESL", 0x09E, {"", "", "", "", "", "", "", ""}},
    {"ADCON1", 0x09F, {"ADFM", "", "", "", "PCFG3", "PCFG2", "PCFG1", "PCFG0"}},
    {"EEDATA", 0x10C, {"", "", "", "", "", "", "", ""}},
}};

// The A parts' comparator registers: implementedRegister reports them as absent, although their
// names stay in the table.
constexpr int kCmcon = 0x09C, kCvrcon = 0x09D;

// Bank 2 and 3 registers of their own, beyond the table above.
struct Extra {
    const char* name;
    int address;
};
constexpr Extra kExtras[] = {
    {"EEADR", 0x10D}, {"EEDATH", 0x10E}, {"EEADRH", 0x10F}, {"EECON1", 0x18C}, {"EECON2", 0x18D}};
// Kept apart from kExtras so that sfrAt can give EECON1's bit names.
constexpr SfrName kEecon1 = {"EECON1", 0x18C, {"EEPGD", "", "", "", "WRERR", "WREN", "WR", "RD"}};

} // namespace

const std::array<SfrName, 52>& specialRegisters() {
    return kSfrs;
}

int canonicalRegister(int address) {
    // Only the 9 bits of bank and offset count, so bank is 0 to 3.
    const int a = address & 0x1FF;
    const int bank = a >> 7, offset = a & 0x7F;
    // 0x70-0x7F are the same bytes in all four banks: 0xF5 returns 0x75.
    if (offset >= 0x70) return offset;
    // INDF, PCL, STATUS, FSR, PCLATH and INTCON answer in every bank: 0x183 returns 0x003.
    if (offset == 0x00 || offset == 0x02 || offset == 0x03 || offset == 0x04 || offset == 0x0A ||
        offset == 0x0B)
        return offset;
    // Banks 2 and 3 mirror TMR0/PORTB and OPTION_REG/TRISB of banks 0 and 1: 0x106 gives 0x006,
    // and 0x181 gives 0x081.
    if (bank >= 2 && (offset == 0x01 || offset == 0x06)) return ((bank & 1) << 7) | offset;
    return a;
}

bool implementedRegister(int address) {
    const int c = canonicalRegister(address);
    const int bank = c >> 7, offset = c & 0x7F;
    if (offset >= 0x70) return true;
    // General purpose RAM starts at offset 0x20 in banks 0 and 1 and at offset 0x10 in banks 2 and
    // 3.
    if (bank <= 1 ? offset >= 0x20 : offset >= 0x10) return true;
    if (bank == 0) return true;                    // 0x00-0x1F are all there
    if (c == kCmcon || c == kCvrcon) return false; // an A part's own (debugger/PartRegisters)
    for (const SfrName& s : kSfrs)
        if (s.address == c) return true;
    for (const Extra& e : kExtras)
        if (e.address == c) return true;
    // An address in banks 1 to 3 below RAM that no table names, such as 0x090, reads as
    // unimplemented.
    return false;
}

std::optional<int> sfrAddress(const QString& name) {
    for (const SfrName& s : kSfrs)
        if (name == QLatin1String(s.name)) return s.address;
    for (const Extra& e : kExtras)
        if (name == QLatin1String(e.name)) return e.address;
    return std::nullopt;
}

const SfrName* sfrAt(int address) {
    const int c = canonicalRegister(address);
    if (c == kEecon1.address) return &kEecon1;
    const auto it =
        std::find_if(kSfrs.begin(), kSfrs.end(), [c](const SfrName& s) { return s.address == c; });
    if (it == kSfrs.end()) return nullptr;
    // A register whose bits are all unnamed, such as TMR0 or FSR, gives nullptr, just as an
    // unknown address does.
    return std::any_of(it->bits.begin(), it->bits.end(), [](const char* b) { return *b; })
               ? &*it
               : nullptr;
}

QString sfrName(int address) {
    // The address is folded to its mirror first, so 0x186 gives "TRISB".
    const int c = canonicalRegister(address);
    for (const SfrName& s : kSfrs)
        if (s.address == c) return QLatin1String(s.name);
    for (const Extra& e : kExtras)
        if (e.address == c) return QLatin1String(e.name);
    // General purpose and unnamed locations give an empty string.
    return {};
}

} // namespace vireo::sim

#pragma once
// The PIC16F877's special function registers (and the A parts' CMCON and CVRCON) by the names
// their include files give them, their bits by name, and where each file address really lands
// (mirrors, the shared 0x70-0x7F, unimplemented locations). What a debugger's watches and
// conditions need.

#include <QString>

#include <array>
#include <optional>

namespace vireo::sim {

struct SfrName {
    const char* name;
    int address; // 9 bits: bank × 0x80 + offset
    // Bit names from bit 7 down to bit 0; "" where a bit has no name (reads 0).
    std::array<const char*, 8> bits;
};

// Every special function register, by address.
const std::array<SfrName, 52>& specialRegisters();
// By name as the include file spells it ("PORTB", "OPTION_REG"); none for anything else.
std::optional<int> sfrAddress(const QString& name);
// The register's name at a file address, any of its mirrors ("" for a general purpose one).
QString sfrName(int address);
// The named bits of the register at a file address, bit 7 first; none for a register without.
const SfrName* sfrAt(int address);

// The lowest address a file address answers at: a register in every bank answers at its
// bank 0 address, the shared 0x70-0x7F at 0x70-0x7F, TMR0/PORTB/OPTION_REG/TRISB at theirs.
int canonicalRegister(int address);
// False for a location that reads 0 and ignores writes on the PIC16F877.
bool implementedRegister(int address);

} // namespace vireo::sim

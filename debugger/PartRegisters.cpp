/*
 * Decides whether a file address is a register on a part by folding it to its canonical address
 * and excluding what that part lacks.
 */
#include "debugger/PartRegisters.h"

#include "device/RegisterNames.h"

namespace vireo::sim {

namespace {

constexpr int kPortD = 0x08, kPortE = 0x09, kTrisD = 0x88, kTrisE = 0x89;
constexpr int kCmcon = 0x9C, kCvrcon = 0x9D;

} // namespace

bool implementedOnPart(const PicPart& part, int address) {
    int a = address & 0x1FF;
    const int offset = a & 0x7F;
    // A small part maps 0x120 to 0x20, while 0x110 returns false.
    if (part.ramBytes < 368 && a >= 0x100 && offset >= 0x10) {
        if (offset < 0x20) return false;
        a -= 0x100; // the bank below, where these addresses land
    }
    const int c = canonicalRegister(a);
    if (c == kCmcon || c == kCvrcon) return part.aPart;
    if (!part.hasPortDE() && (c == kPortD || c == kPortE || c == kTrisD || c == kTrisE))
        return false;
    return implementedRegister(c);
}

} // namespace vireo::sim

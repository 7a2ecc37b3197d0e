#pragma once
// What a debugger hears from a Pic16F87x it is attached to (Pic16F87x::attachMonitor): the
// things a look from outside an instruction cannot see. Each call comes during the
// instruction (or the interrupt's entry) that caused it; one that returns true stops run()
// after that instruction, with StopReason::Monitor.

#include <cstdint>

namespace vireo::sim {

class CoreMonitor {
public:
    virtual ~CoreMonitor() = default;

    // A CALL or an interrupt at `address` pushed onto a full stack: the oldest return address
    // is lost.
    virtual bool stackOverflow(std::uint16_t address) = 0;
    // RETURN, RETLW or RETFIE at `address` with nothing pushed.
    virtual bool stackUnderflow(std::uint16_t address) = 0;
    // The program read a register watched with setReadWatch (canonical address).
    virtual bool registerRead(unsigned canonical) = 0;
    // The program is about to write `value` to a register watched with setWriteWatch; the
    // register still holds what it held before.
    virtual bool registerWritten(unsigned canonical, std::uint8_t value) = 0;
    // An interrupt was taken: the next instruction is the handler's first.
    virtual void interrupted() = 0;
    // The watchdog timed out while the device was awake, at `address`: a reset follows.
    virtual bool watchdogReset(std::uint16_t address) = 0;
};

} // namespace vireo::sim

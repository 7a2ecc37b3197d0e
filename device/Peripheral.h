#pragma once
// One peripheral of the PIC16F877 (a timer, the data EEPROM, the ports...): the core hands it
// its registers and its timed events, and knows nothing else of it.
//
// Registers: a peripheral claims canonical register addresses (DeviceCore::claim); the core
// then calls read/write for every access by the running program to them (also through INDF)
// and peek/poke for the monitor's. Where the register's byte lives is up to the peripheral:
// it may keep it in the core's register file (DeviceCore::sfr) or compute it when asked (a
// counter). It may also watch a register another part owns (DeviceCore::watch): it hears of
// every write to it after the owner has stored it.
//
// A register that a program polls and whose read is only its byte (no side effect, nothing
// computed) is better claimed with DeviceCore::claimWrites: writes still come to write/poke,
// but the program's and the monitor's reads take sfr(address) straight from the register
// file, with no call. The peripheral then keeps sfr(address) exactly what a read returns,
// unimplemented bits 0, at every moment.
//
// Time: a peripheral registers event slots (DeviceCore::addEvent) and sets each one's due
// cycle (DeviceCore::schedule); the core calls event() at the first instruction boundary at
// or after that cycle, earliest first, with the cycle it was due. Nothing is called per cycle.

#include "device/Pin.h"

#include <cstdint>

namespace vireo {
class EscritorEstado;
class LectorEstado;
} // namespace vireo

namespace vireo::sim {

class Peripheral {
public:
    virtual ~Peripheral() = default;

    // What the register holds, with no side effect: the monitor's view.
    virtual std::uint8_t peek(unsigned address) const = 0;
    // A read by the running program; what it reads may leave a trace (PORTB's change latch).
    virtual std::uint8_t read(unsigned address) { return peek(address); }
    // A write by the running program.
    virtual void write(unsigned address, std::uint8_t value) = 0;
    // A write by the monitor: the value changes and nothing else happens (no prescaler
    // cleared, no write started). By default the program's write.
    virtual void poke(unsigned address, std::uint8_t value) { write(address, value); }
    // A register this peripheral watches was written, `fromProgram` or by the monitor.
    virtual void watched(unsigned address, bool fromProgram) {
        (void)address;
        (void)fromProgram;
    }

    // After the core has set the register file to its reset values: a power-on reset, or a
    // reset of the running device (MCLR).
    virtual void reset(bool powerOn) = 0;
    // One of this peripheral's events, registered with `tag`, became due at `cycle`.
    virtual void event(int tag, std::uint64_t cycle) {
        (void)tag;
        (void)cycle;
    }
    // A pin this peripheral watches (IoPorts::watchPin) changed its level.
    virtual void pinChanged(Pin pin, bool level) {
        (void)pin;
        (void)level;
    }
    // The instruction clock stops (SLEEP) or starts again (wake-up), at the core's cycles().
    virtual void sleepChanged(bool asleep) { (void)asleep; }

    // The peripheral's own state, beyond the register file that the core saves.
    virtual void save(EscritorEstado& out) const { (void)out; }
    // False when the data are not what save() writes; the reader then says so too.
    virtual bool load(LectorEstado& in) {
        (void)in;
        return true;
    }
};

} // namespace vireo::sim

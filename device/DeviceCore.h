#pragma once
// What a peripheral knows of the chip it sits in: the register file, the cycle count, the one
// event schedule, who answers for which register, the part and its pin bus, and the few things
// it asks of the processor (skip or stall instructions, a watchdog reset, program memory).
// Pic16F87x is the one chip built on it; a peripheral includes this and never the chip.
//
// The register file and the schedule are plain members that the instruction loop reads
// directly; the calls a peripheral makes at every access (sfr, cycles, now, schedule) are
// inline. Only the processor's hooks, rare and off the instruction path, are virtual.

#include "device/PicPart.h"
#include "device/PinBus.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace vireo::sim {

class Peripheral;

class DeviceCore {
public:
    static constexpr int kProgramWords = 0x2000;
    static constexpr int kRegisterFileSize = 512; // bank × 0x80 + offset, four banks
    static constexpr std::uint64_t kNever = ~std::uint64_t(0);

    // The peripherals hold on to their core.
    DeviceCore(const DeviceCore&) = delete;
    DeviceCore& operator=(const DeviceCore&) = delete;

    const PicPart& part() const { return part_; }
    std::uint32_t clockHz() const { return clockHz_; }
    // The configuration word (0x2007).
    std::uint16_t configWord() const { return configWord_; }
    // Instruction cycles since the last power-on reset (a sleeping cycle counts too).
    std::uint64_t cycles() const { return cycles_; }
    PinBus& pinBus() { return pinBus_; }
    const PinBus& pinBus() const { return pinBus_; }

    // --- Registers (device/Peripheral.h) -----------------------------------------------------

    // `owner` answers for the register at canonical `address` from now on. A register the
    // part does not have stays unimplemented, whoever asks for it.
    void claim(unsigned address, Peripheral& owner);
    // `owner` answers for writes to the register at canonical `address` from now on; reads
    // are the byte it keeps in sfr(address), read straight from the register file.
    void claimWrites(unsigned address, Peripheral& owner);
    // `watcher` hears of every write to the register at canonical `address`.
    void watch(unsigned address, Peripheral& watcher);
    // The byte of a special function register in the register file, by canonical address.
    std::uint8_t& sfr(unsigned address) { return file_[address & 0x1FF]; }
    std::uint8_t sfr(unsigned address) const { return file_[address & 0x1FF]; }
    // Sets interrupt flag bits (INTCON, PIR1, PIR2); `at` is the cycle a timed event set them.
    void raiseFlag(unsigned address, std::uint8_t mask, std::uint64_t at = kNever) {
        file_[address] |= mask;
        if (at != kNever) flagSetAt_ = std::min(flagSetAt_, at);
        requestService();
    }

    // --- Time --------------------------------------------------------------------------------

    // A new event slot of `owner`, its event() called with `tag`; not due until scheduled.
    int addEvent(Peripheral& owner, int tag);
    // `p` goes away before the core (a device outside the PIC that keeps time by the core's
    // schedule, like the serial line): its events and its part in resets end.
    void forget(Peripheral& p);
    // The slot's event becomes due at `cycle` (kNever: not at all).
    void schedule(int slot, std::uint64_t cycle) {
        std::uint64_t& due = dues_[std::size_t(slot)];
        const std::uint64_t before = due;
        due = cycle;
        if (cycle < earliest_)
            earliest_ = cycle;
        else if (before == earliest_ && cycle > before)
            findEarliest();
        if (cycle < nextEvent_) {
            nextEvent_ = cycle;
            limit_ = std::min(limit_, cycle);
        }
    }
    // When the slot's event is due (kNever: not scheduled).
    std::uint64_t scheduled(int slot) const { return dues_[std::size_t(slot)]; }
    // The cycle things happen at: while a timed event is handled, the cycle it was due;
    // otherwise cycles() (during an instruction, the cycle it started at).
    std::uint64_t now() const { return eventCycle_ != kNever ? eventCycle_ : cycles_; }
    // Something that decides on an interrupt or a wake-up changed: look at the next boundary.
    void requestService() {
        nextEvent_ = 0;
        limit_ = 0;
    }

    // --- The processor -----------------------------------------------------------------------

    // The next `count` instruction words are fetched but not executed (a program memory read).
    virtual void skipInstructions(int count) = 0;
    // After the instruction under way, the processor halts for `count` cycles (a program
    // memory write); the peripherals go on, nothing wakes it earlier.
    virtual void stall(std::uint64_t count) = 0;
    // The watchdog timed out: a reset with TO clear, or a wake-up from SLEEP.
    virtual void watchdogTimeOut() = 0;
    // Program memory (14-bit words), as the running program reads and writes it.
    virtual std::uint16_t programWord(int address) const = 0;
    virtual void setProgramWord(int address, std::uint16_t word) = 0;

protected:
    // `implemented`, by canonical address: the registers the part has.
    DeviceCore(const PicPart& part, const std::array<bool, kRegisterFileSize>& implemented,
               std::uint32_t clockHz, std::uint16_t configWord)
        : part_(part), implemented_(implemented), clockHz_(clockHz), configWord_(configWord) {}
    ~DeviceCore() = default;

    // The claims or watches of the register at canonical `address` changed.
    virtual void claimsChanged(unsigned address) = 0;
    void findEarliest();

    struct Event {
        Peripheral* owner;
        int tag;
    };

    const PicPart& part_;
    const std::array<bool, kRegisterFileSize>& implemented_;
    std::uint32_t clockHz_;
    std::uint16_t configWord_;
    // Storage by canonical address (the lowest address a register answers at).
    std::array<std::uint8_t, kRegisterFileSize> file_{};
    // By canonical address: the peripheral that answers for the register, if any, and
    // whether it claimed only the writes (claimWrites).
    std::array<Peripheral*, kRegisterFileSize> owner_{};
    std::array<bool, kRegisterFileSize> readsStored_{};
    std::array<bool, kRegisterFileSize> watched_{};
    std::vector<std::pair<unsigned, Peripheral*>> watchers_;
    std::vector<Peripheral*> peripherals_;
    // The one event schedule: every peripheral's timed events, looked at when the earliest
    // is due. The due cycles lie apart from their owners, so that finding the earliest reads
    // only them.
    std::vector<Event> events_;
    std::vector<std::uint64_t> dues_;
    std::uint64_t earliest_ = kNever; // the earliest due cycle in dues_

    std::uint64_t cycles_ = 0;
    std::uint64_t nextEvent_ = 0;       // a boundary at or after this cycle needs service
    std::uint64_t limit_ = 0;           // where the current burst of instructions stops
    std::uint64_t flagSetAt_ = kNever;  // cycle a timed event set its flag
    std::uint64_t eventCycle_ = kNever; // the due cycle of the event being handled

    // Before the peripherals, which attach to it, and gone after them.
    PinBus pinBus_;

private:
    void enlist(Peripheral& p);
};

} // namespace vireo::sim

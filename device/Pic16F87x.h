#pragma once
// The PIC16F877 that sits on the board: the 14-bit core, its register file, TMR0, interrupts,
// the data EEPROM and the five ports, exact to the device data sheet.
//
// Like VirtualBoard, it has no clock inside: cycles go in, state comes out. Whoever drives it
// (the virtual board, vireoctl simulate, the tests) decides how many cycles pass and when.
// The oscillator frequency is only needed to turn the EEPROM's write time into cycles.

#include "device/AdConverter.h"
#include "device/Ccp.h"
#include "device/Comparators.h"
#include "device/CoreMonitor.h"
#include "device/DataEeprom.h"
#include "device/DeviceCore.h"
#include "device/ExecutionHistory.h"
#include "device/IoPorts.h"
#include "device/Mssp.h"
#include "device/Peripheral.h"
#include "device/PicPart.h"
#include "device/Pin.h"
#include "device/PinBus.h"
#include "device/Timer0.h"
#include "device/Timer1.h"
#include "device/Timer2.h"
#include "device/Usart.h"
#include "device/Watchdog.h"

#include <QByteArray>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace vireo::sim {

// Why run() returned.
enum class StopReason : std::uint8_t {
    Budget,         // the cycles asked for have passed
    Breakpoint,     // the next instruction is at a marked program address (not executed)
    DataBreakpoint, // the last instruction wrote a marked register (stopRegister())
    Monitor,        // the attached monitor asked for a stop after the last instruction
};

class Pic16F87x final : public DeviceCore {
public:
    static constexpr int kEepromSize = DataEeprom::kSize;
    static constexpr int kStackDepth = 8;
    static constexpr std::uint32_t kDefaultClockHz = 20'000'000;

    explicit Pic16F87x(std::uint32_t clockHz = kDefaultClockHz);
    // A chip of the family; the one above is a PIC16F877. The part is fixed for the chip's
    // life: another part is another chip.
    Pic16F87x(PicModel model, std::uint32_t clockHz);
    // The part's register map: where each file address leads, masks and reset values.
    struct Tables;

    void setClockHz(std::uint32_t hz);

    // The configuration word (0x2007): FOSC, WDTE, PWRTE, BOREN, LVP, CPD, WRT, DEBUG, CP.
    // The board's: HS oscillator, watchdog off, power-up timer off, program memory writable.
    // The watchdog follows WDTE at once; the power-up timer acts at the next power-on reset.
    static constexpr std::uint16_t kBoardConfigWord = 0x3F7A;
    void setConfigWord(std::uint16_t word);

    // Power-on reset: special function registers to their power-on values, general purpose
    // registers to 0, W 0, PC 0, the stack and timers cleared, no EEPROM write pending, awake.
    // Program memory, EEPROM and input levels are kept. With the power-up timer enabled
    // (PWRTE clear) the first instruction runs 72 ms (nominal) later; cycles() counts them.
    void powerOnReset();
    // A reset of the running device (MCLR): special function registers to their reset values,
    // general purpose registers kept, PC 0, awake. What the board's RTS pulse does.
    void reset();

    // Program memory (14-bit words) and data EEPROM.
    std::uint16_t programWord(int address) const override;
    void setProgramWord(int address, std::uint16_t word) override;
    std::uint8_t eeprom(int address) const;
    void setEeprom(int address, std::uint8_t value);
    // True when the running program completed an EEPROM write since the last call.
    bool takeEepromWritten();

    // The register file as the monitor sees it, by file address 0x000–0x1FF: mirrors and the
    // shared 0x70–0x7F resolve as on the device, unimplemented locations read 0 and ignore
    // writes, bits that read as 0 read as 0. Neither call has a side effect on the device
    // (no jump on PCL, no prescaler clear on TMR0, no flag cleared by a read); a port reads
    // as the program would read it (input levels for inputs, the latch for outputs).
    std::uint8_t readRegister(int address) const;
    void writeRegister(int address, std::uint8_t value);

    std::uint8_t w() const;
    void setW(std::uint8_t value);
    std::uint16_t pc() const; // 13 bits
    void setPc(std::uint16_t address);
    bool sleeping() const;

    // Executes one instruction (or one cycle of sleep) and returns the cycles it took. A
    // breakpoint does not stop it.
    int step();
    // Executes whole instructions until at least `budget` cycles have passed, or a breakpoint
    // stops it (stopReason() says which); returns the cycles run (at most one more than the
    // budget, as an instruction is never split). The instruction at PC when it starts runs
    // even when its address is marked: a debugger resumes from a breakpoint with run().
    std::uint64_t run(std::uint64_t budget);

    // Breakpoints for a debugger. A marked program address stops run() before the
    // instruction there executes; a marked register (by file address: its mirrors count too)
    // stops it after an instruction of the program wrote it, also through INDF. Unmarked, they
    // cost nothing.
    void setBreakpoint(int address, bool on);
    bool breakpoint(int address) const;
    void setDataBreakpoint(int fileAddress, bool on);
    bool dataBreakpoint(int fileAddress) const;
    void clearBreakpoints();
    StopReason stopReason() const { return stopReason_; }
    // After a data breakpoint: the canonical file address written.
    int stopRegister() const { return stopRegister_; }

    // A debugger's view from inside. With a monitor or a trace attached, run() and step() go
    // through a second copy of the instruction loop that counts the return addresses pushed,
    // writes one record per instruction executed into the trace and calls the monitor; with
    // neither, the plain loop runs and pays nothing. Either may be null.
    void attachMonitor(CoreMonitor* monitor, ExecutionHistory* trace);
    // Return addresses pushed and not yet returned to (0 to 8), counted while attached; a
    // reset empties it. A debugger going back in time sets it again.
    int callDepth() const { return callDepth_; }
    void setCallDepth(int depth);
    // The return address `level` calls down: 0 is the last pushed.
    std::uint16_t returnAddress(int level) const;
    // While attached: where the instruction under way (or the last one) was fetched.
    std::uint16_t instructionAddress() const { return at_; }
    // Registers (file address: mirrors count) whose reads or writes by the program the monitor
    // hears of.
    void setReadWatch(int fileAddress, bool on);
    void setWriteWatch(int fileAddress, bool on);

    // The pins. An outside circuit sets input levels (0 unless set; a PORTB pin never set
    // reads 1 while the program has the weak pull-ups on); an output pin shows its latch.
    // Reading a port gives, bit by bit, the latch of outputs and the level of inputs.
    // setInputLevel is the pin bus's fixed level; devices attach to pinBus().
    void setInputLevel(Port port, int bit, bool level);
    bool inputLevel(Port port, int bit) const;
    std::uint8_t latch(Port port) const;
    std::uint8_t tris(Port port) const;
    bool pinLevel(Port port, int bit) const;

    // Everything volatile (register file, W, PC, stack, every peripheral's state, sleep,
    // input levels, cycle count) but not program memory or EEPROM.
    QByteArray saveState() const;
    // False, and nothing changed, when the data are not an intact state of this format.
    bool loadState(const QByteArray& data);

    // The processor's side of what the peripherals use (device/DeviceCore.h).
    void skipInstructions(int count) override;
    void stall(std::uint64_t count) override { halt(cycles_ + 1 + count); }
    void watchdogTimeOut() override;

    // The peripherals, for the tests and the board.
    Timer0& timer0() { return timer0_; }
    Timer1& timer1() { return timer1_; }
    Timer2& timer2() { return timer2_; }
    Ccp& ccp1() { return ccp1_; }
    Ccp& ccp2() { return ccp2_; }
    Watchdog& watchdog() { return watchdog_; }
    AdConverter& adConverter() { return adc_; }
    Usart& usart() { return usart_; }
    Mssp& mssp() { return mssp_; }
    // The A parts' comparators and voltage reference; null on the other parts.
    Comparators* comparators() { return comparators_.get(); }
    IoPorts& ports() { return ports_; }
    const IoPorts& ports() const { return ports_; }

private:
    // A program word decoded once: the operation (with its destination folded in), the file
    // address within the bank and the literal, jump target or bit mask.
    struct Op {
        std::uint8_t kind;
        std::uint8_t file;
        std::uint16_t arg;
    };

    // PC, the cycle count, where the burst stops and the bank STATUS selects, kept in
    // registers while instructions run. Around anything that may look at or move them (a
    // special register's access, the monitor, the watchdog), leave() writes them back and
    // burst() takes them up again. Only a special write changes the bank bits of STATUS.
    struct Burst {
        std::uint16_t pc;
        unsigned bank;
        std::uint64_t cycles;
        std::uint64_t limit;
    };
    Burst burst() const { return {pc_, unsigned(file_[3] & 0x60u) << 2, cycles_, limit_}; }
    void leave(const Burst& b) {
        pc_ = b.pc;
        cycles_ = b.cycles;
    }

    static Op decode(std::uint16_t word);
    template <bool Monitored> void runBurst();
    template <bool Monitored> void runLoop(std::uint64_t end);
    void pushed(std::uint16_t address);
    void popped(std::uint16_t address);
    void mark(int fileAddress, std::uint8_t bit, bool on);
    [[gnu::noinline]] bool breakHere();
    void stopRun(StopReason reason);
    bool serviceEvents(std::uint64_t end);
    void settleEvents();
    void vectorInterrupt(std::uint64_t dummyCycles);
    bool interruptRequested() const;
    void enterSleep();
    void wake();

    std::uint8_t readFile(unsigned address, Burst& b);
    // STATUS bits a write leaves alone: TO and PD always; C, DC and Z too when the instruction
    // sets flags of its own (the data sheet disables their write then).
    static constexpr std::uint8_t kStatusReadOnly = 0x18;
    static constexpr std::uint8_t kStatusFlagsKept = 0x1F;
    void writeFile(unsigned address, std::uint8_t value, Burst& b,
                   std::uint8_t statusKeeps = kStatusReadOnly);
    std::uint8_t readSpecial(unsigned canonical);
    void writeSpecial(unsigned canonical, std::uint8_t value,
                      std::uint8_t statusKeeps = kStatusReadOnly);
    void notifyWatchers(unsigned canonical, bool fromProgram);
    // Only the bits the device lets a write change.
    void storeWritable(unsigned canonical, std::uint8_t value);
    std::uint8_t peek(unsigned canonical) const;
    unsigned indirectAddress() const;
    // Sets a register's entries in the read and write maps from its owner, watches and marks.
    void markSpecial(unsigned canonical);
    void claimsChanged(unsigned canonical) override { markSpecial(canonical); }
    void halt(std::uint64_t until);

    void resetRegisters(bool powerOn);

    // The STATUS flags, each rule written once.
    void setStatusFlags(std::uint8_t mask, std::uint8_t flags) {
        file_[3] = std::uint8_t((file_[3] & ~mask) | flags);
    }
    // Z from a result.
    void setZ(std::uint8_t result) { setStatusFlags(0x04, result ? 0 : 0x04); }
    // C from the bit shifted out.
    void setC(unsigned bit) { setStatusFlags(0x01, std::uint8_t(bit & 1)); }
    // C, DC and Z of a + b (C and DC: carries out of bits 7 and 3).
    void setCDcZForAdd(unsigned a, unsigned b) {
        const unsigned sum = a + b;
        setStatusFlags(0x07, std::uint8_t((sum > 0xFF ? 0x01 : 0) |
                                          ((a & 0xF) + (b & 0xF) > 0xF ? 0x02 : 0) |
                                          ((sum & 0xFF) ? 0 : 0x04)));
    }
    // C, DC and Z of a - b (C and DC: no borrow out of bits 7 and 3).
    void setCDcZForSub(unsigned a, unsigned b) {
        setStatusFlags(0x07,
                       std::uint8_t((a >= b ? 0x01 : 0) | ((a & 0xF) >= (b & 0xF) ? 0x02 : 0) |
                                    (((a - b) & 0xFF) ? 0 : 0x04)));
    }

    const Tables& tables_;
    // Program addresses wrap at the part's memory: a 4K part ignores the PC's top bit.
    std::uint16_t pcMask_;
    std::array<std::uint16_t, kProgramWords> program_{};
    std::array<Op, kProgramWords> ops_{};
    // By file address, one for reads and one for writes: the canonical address, with
    // kSpecial when a plain byte will not do.
    std::array<std::uint16_t, kRegisterFileSize> readMap_{};
    std::array<std::uint16_t, kRegisterFileSize> writeMap_{};

    std::uint8_t w_ = 0;
    std::uint16_t pc_ = 0;
    std::array<std::uint16_t, kStackDepth> stack_{};
    std::uint8_t sp_ = 0;
    bool sleeping_ = false;
    // Held (the power-up timer, a program memory write): as if asleep until wakeAt_, but
    // nothing else wakes it and the peripherals do not stop.
    bool halted_ = false;
    std::uint64_t wakeAt_ = kNever;    // asleep, waking at this cycle
    std::uint64_t irqSample_ = kNever; // cycle an interrupt request was sampled

    std::bitset<kProgramWords> breakpoints_;
    // By canonical address: kMarkStop (a data breakpoint), kMarkWrite, kMarkRead.
    static constexpr std::uint8_t kMarkStop = 1, kMarkWrite = 2, kMarkRead = 4;
    std::array<std::uint8_t, kRegisterFileSize> marks_{};
    CoreMonitor* monitor_ = nullptr;
    ExecutionHistory* trace_ = nullptr;
    bool monitored_ = false;
    int callDepth_ = 0;
    std::uint16_t at_ = 0;
    int resumeAt_ = -1; // the marked address run() or step() may execute once
    bool executing_ = false;
    bool stopped_ = false;
    StopReason stopReason_ = StopReason::Budget;
    int stopRegister_ = -1;

    // Declared last: they hold on to the core above.
    IoPorts ports_;
    Timer0 timer0_;
    DataEeprom eeprom_;
    Timer1 timer1_;
    Timer2 timer2_;
    Ccp ccp1_;
    Ccp ccp2_;
    Watchdog watchdog_;
    AdConverter adc_;
    Usart usart_;
    Mssp mssp_;
    // Only on the parts that have them.
    std::unique_ptr<Comparators> comparators_;
};

} // namespace vireo::sim

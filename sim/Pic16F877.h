#pragma once
// The PIC16F877 that sits on the board: the 14-bit core, its register file, TMR0, interrupts,
// the data EEPROM and the five ports, exact to the device data sheet.
//
// Like VirtualBoard, it has no clock inside: cycles go in, state comes out. Whoever drives it
// (the virtual board, vireoctl simulate, the tests) decides how many cycles pass and when.
// The oscillator frequency is only needed to turn the EEPROM's write time into cycles.

#include <QByteArray>
#include <array>
#include <cstdint>

namespace vireo::sim {

enum class Port : std::uint8_t { A, B, C, D, E };

class Pic16F877 {
public:
    static constexpr int kProgramWords = 0x2000;
    static constexpr int kRegisterFileSize = 512; // bank × 0x80 + offset, four banks
    static constexpr int kEepromSize = 256;
    static constexpr int kStackDepth = 8;
    static constexpr std::uint32_t kDefaultClockHz = 20'000'000;

    explicit Pic16F877(std::uint32_t clockHz = kDefaultClockHz);

    std::uint32_t clockHz() const;
    void setClockHz(std::uint32_t hz);

    // Power-on reset: special function registers to their power-on values, general purpose
    // registers to 0, W 0, PC 0, the stack and timers cleared, no EEPROM write pending, awake.
    // Program memory, EEPROM and input levels are kept.
    void powerOnReset();
    // A reset of the running device (MCLR): special function registers to their reset values,
    // general purpose registers kept, PC 0, awake. What the board's RTS pulse does.
    void reset();

    // Program memory (14-bit words) and data EEPROM.
    std::uint16_t programWord(int address) const;
    void setProgramWord(int address, std::uint16_t word);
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
    // Instruction cycles since the last power-on reset (a sleeping cycle counts too).
    std::uint64_t cycles() const;

    // Executes one instruction (or one cycle of sleep) and returns the cycles it took.
    int step();
    // Executes whole instructions until at least `budget` cycles have passed; returns the
    // cycles run (at most one more than the budget, as an instruction is never split).
    std::uint64_t run(std::uint64_t budget);

    // The pins. An outside circuit sets input levels (0 unless set; a PORTB pin never set
    // reads 1 while the program has the weak pull-ups on); an output pin shows its latch.
    // Reading a port gives, bit by bit, the latch of outputs and the level of inputs.
    void setInputLevel(Port port, int bit, bool level);
    bool inputLevel(Port port, int bit) const;
    std::uint8_t latch(Port port) const;
    std::uint8_t tris(Port port) const;
    bool pinLevel(Port port, int bit) const;

    // Everything volatile (register file, W, PC, stack, prescaler and timer state, a pending
    // EEPROM write, sleep, input levels, cycle count) but not program memory or EEPROM.
    QByteArray saveState() const;
    // False, and nothing changed, when the data are not an intact state of this format.
    bool loadState(const QByteArray& data);

private:
    // A program word decoded once: the operation (with its destination folded in), the file
    // address within the bank and the literal, jump target or bit mask.
    struct Op {
        std::uint8_t kind;
        std::uint8_t file;
        std::uint16_t arg;
    };

    static Op decode(std::uint16_t word);
    int execute();
    bool serviceEvents(std::uint64_t end);
    void settleEvents();
    void vectorInterrupt(std::uint64_t dummyCycles);
    bool interruptRequested() const;

    std::uint8_t readFile(unsigned address);
    // STATUS bits a write leaves alone: TO and PD always; C, DC and Z too when the instruction
    // sets flags of its own (the data sheet disables their write then).
    static constexpr std::uint8_t kStatusReadOnly = 0x18;
    static constexpr std::uint8_t kStatusFlagsKept = 0x1F;
    void writeFile(unsigned address, std::uint8_t value,
                   std::uint8_t statusKeeps = kStatusReadOnly);
    std::uint8_t readSpecial(unsigned address, unsigned canonical);
    void writeSpecial(unsigned canonical, std::uint8_t value,
                      std::uint8_t statusKeeps = kStatusReadOnly);
    // Only the bits the device lets a write change.
    void storeWritable(unsigned canonical, std::uint8_t value);
    std::uint8_t peek(unsigned canonical) const;
    unsigned indirectAddress() const;

    std::uint8_t portValue(int port) const;
    std::uint8_t outsideLevels(int port) const;
    std::uint8_t analogMask(int port) const;
    void pinsChanged(bool raiseFlags);
    void checkPortBMismatch();

    int tmr0Scale() const;
    bool tmr0Internal() const;
    std::uint64_t tmr0Ticks() const;
    void tmr0Rebase(std::uint64_t ticks, std::uint64_t fromCycle);
    void tmr0ExternalTick();
    void optionChanged(std::uint8_t before);
    void updateNextEvent();
    void requestService() {
        nextEvent_ = 0;
        limit_ = 0;
    }

    void writeEecon1(std::uint8_t value, bool fromProgram);
    void completeEepromWrite();
    std::uint64_t eepromWriteCycles() const;
    void resetRegisters(bool powerOn);
    void setStatusFlags(std::uint8_t mask, std::uint8_t flags) {
        file_[3] = std::uint8_t((file_[3] & ~mask) | flags);
    }

    std::uint32_t clockHz_;
    std::array<std::uint16_t, kProgramWords> program_{};
    std::array<Op, kProgramWords> ops_{};
    std::array<std::uint8_t, kEepromSize> eeprom_{};
    // Storage by canonical address (the lowest address a register answers at).
    std::array<std::uint8_t, kRegisterFileSize> file_{};

    std::uint8_t w_ = 0;
    std::uint16_t pc_ = 0;
    std::array<std::uint16_t, kStackDepth> stack_{};
    std::uint8_t sp_ = 0;
    std::uint64_t cycles_ = 0;
    std::uint64_t nextEvent_ = 0; // a boundary at or after this cycle needs serviceEvents()
    std::uint64_t limit_ = 0;     // where run()'s current burst of instructions stops
    bool sleeping_ = false;
    std::uint64_t wakeAt_ = ~std::uint64_t(0);    // asleep, waking at this cycle
    std::uint64_t irqSample_ = ~std::uint64_t(0); // cycle an interrupt request was sampled
    std::uint64_t flagSetAt_ = ~std::uint64_t(0); // cycle a timed event set its flag

    std::uint64_t tmr0AnchorTicks_ = 0; // prescaler input pulses counted at the anchor
    std::uint64_t tmr0AnchorCycle_ = 0; // counting resumes here (after the write inhibit)
    std::uint64_t tmr0Next_ = 0;        // cycle of the next overflow, or never

    std::uint64_t eeDone_ = 0; // cycle when the pending EEPROM write completes
    std::uint8_t eeWriteAddress_ = 0;
    std::uint8_t eeWriteData_ = 0;
    std::uint8_t eecon2State_ = 0; // 0 idle, 1 after 0x55, 2 after 0x55 then 0xAA
    bool eepromWritten_ = false;

    std::array<std::uint8_t, 5> latch_{};
    std::array<std::uint8_t, 5> input_{};
    std::array<std::uint8_t, 5> driven_{}; // pins whose level was ever set from outside
    std::uint8_t portBAtRead_ = 0;         // RB7:RB4 as the program last read them
    bool rb0Level_ = false;
    bool ra4Level_ = false;
};

} // namespace vireo::sim

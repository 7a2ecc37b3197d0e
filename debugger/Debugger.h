#pragma once
// A debugging session on a Pic16F87x, with no widgets: breakpoints (with a condition and a
// hit count), data breakpoints, stepping, a stopwatch, the history of the last instructions,
// going back in time, and the diagnostics of the mistakes students make most.
//
// It drives the device through its public interface (step, run, saveState/loadState,
// readRegister, pc, cycles) and the debugger's view from inside: the core stops at marked
// addresses (breakpoints, a goal, the places a diagnostic looks at) and after marked register
// writes (data breakpoints), writes the history into the ring itself, and tells the session
// of the rest (sim/CoreMonitor.h). Conditions and hit counts are looked at only where the
// core stops, so a run goes at nearly the device's own speed. Going back is a deterministic
// re-run: a snapshot
// of the device (state, EEPROM) and of the session's own bookkeeping every kSnapshotCycles,
// and every input from outside (pins, edits, resets) logged with its cycle and replayed there.
// So whatever changes the device while a session is open must go through the session:
// setInputLevel, writeRegister, setW, setPc, resetPowerOn, resetMclr. An input level set on
// the device itself (a switch on the board's panel) is noticed at the next command and logged
// then.
//
// For a window: every command returns a Stop saying why it stopped. A long command (continue,
// step over a call that takes a while, step out, run to a line) runs at most the budget it is
// given and returns Stop::Reason::Budget with its goal kept; busy() is then true and resume()
// goes on with it, so a timer can run it in slices and keep the window alive; pause() ends
// it. After each command: pc() and the .cod give the current line, changedRegisters() what
// the command changed (to colour), history() the list of instructions, diagnostics() the
// list of diagnostics, breakpoints()/dataBreakpoints() the breakpoint window, stack() the
// return addresses, stopwatch*() the stopwatch. Watches read registers with
// Pic16F87x::readRegister and name bits with sfrAt() of RegisterNames.h.

#include "device/CoreMonitor.h"
#include "device/ExecutionHistory.h"
#include "device/Pic16F87x.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace vireo {
class ArchivoCod;
}

namespace vireo::sim {

// A test on the register file or W: "contador == 10", "PORTB & 0x01", "STATUS", "0x20 >= 3".
// A register alone, or ANDed with a value, holds when it is not zero.
struct Condition {
    enum class Op : std::uint8_t { NonZero, Eq, Ne, Lt, Le, Gt, Ge, And };
    int address = -1; // 9-bit file address; -1 for W
    Op op = Op::NonZero;
    std::uint8_t value = 0;
};

struct Breakpoint {
    int id = 0;
    int address = 0; // program address: stops before the instruction there runs
    bool enabled = true;
    QString conditionText; // "" for none
    std::optional<Condition> condition;
    int hitCount = 0; // stop at the hitCount-th hit (every hit from then on); 0 or 1: every hit
    int hits = 0;     // times reached with its condition holding
};

struct DataBreakpoint {
    enum class Kind : std::uint8_t { Written, Changed };
    int id = 0;
    int address = 0; // 9-bit file address; any of its mirrors triggers it
    Kind kind = Kind::Written;
    bool enabled = true;
    int hits = 0;
};

enum class DiagnosticKind : std::uint8_t {
    StackOverflow,         // a ninth CALL (or interrupt) overwrites the oldest return address
    StackUnderflow,        // RETURN, RETLW or RETFIE with nothing called
    ErasedMemory,          // running past the end of the program into erased words
    AnalogPinRead,         // reading a PORTA/PORTE pin that ADCON1 leaves analog (reads 0)
    UnimplementedRegister, // writing a location the device does not have
    InterruptFallThrough,  // reaching 0x0004 from 0x0003 instead of by an interrupt
    InterruptNoHandler,    // GIE set with no RETFIE in the program
    WatchdogReset,         // STATUS's TO cleared: the watchdog timed out
    EepromUnlock,          // WR set in EECON1 without 0x55, 0xAA to EECON2 just before, or WREN
};
inline constexpr int kDiagnosticKinds = 9;

struct Diagnostic {
    DiagnosticKind kind;
    int address = 0;         // the instruction's program address
    std::uint64_t cycle = 0; // when it was first seen
    QString text;            // one line, Spanish
};

// The one-line explanation of each kind, and its short name for a list's filter.
QString diagnosticText(DiagnosticKind kind);
QString diagnosticName(DiagnosticKind kind);

struct Stop {
    enum class Reason : std::uint8_t {
        Step,           // the step asked for is done
        Breakpoint,     // before the instruction at a breakpoint
        DataBreakpoint, // after the instruction that wrote or changed the register
        Reached,        // run to an address got there, or step out returned
        Budget,         // the budget ran out; busy() says whether a goal remains
        Paused,         // pause() ended it
        Diagnostic,     // a diagnostic of a kind set to stop
        HistoryStart,   // going back found nothing before the oldest point kept
    };
    Reason reason = Reason::Step;
    int id = 0; // the breakpoint's or data breakpoint's id
    std::uint16_t pc = 0;
    std::uint64_t cycle = 0;
};

class Debugger : private CoreMonitor {
public:
    // A snapshot costs about as much as running 5 000 cycles; going back re-runs at most this
    // many cycles at the device's speed, a few milliseconds.
    static constexpr std::uint64_t kSnapshotCycles = 1'000'000;
    // Snapshots kept: how far back a step back or a reverse run can go (128 M cycles).
    static constexpr std::size_t kMaxSnapshots = 128;

    explicit Debugger(Pic16F87x& pic,
                      std::size_t historyCapacity = ExecutionHistory::kDefaultCapacity);
    // Leaves the device without marks or monitor, to run on as before.
    ~Debugger() override;
    Debugger(const Debugger&) = delete;
    Debugger& operator=(const Debugger&) = delete;

    Pic16F87x& pic() { return pic_; }
    const Pic16F87x& pic() const { return pic_; }

    // Starts recording from the device as it is now (program loaded, reset, PC set): history,
    // snapshots and the log of inputs start empty. With stopped, the session counts as stopped
    // at the first instruction: a continue from there does not stop at a breakpoint on it.
    void begin(bool stopped = true);

    // --- names: the .cod's equ, cblock and processor names, then the SFRs by their names,
    // "W", and addresses written 0x20 or 20h.
    void setSymbols(const ArchivoCod* cod) { cod_ = cod; }
    // The file address of a name; none for an unknown one. W is -1.
    std::optional<int> registerNamed(const QString& name) const;
    // Parses a condition; none with *error set (Spanish) when it is not one.
    std::optional<Condition> parseCondition(const QString& text, QString* error) const;
    bool evaluate(const Condition& c) const;

    // --- breakpoints
    // Returns the new breakpoint's id, or 0 with *error set when the condition is not one.
    int addBreakpoint(int address, const QString& condition = {}, int hitCount = 0,
                      QString* error = nullptr);
    int addDataBreakpoint(int address, DataBreakpoint::Kind kind);
    bool removeBreakpoint(int id); // either kind
    bool setEnabled(int id, bool enabled);
    bool setCondition(int id, const QString& condition, QString* error = nullptr);
    bool setHitCount(int id, int hitCount);
    void clearBreakpoints();
    const std::vector<Breakpoint>& breakpoints() const { return breakpoints_; }
    const std::vector<DataBreakpoint>& dataBreakpoints() const { return dataBreakpoints_; }

    // --- running
    Stop stepInto();
    Stop stepOver(std::uint64_t budget);
    Stop stepOut(std::uint64_t budget);
    Stop runTo(int address, std::uint64_t budget);
    Stop continueRun(std::uint64_t budget);
    // Goes on with a command that ran out of budget.
    Stop resume(std::uint64_t budget);
    bool busy() const { return goal_.kind != Goal::None; }
    // From any thread: the running command stops at the next instruction. Without one
    // running, ends the kept goal.
    void pause();

    // --- going back
    // Undoes the last instruction run; HistoryStart when there is none to undo.
    Stop stepBack();
    // Back to the last point before now where a breakpoint (its condition holding; hit counts
    // are not looked at) or a data breakpoint would have stopped; HistoryStart, at the oldest
    // point kept, when there is none.
    Stop reverseContinue();
    // The cycle of the oldest point going back can reach.
    std::uint64_t oldestCycle() const;

    // --- inputs from outside, logged for the re-runs
    void setInputLevel(Port port, int bit, bool level);
    void writeRegister(int address, std::uint8_t value);
    void setW(std::uint8_t value);
    void setPc(std::uint16_t address);
    void setEeprom(int address, std::uint8_t value);
    // Power-on reset starts a new recording (and the stopwatch from zero); MCLR is logged.
    void resetPowerOn(std::uint16_t startAddress = 0);
    void resetMclr();

    // --- what is shown
    // Return addresses, oldest first, as the program's CALLs and interrupts pushed them.
    const std::vector<std::uint16_t>& stack() const { return stack_; }
    // Registers (by canonical address) whose value the last command changed; W and PC too.
    const std::bitset<512>& changedRegisters() const { return changed_; }
    bool wChanged() const { return wChanged_; }

    // Stopwatch: since the last reset, and since zeroStopwatch().
    std::uint64_t cyclesSinceReset() const;
    double secondsSinceReset() const;
    void zeroStopwatch();
    std::uint64_t stopwatchCycles() const;
    double stopwatchSeconds() const;

    const ExecutionHistory& history() const { return history_; }
    void setHistoryEnabled(bool on);
    bool historyEnabled() const { return historyOn_; }
    // History, snapshots and the log: what the session holds in memory.
    std::size_t memoryBytes() const;

    // Each kind once per program address, in the order found.
    const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }
    void clearDiagnostics();
    void setSilenced(DiagnosticKind kind, bool silenced);
    bool silenced(DiagnosticKind kind) const { return silenced_[std::size_t(kind)]; }
    void setStopOn(DiagnosticKind kind, bool stop);

private:
    struct Goal {
        enum Kind : std::uint8_t { None, StepInto, StepOver, StepOut, RunTo, Continue };
        Kind kind = None;
        int address = -1;
        std::size_t depth = 0;
    };
    // The session's own bookkeeping that goes back in time with the device.
    struct EngineState {
        int depth = 0;           // the core's call depth
        std::uint8_t eecon2 = 0; // 0, 1 after 0x55, 2 after 0x55 then 0xAA
        std::uint64_t resetCycle = 0;
    };
    struct Snapshot {
        std::uint64_t cycle = 0;
        QByteArray state;
        std::array<std::uint8_t, Pic16F87x::kEepromSize> eeprom{};
        EngineState engine;
        std::size_t logIndex = 0;
    };
    struct Input {
        enum Kind : std::uint8_t { Pin, Register, W, Pc, Eeprom, Mclr };
        std::uint64_t cycle;
        Kind kind;
        int a;
        int b;
    };
    // What one instruction did, for the checks after it.
    struct Outcome {
        bool executed = false; // the instruction at the PC ran
        bool vectored = false; // an interrupt was taken instead
        int dataHit = 0;       // a data breakpoint's id
        bool diagnosticStop = false;
    };
    // Where a free run stopped.
    struct Halt {
        int dataHit = 0;
        bool diagnosticStop = false;
    };

    Stop run(std::uint64_t budget);
    Stop finish(Stop::Reason reason, int id = 0);
    Outcome advance(bool replaying);
    Halt runFree(std::uint64_t until);
    bool needsSingleStep(std::uint16_t pc) const;
    std::uint64_t nextInputCycle() const;
    int dataHit(int canonical);
    // A general purpose register: only the program's writes change it.
    static bool gpr(int canonical);
    void rememberChanged();
    void syncMarks();
    void attachForRun();
    void refreshStack();

    // CoreMonitor
    bool stackOverflow(std::uint16_t address) override;
    bool stackUnderflow(std::uint16_t address) override;
    bool registerRead(unsigned canonical) override;
    bool registerWritten(unsigned canonical, std::uint8_t value) override;
    void interrupted() override { interrupted_ = true; }
    bool watchdogReset(std::uint16_t address) override;
    bool noteNow(DiagnosticKind kind, int address);
    bool breakpointHolds(std::uint16_t pc, bool countHit);
    void applyDueInputs();
    void noticeOutsideLevels();
    void logInput(Input::Kind kind, int a, int b);
    void applyInput(const Input& in);
    void takeSnapshot();
    void restore(const Snapshot& s);
    void replayTo(std::uint64_t cycle);
    std::size_t snapshotAtOrBefore(std::uint64_t cycle) const;
    void note(DiagnosticKind kind, int address, bool& stop);
    void captureBefore();
    void captureChanges();
    void rebuildBreakpointMap();
    int nextId() { return ++lastId_; }

    Pic16F87x& pic_;
    const ArchivoCod* cod_ = nullptr;
    ExecutionHistory history_;
    bool historyOn_ = true;

    std::vector<Breakpoint> breakpoints_;
    std::vector<DataBreakpoint> dataBreakpoints_;
    std::vector<bool> breakAt_; // by program address: some enabled breakpoint is there
    // What is marked in the core: by program address, and by canonical register address.
    std::vector<bool> marked_;
    // The input levels as the session last set or saw them, by port × 8 + bit.
    std::array<bool, 40> levels_{};
    std::array<std::uint8_t, 512> watchMarks_{}; // 1 data breakpoint, 2 write, 4 read
    // Changed data breakpoints on registers the device changes itself: each instruction is
    // looked at while one is enabled.
    bool changedSfr_ = false;
    std::vector<std::uint16_t> stack_;
    bool interrupted_ = false;
    bool diagnosticStop_ = false;
    bool replaying_ = false;
    int lastId_ = 0;

    Goal goal_;
    std::uint64_t lastStopCycle_ = ~std::uint64_t(0);
    std::atomic<bool> pauseRequested_{false};

    EngineState engine_;
    std::deque<Snapshot> snapshots_; // the oldest dropped from the front as new ones come
    std::uint64_t nextSnapshot_ = 0;
    std::vector<Input> log_;
    std::size_t logNext_ = 0; // the next input to apply, while re-running what was logged

    std::vector<Diagnostic> diagnostics_;
    std::set<std::pair<int, int>> seen_; // (kind, address)
    std::array<bool, kDiagnosticKinds> silenced_{};
    std::array<bool, kDiagnosticKinds> stopOn_{};
    int lastProgramAddress_ = -1; // the last word that is not erased
    bool hasRetfie_ = false;
    // After an erased word past the program ran: where the next one would be, and when.
    int erasedNext_ = -1;
    std::uint64_t erasedNextCycle_ = 0;

    std::uint64_t stopwatchZero_ = 0;
    int stopId_ = 0;
    std::vector<std::uint8_t> changedBefore_; // by data breakpoint: the value last seen

    std::array<std::uint8_t, 512> before_{};
    std::uint8_t wBefore_ = 0;
    std::bitset<512> changed_;
    bool wChanged_ = false;
};

} // namespace vireo::sim

#pragma once
// The virtual board on a simulated serial line. Every byte takes its wire time (38400 baud
// 8N1, 10 bits) in each direction when pacing is on; the board answers the moment a byte has
// arrived and its answer is queued against the line's schedule, so a reader that falls behind
// catches up instead of adding its delays up. Everything happens on the caller's thread.
// Unpaced, an empty line times out at once: the board answers the moment a byte is written,
// so nothing could come later.
//
// The user's program runs against the wall clock at the board's oscillator frequency: the
// cycles that the time since its start allows are run whenever something can see them (the RTS
// pulse that stops it, a save of the state) and in short slices from the event loop while the
// program waits for nothing, so no core is held busy. Unpaced, a program runs only when it is
// stopped, for a fixed number of cycles.

#include "link/ByteTransport.h"
#include "virtualboard/VirtualBoard.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>

class QTimer;

namespace vireo {

struct VirtualBoardOptions {
    static constexpr std::uint64_t kDefaultUnpacedCycles = 1'000'000;

    QString statePath; // where the board's state is kept between runs
    bool paced = true; // off: no wire time, an empty line times out at once, no program time
    VirtualBoardFaults faults;
    std::uint32_t clockHz = sim::Pic16F87x::kDefaultClockHz; // the board's oscillator
    // Unpaced: the instruction cycles a running program gets, run when it is stopped.
    std::uint64_t unpacedCycles = kDefaultUnpacedCycles;
    // The wiring of the board's parts (placa.conf); empty: the usual one.
    QString wiringPath = QString();
    // The part the user put in the socket; none: the one the state file keeps.
    std::optional<sim::PicModel> part = std::nullopt;
};

// The options the environment asks for: VIREO_VIRTUAL_STATE, VIREO_VIRTUAL_PACING,
// VIREO_VIRTUAL_CLOCK (Hz), VIREO_VIRTUAL_CYCLES, VIREO_VIRTUAL_FAULTS (unknown faults and
// unusable numbers are reported on stderr and ignored); the part, from the board's setting kept
// with the port choices.
VirtualBoardOptions virtualBoardOptionsFromEnvironment();
// The state file in the user's state directory.
QString defaultVirtualBoardStatePath();
// The virtual board with the options the environment asks for.
std::unique_ptr<ByteTransport> makeVirtualBoardTransport();

class VirtualBoardTransport : public ByteTransport {
public:
    using Clock = std::chrono::steady_clock;
    // 10 bits at 38400 baud.
    static constexpr std::chrono::nanoseconds kByteTime{260417};
    // How late a reply to a received byte may be written and still count as immediate: a busy
    // machine wakes a sleeping reader up to a scheduler tick (4 ms at 250 Hz) late.
    static constexpr std::chrono::microseconds kReactionAllowance{5000};
    // How often a running program is brought up to the wall clock from the event loop.
    static constexpr std::chrono::milliseconds kSliceInterval{20};
    // The most board time one catch-up runs. A longer gap (the board left running while no
    // program had it open, or a machine too slow for the clock) is skipped beyond this: the
    // program is taken to have run this long, so that opening the board never stalls for the
    // minutes or hours a real board would have run in between.
    static constexpr std::chrono::seconds kMaxBacklog{10};
    // The most wall time one catch-up takes, so that the windows stay live however far behind
    // the program is; a stop takes longer, to find the program where the wall clock says.
    static constexpr std::chrono::milliseconds kMostWorkPerCatchUp{15};
    static constexpr std::chrono::seconds kMostWorkPerStop{2};

    explicit VirtualBoardTransport(VirtualBoardOptions options);
    ~VirtualBoardTransport() override;

    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool writeByte(std::uint8_t b) override;
    ReadResult readByte(std::uint8_t& b, int timeoutMs) override;
    bool setRts(bool high) override;
    void purgeInput() override;
    // What the line has carried to the PC by now; a running program is first brought up to
    // the wall clock, so that what it has sent is there.
    ReadResult readArrived(QByteArray& bytes) override;
    OpenError lastOpenError() const override { return openError_; }
    QString openErrorText() const override { return openErrorText_; }
    QString deviceName() const override { return QStringLiteral("virtual"); }
    VirtualBoardTransport* virtualBoard() override { return this; }
    QString takeProblem() override;
    // Unpaced, everything the board says is queued the moment it is said.
    bool silentUntilSpokenTo() const override { return open_ && !options_.paced && toPc_.empty(); }

    VirtualBoard& board() { return board_; }
    // Another part in the socket: a new chip, powered on, kept in the state file at once (and
    // at the next open, over what the file keeps).
    void setPart(sim::PicModel model);
    // True when the last open found a state file it could not use and started a fresh board.
    bool stateWasDamaged() const { return stateDamaged_; }
    // The instruction cycles the running program has been given since it started, including
    // time skipped beyond kMaxBacklog; 0 when no program runs.
    std::uint64_t programCycles() const { return board_.running() ? runCycles_ : 0; }
    // Brings a running program up to the wall clock now, so that whoever looks at the board or
    // changes its inputs between the slices does so at the present moment of the program.
    void runToNow() { catchUp(Clock::now()); }
    // How fast the program's time runs against the wall clock: 1 is real time, 0.1 ten times
    // slower (to watch a counter on LEDs); kAsFastAsPossible runs it in slices that take most
    // of their interval. A change takes effect from now: the program does not jump.
    static constexpr double kAsFastAsPossible = 0;
    void setSpeed(double factor);
    double speed() const { return speed_; }

private:
    struct InFlight {
        std::uint8_t byte;
        Clock::time_point arrives;
    };

    void collectOutput(Clock::time_point from);
    void saveState();
    void loadState();
    Clock::time_point now() const;

    void programStarted(Clock::time_point at);
    // Runs the program up to the cycles that the time since its start allows at t, working for
    // `mostWork` at the longest: the event loop's calls take little each, and a stop, which must
    // see the program up to its moment, takes what any machine needs.
    void catchUp(Clock::time_point t, Clock::duration mostWork = kMostWorkPerCatchUp);
    // The cycles of one step of a catch-up: short enough to stop on time.
    std::uint64_t stepCycles() const;
    void stopSlices();
    std::uint64_t cyclesIn(Clock::duration d) const;
    // Wall time as program time at the chosen speed, and back.
    Clock::duration programTime(Clock::duration wall) const;
    Clock::duration wallTime(Clock::duration program) const;
    Clock::duration timeOf(std::uint64_t cycles) const;
    QByteArray runRecord() const;
    void resumeRun(const QByteArray& record);

    VirtualBoardOptions options_;
    VirtualBoard board_;
    std::unique_ptr<QLockFile> lock_;
    bool open_ = false;
    bool stateDamaged_ = false;
    OpenError openError_ = OpenError::None;
    QString openErrorText_;
    QString problem_;
    QByteArray kept_; // the state the file stands for
    std::deque<InFlight> toPc_;
    Clock::time_point toBoardFree_{};
    Clock::time_point toPcFree_{};
    Clock::time_point lastDelivered_{}; // when the byte read last arrived
    bool delivered_ = false;

    // The running program: when it started, on both clocks, and the cycles it has been given.
    Clock::time_point runSince_{};
    std::chrono::system_clock::time_point runSinceWall_{};
    std::uint64_t runCycles_ = 0;
    std::unique_ptr<QTimer> slices_;
    double speed_ = 1.0;
};

} // namespace vireo

#pragma once
// The virtual board on a simulated serial line. Every byte takes its wire time (38400 baud
// 8N1, 10 bits) in each direction when pacing is on; the board answers the moment a byte has
// arrived and its answer is queued against the line's schedule, so a reader that falls behind
// catches up instead of adding its delays up. Everything happens on the caller's thread.
// Unpaced, an empty line times out at once: the board answers the moment a byte is written,
// so nothing could come later.

#include "link/ByteTransport.h"
#include "link/VirtualBoard.h"

#include <QLockFile>
#include <QString>
#include <chrono>
#include <deque>
#include <memory>

namespace vireo {

struct VirtualBoardOptions {
    QString statePath; // where program memory, EEPROM and card are kept between runs
    bool paced = true; // off: no wire time, and an empty line times out at once
    VirtualBoardFaults faults;
};

// The options the environment asks for: VIREO_VIRTUAL_STATE, VIREO_VIRTUAL_PACING,
// VIREO_VIRTUAL_FAULTS (unknown faults are reported on stderr and ignored).
VirtualBoardOptions virtualBoardOptionsFromEnvironment();
// The state file in the user's state directory.
QString defaultVirtualBoardStatePath();

class VirtualBoardTransport : public ByteTransport {
public:
    using Clock = std::chrono::steady_clock;
    // 10 bits at 38400 baud.
    static constexpr std::chrono::nanoseconds kByteTime{260417};
    // How late a reply to a received byte may be written and still count as immediate: a busy
    // machine wakes a sleeping reader up to a scheduler tick (4 ms at 250 Hz) late.
    static constexpr std::chrono::microseconds kReactionAllowance{5000};

    explicit VirtualBoardTransport(VirtualBoardOptions options);
    ~VirtualBoardTransport() override;

    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool writeByte(std::uint8_t b) override;
    ReadResult readByte(std::uint8_t& b, int timeoutMs) override;
    bool setRts(bool high) override;
    void purgeInput() override;
    OpenError lastOpenError() const override { return openError_; }
    QString deviceName() const override { return QStringLiteral("virtual"); }

    VirtualBoard& board() { return board_; }
    // True when the last open found a state file it could not use and started a fresh board.
    bool stateWasDamaged() const { return stateDamaged_; }

private:
    struct InFlight {
        std::uint8_t byte;
        Clock::time_point arrives;
    };

    void collectOutput(Clock::time_point from);
    void saveIfChanged();
    void loadState();
    Clock::time_point now() const;

    VirtualBoardOptions options_;
    VirtualBoard board_;
    std::unique_ptr<QLockFile> lock_;
    bool open_ = false;
    bool stateDamaged_ = false;
    OpenError openError_ = OpenError::None;
    std::deque<InFlight> toPc_;
    Clock::time_point toBoardFree_{};
    Clock::time_point toPcFree_{};
    Clock::time_point lastDelivered_{}; // when the byte read last arrived
    bool delivered_ = false;
};

} // namespace vireo

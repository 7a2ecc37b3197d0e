#pragma once
// The PC's end of the board's serial line, on the PIC's pins: a UART at a fixed setting
// (38400 baud 8N1, the board's) that decodes what RC6 (TX) does and drives RC7 (RX) with the
// bytes the PC sends, as the line driver on the board joins them.
//
// Receiving, it samples RC6 in the middle of each bit from the falling edge of a start bit,
// as a PC's UART does: a program at another baud rate gives the bytes (and the framing errors)
// a PC would get. An undriven RC6 reads as the idle level. Sending, it puts start bit, data LSB
// first and stop bit on RC7 by board time, back to back; RC7 rests high between bytes.
//
// Its bit edges are timed events of the core's schedule, so it is a Peripheral with no
// registers; its state is not the PIC's and is not saved with it.

#include "device/Peripheral.h"
#include "device/PinBus.h"

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <vector>

namespace vireo::sim {

class DeviceCore;

class SerialLine : public Peripheral, public PinDevice {
public:
    static constexpr std::uint32_t kBoardBaud = 38400;
    static constexpr Pin kFromPic{Port::C, 6};
    static constexpr Pin kToPic{Port::C, 7};

    explicit SerialLine(DeviceCore& pic, std::uint32_t baud = kBoardBaud);
    ~SerialLine() override;
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // The PC sends `bytes` after what it is sending already, the first not before `notBefore`.
    void send(const QByteArray& bytes, std::uint64_t notBefore);
    // Forgets what it has not begun to send; the byte on the line goes on to its end.
    void dropPending();
    bool sending() const { return sending_ || !queue_.empty(); }

    // What the PC has received up to `cycle` (a byte counts once its stop bit has been
    // sampled), taken from the line.
    QByteArray takeReceived(std::uint64_t cycle);
    // The bytes received with a stop bit at 0 since the last clearFramingErrors().
    int framingErrors() const { return framingErrors_; }
    void clearFramingErrors() { framingErrors_ = 0; }

    // PinDevice
    void pinDriven(Pin pin, bool driving, bool level, std::uint64_t cycle) override;
    Drive drive(Pin pin, std::uint64_t cycle) override;

    // Peripheral
    std::uint8_t peek(unsigned address) const override;
    void write(unsigned address, std::uint8_t value) override;
    void reset(bool powerOn) override;
    void event(int tag, std::uint64_t cycle) override;
    bool load(LectorEstado& in) override;

private:
    // The cycle at which bit `k` of a frame that starts at `start` begins (k 10: it ends).
    std::uint64_t bitStart(std::uint64_t start, int k) const;
    // The middle of bit `k` of a frame that starts at `start`.
    std::uint64_t bitMiddle(std::uint64_t start, int k) const;
    void startNextByte(std::uint64_t cycle);
    void setLevel(bool level);
    // Takes every sample due before `cycle` (or at it too, when `inclusive`).
    void decode(std::uint64_t cycle, bool inclusive);

    DeviceCore& pic_;
    std::uint32_t baud_;
    int slot_;

    // PC to PIC
    std::deque<std::uint8_t> queue_;
    bool sending_ = false;
    std::uint8_t byte_ = 0;
    int bit_ = 0; // the bit on the line, 0 the start bit, 9 the stop bit
    std::uint64_t frameStart_ = 0;
    std::uint64_t lineFree_ = 0;
    bool level_ = true;

    // PIC to PC
    bool rxLevel_ = true;
    bool attaching_ = false;
    bool inFrame_ = false;
    std::uint64_t rxStart_ = 0;
    int sample_ = 0;
    std::uint8_t shift_ = 0;
    QByteArray received_;
    int framingErrors_ = 0;
};

} // namespace vireo::sim

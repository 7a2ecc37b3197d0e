#include "parts/SerialLine.h"

#include "device/DeviceCore.h"

namespace vireo::sim {

namespace {

constexpr int kFrameBits = 10; // start, eight data bits, stop

} // namespace

SerialLine::SerialLine(DeviceCore& pic, std::uint32_t baud)
    : pic_(pic), baud_(baud ? baud : kBoardBaud), slot_(pic.addEvent(*this, 0)) {
    attaching_ = true;
    pic_.pinBus().attach(*this, kFromPic, PinBus::Listens);
    attaching_ = false;
    pic_.pinBus().attach(*this, kToPic, PinBus::Drives);
}

SerialLine::~SerialLine() {
    pic_.pinBus().detach(*this);
    pic_.forget(*this);
}

// Bit times are fractions of a cycle (130.2 cycles a bit at 20 MHz): each edge is placed from
// the frame's start so that the error does not add up.
std::uint64_t SerialLine::bitStart(std::uint64_t start, int k) const {
    const std::uint64_t den = 4 * std::uint64_t(baud_);
    return start + (std::uint64_t(k) * pic_.clockHz() + den - 1) / den;
}

std::uint64_t SerialLine::bitMiddle(std::uint64_t start, int k) const {
    const std::uint64_t den = 8 * std::uint64_t(baud_);
    return start + (std::uint64_t(2 * k + 1) * pic_.clockHz()) / den;
}

// ---------------------------------------------------------------------------------------------
// PC to PIC

void SerialLine::send(const QByteArray& bytes, std::uint64_t notBefore) {
    for (char c : bytes)
        queue_.push_back(std::uint8_t(c));
    if (!sending_ && !queue_.empty()) startNextByte(std::max({notBefore, lineFree_, pic_.now()}));
}

void SerialLine::dropPending() {
    queue_.clear();
}

void SerialLine::startNextByte(std::uint64_t cycle) {
    if (queue_.empty()) {
        sending_ = false;
        pic_.schedule(slot_, DeviceCore::kNever);
        return;
    }
    byte_ = queue_.front();
    queue_.pop_front();
    sending_ = true;
    bit_ = -1; // the start bit comes with the event
    frameStart_ = cycle;
    pic_.schedule(slot_, cycle);
}

void SerialLine::event(int tag, std::uint64_t cycle) {
    (void)tag;
    (void)cycle;
    if (!sending_) return;
    ++bit_;
    if (bit_ == kFrameBits) {
        // The stop bit is over: the next byte starts here, back to back.
        lineFree_ = bitStart(frameStart_, kFrameBits);
        sending_ = false;
        startNextByte(lineFree_);
        return;
    }
    const bool level = bit_ == 0                ? false
                       : bit_ == kFrameBits - 1 ? true
                                                : (byte_ >> (bit_ - 1)) & 1;
    pic_.schedule(slot_, bitStart(frameStart_, bit_ + 1));
    setLevel(level);
}

void SerialLine::setLevel(bool level) {
    if (level == level_) return;
    level_ = level;
    pic_.pinBus().levelsChanged();
}

Drive SerialLine::drive(Pin pin, std::uint64_t cycle) {
    (void)pin;
    (void)cycle;
    return level_ ? Drive::High : Drive::Low;
}

// ---------------------------------------------------------------------------------------------
// PIC to PC

void SerialLine::pinDriven(Pin pin, bool driving, bool level, std::uint64_t cycle) {
    (void)pin;
    // The line driver's input rests high when the PIC leaves the pin alone.
    const bool line = driving ? level : true;
    if (attaching_) {
        rxLevel_ = line;
        return;
    }
    if (line == rxLevel_) return;
    decode(cycle, false);
    rxLevel_ = line;
    if (!line && !inFrame_) {
        inFrame_ = true;
        rxStart_ = cycle;
        sample_ = 0;
        shift_ = 0;
    }
}

void SerialLine::decode(std::uint64_t cycle, bool inclusive) {
    while (inFrame_) {
        const std::uint64_t at = bitMiddle(rxStart_, sample_);
        if (inclusive ? at > cycle : at >= cycle) return;
        if (sample_ == 0) {
            if (rxLevel_) {
                inFrame_ = false; // too short for a start bit
                return;
            }
        } else if (sample_ < kFrameBits - 1) {
            if (rxLevel_) shift_ |= std::uint8_t(1u << (sample_ - 1));
        } else {
            received_ += char(shift_);
            if (!rxLevel_) ++framingErrors_;
            inFrame_ = false;
            return;
        }
        ++sample_;
    }
}

QByteArray SerialLine::takeReceived(std::uint64_t cycle) {
    decode(cycle, true);
    QByteArray out;
    out.swap(received_);
    return out;
}

// ---------------------------------------------------------------------------------------------
// As a peripheral of the core

std::uint8_t SerialLine::peek(unsigned address) const {
    (void)address;
    return 0;
}

void SerialLine::write(unsigned address, std::uint8_t value) {
    (void)address;
    (void)value;
}

void SerialLine::reset(bool powerOn) {
    // The PC is not reset with the PIC; only a power-on, which counts cycles from 0 again,
    // makes it begin its byte and its listening anew.
    if (!powerOn) return;
    inFrame_ = false;
    lineFree_ = 0;
    if (sending_) {
        queue_.push_front(byte_);
        sending_ = false;
    }
    setLevel(true);
    startNextByte(0);
}

bool SerialLine::load(LectorEstado& in) {
    (void)in;
    // A state of the PIC from elsewhere: the line starts over from its moment, at rest. The
    // PIC is not told while it loads (its state must stay the one saved); its next look at
    // the pins finds the line high.
    inFrame_ = false;
    lineFree_ = pic_.cycles();
    if (sending_) {
        queue_.push_front(byte_);
        sending_ = false;
    }
    level_ = true;
    startNextByte(lineFree_);
    return true;
}

} // namespace vireo::sim

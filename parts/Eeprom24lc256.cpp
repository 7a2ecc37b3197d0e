/*
 * Models the memory as a state machine driven only by edges the bus reports. pinDriven turns SDA
 * edges while SCL is high into start and stop, SCL rises into sampled bits, and SCL falls into
 * acknowledges and output bits. Incoming bytes go through byteReceived, which walks Control,
 * AddressHigh and AddressLow, then Write or Read. Written bytes collect in a page buffer that only
 * stop commits; the commit sets busyUntil_, and start checks it to ignore the bus for the write
 * time.
 */
#include "parts/Eeprom24lc256.h"

#include <cmath>

namespace vireo::sim {

Eeprom24lc256::Eeprom24lc256(std::uint32_t clockHz, Pin scl, Pin sda)
    : clockHz_(clockHz), scl_(scl), sda_(sda) {
    erase();
}

void Eeprom24lc256::attach(PinBus& bus) {
    bus.attach(*this, scl_, PinBus::Listens | PinBus::Drives);
    bus.attach(*this, sda_, PinBus::Listens | PinBus::Drives);
}

void Eeprom24lc256::detach(PinBus& bus) {
    bus.detach(*this);
}

void Eeprom24lc256::erase() {
    memory_.fill(0xFF);
    mode_ = Mode::Idle;
    pullSda_ = false;
    bit_ = 0;
    address_ = 0;
    busyUntil_ = 0;
    pageBytes_ = 0;
}

QByteArray Eeprom24lc256::contents() const {
    return QByteArray(reinterpret_cast<const char*>(memory_.data()), kSize);
}

bool Eeprom24lc256::setContents(const QByteArray& bytes) {
    // A wrong size is refused and leaves the memory unchanged.
    if (bytes.size() != kSize) return false;
    for (int i = 0; i < kSize; ++i)
        memory_[std::size_t(i)] = std::uint8_t(bytes[i]);
    return true;
}

void Eeprom24lc256::pinDriven(Pin pin, bool driving, bool level, std::uint64_t cycle) {
    // Reports that leave a line's level unchanged return early below, so only real edges reach the
    // state machine.
    const bool high = !driving || level; // let go, the pull-up holds the line high
    if (pin == scl_) {
        if (high == sclLine_) return;
        sclLine_ = high;
        if (high)
            sclRises();
        else
            sclFalls();
    } else if (pin == sda_) {
        if (high == sdaMaster_) return;
        sdaMaster_ = high;
        // An SDA edge while SCL is low is an ordinary data change; only while SCL is high is a
        // fall a START and a rise a STOP.
        if (!sclLine_) return;
        if (high)
            stop(cycle);
        else
            start(cycle);
    }
}

Drive Eeprom24lc256::drive(Pin pin, std::uint64_t) {
    // The memory only ever pulls SDA low; for every other line and moment it reports High,
    // standing for the pull-ups.
    if (pin == sda_ && pullSda_) return Drive::Low;
    return Drive::High; // the bus's pull-ups
}

void Eeprom24lc256::start(std::uint64_t cycle) {
    // A repeated START in the middle of a write abandons the page: only STOP writes.
    pageBytes_ = 0;
    pullSda_ = false;
    bit_ = 0;
    shift_ = 0;
    // While a write cycle runs, a START leaves the memory Idle, so the control byte that follows
    // gets no acknowledge; this is what acknowledge polling sees.
    mode_ = writing(cycle) ? Mode::Idle : Mode::Control;
}

void Eeprom24lc256::stop(std::uint64_t cycle) {
    if (mode_ == Mode::Write && pageBytes_ > 0) {
        // The pointer stays inside one page while bytes arrive, so clearing its low six bits gives
        // the page start, e.g. 0x0105 → 0x0100; only flagged offsets are copied, and the page's
        // other bytes keep their old values.
        const int base = address_ & ~(kPageSize - 1);
        for (int i = 0; i < kPageSize; ++i)
            if (pageWritten_[std::size_t(i)])
                memory_[std::size_t(base + i)] = page_[std::size_t(i)];
        // Instruction cycles are a quarter of the clock: at 20 MHz the memory stays busy for 5 ×
        // 20e6 / 4000 = 25000 cycles.
        busyUntil_ = cycle + std::uint64_t(std::ceil(kWriteMs * double(clockHz_) / 4e3));
        written_ = true;
    }
    pageBytes_ = 0;
    mode_ = Mode::Idle;
    pullSda_ = false;
}

void Eeprom24lc256::sclRises() {
    // The level actually on SDA is the master's, unless the memory is pulling it low itself.
    const bool sda = sdaMaster_ && !pullSda_;
    switch (mode_) {
    case Mode::Idle:
        return;
    case Mode::Read:
        // In a read, the ninth rising edge samples the master's acknowledge; a low means it wants
        // another byte.
        if (bit_ == 8) masterAcked_ = !sda;
        return;
    default:
        if (bit_ < 8) {
            shift_ = std::uint8_t(shift_ << 1 | (sda ? 1 : 0));
            ++bit_;
        }
    }
}

void Eeprom24lc256::sclFalls() {
    if (mode_ == Mode::Idle) return;
    // A read changes SDA on SCL's fall so each bit is stable for the next rise. Bits 6 to 0 follow
    // the MSB that loadReadByte already placed, and then SDA is released for the master's
    // acknowledge.
    if (mode_ == Mode::Read && bit_ <= 8) {
        if (bit_ < 7) {
            ++bit_;
            pullSda_ = !((shift_ >> (7 - bit_)) & 1);
        } else if (bit_ == 7) {
            bit_ = 8; // the master's acknowledge
            pullSda_ = false;
        } else {
            // The pointer wraps over the whole array, 0x7FFF → 0x0000, before the next byte is
            // loaded or the read ends on a not-acknowledge.
            address_ = std::uint16_t((address_ + 1) & (kSize - 1));
            if (masterAcked_)
                loadReadByte();
            else
                mode_ = Mode::Idle;
        }
        return;
    }
    // After eight bits, the falling edge decides the acknowledge for the ninth clock; a refused
    // byte drops to Idle, so the rest of the transfer is ignored until the next START.
    if (bit_ == 8) {
        const bool ack = byteReceived(shift_);
        pullSda_ = ack;
        bit_ = 9;
        if (!ack) mode_ = Mode::Idle;
    } else if (bit_ == 9) {
        pullSda_ = false;
        bit_ = 0;
        shift_ = 0;
        // After a read's control byte, the first data byte is loaded as the acknowledge clock
        // ends, with its MSB on SDA at once.
        if (mode_ == Mode::Read) loadReadByte();
    }
}

void Eeprom24lc256::loadReadByte() {
    shift_ = memory_[address_];
    bit_ = 0;
    pullSda_ = !(shift_ & 0x80);
}

bool Eeprom24lc256::byteReceived(std::uint8_t value) {
    switch (mode_) {
    case Mode::Control:
        // 1010, A2–A0 = 000.
        if ((value & 0xFE) != 0xA0) return false;
        // Bit 0 chooses: 0xA1 starts a read from the current pointer, and 0xA0 goes on to take a
        // two-byte address.
        mode_ = (value & 1) ? Mode::Read : Mode::AddressHigh;
        return true;
    case Mode::AddressHigh:
        address_ = std::uint16_t((value & 0x7F) << 8);
        mode_ = Mode::AddressLow;
        return true;
    case Mode::AddressLow:
        address_ = std::uint16_t(address_ | value);
        // A new address starts a fresh page buffer; a random read also passes through here and
        // then abandons it at its repeated START.
        pageWritten_.fill(false);
        pageBytes_ = 0;
        mode_ = Mode::Write;
        return true;
    case Mode::Write: {
        // The offset is the low six bits: at 0x013F the byte goes to slot 63 and the pointer wraps
        // to 0x0100.
        const int offset = address_ & (kPageSize - 1);
        page_[std::size_t(offset)] = value;
        pageWritten_[std::size_t(offset)] = true;
        ++pageBytes_;
        // The address runs on within the page: a 65th byte overwrites the first.
        address_ = std::uint16_t((address_ & ~(kPageSize - 1)) | ((offset + 1) & (kPageSize - 1)));
        return true;
    }
    default:
        return false;
    }
}

} // namespace vireo::sim

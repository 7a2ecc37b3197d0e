#include "device/DataEeprom.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"
#include "device/DeviceCore.h"
#include "device/Registers.h"

#include <algorithm>

namespace vireo::sim {

using namespace reg;

namespace {

// EECON1
constexpr std::uint8_t kRD = 0x01, kWR = 0x02, kWREN = 0x04, kWRERR = 0x08, kEEPGD = 0x80;
// The configuration word's WRT (WRT1:WRT0 on the A parts).
constexpr std::uint16_t kWRT = 0x0200;
constexpr unsigned kWrtShift = 9;

} // namespace

DataEeprom::DataEeprom(DeviceCore& pic)
    : pic_(pic), mask_(unsigned(pic.part().eepromBytes - 1)),
      programMask_(unsigned(pic.part().programWords - 1)), slot_(pic.addEvent(*this, 0)),
      done_(DeviceCore::kNever), blockWrites_(pic.part().aPart) {
    data_.fill(0xFF);
    buffer_.fill(0x3FFF);
    pic_.claimWrites(EECON1, *this); // reads as stored: a program polls WR
    pic_.claim(EECON2, *this);
}

bool DataEeprom::takeWritten() {
    const bool written = written_;
    written_ = false;
    return written;
}

std::uint64_t DataEeprom::writeCycles() const {
    // 4 ms, the data sheet's typical write time, in instruction cycles (Fosc/4).
    return std::max<std::uint64_t>(1, std::uint64_t(pic_.clockHz()) / 1000);
}

std::uint8_t DataEeprom::peek(unsigned address) const {
    // EECON2 is not a physical register: it reads 0.
    return address == EECON1 ? pic_.sfr(EECON1) & 0x8F : 0;
}

void DataEeprom::write(unsigned address, std::uint8_t value) {
    if (address == EECON1) {
        writeEecon1(value, true);
    } else if (value == 0x55) {
        unlock_ = 1;
    } else {
        unlock_ = value == 0xAA && unlock_ == 1 ? 2 : 0;
    }
}

void DataEeprom::poke(unsigned address, std::uint8_t value) {
    if (address == EECON1) writeEecon1(value, false);
}

void DataEeprom::writeEecon1(std::uint8_t value, bool fromProgram) {
    std::uint8_t& reg = pic_.sfr(EECON1);
    // RD and WR can only be set; the hardware clears them.
    reg = std::uint8_t((reg & (kRD | kWR)) | (value & (kEEPGD | kWRERR | kWREN)));
    if (!fromProgram) return;
    if ((value & kWR) && !(reg & kWR)) {
        const bool unlocked = unlock_ == 2;
        unlock_ = 0;
        if (unlocked && (reg & kWREN) && !(reg & kEEPGD)) {
            reg |= kWR;
            writeAddress_ = std::uint8_t(pic_.sfr(EEADR) & mask_);
            writeData_ = pic_.sfr(EEDATA);
            done_ = pic_.cycles() + 1 + writeCycles();
            pic_.schedule(slot_, done_);
        } else if (unlocked && (reg & kWREN)) {
            writeProgram();
        }
    }
    if (value & kRD) {
        if (reg & kEEPGD) {
            const std::uint16_t word = pic_.programWord(
                int(((pic_.sfr(EEADRH) & 0x1F) << 8 | pic_.sfr(EEADR)) & programMask_));
            pic_.sfr(EEDATA) = std::uint8_t(word);
            pic_.sfr(EEDATH) = std::uint8_t(word >> 8);
            // The read takes the next two cycles: the two instructions after BSF EECON1,RD
            // are fetched but not executed.
            pic_.skipInstructions(2);
        } else {
            pic_.sfr(EEDATA) = data_[pic_.sfr(EEADR) & mask_];
        }
    }
}

// A program memory word (EEDATH:EEDATA to EEADRH:EEADR): the two instructions after the one
// that set WR are fetched but not executed, and the processor halts until the write is done
// (the data EEPROM's typical time); the peripherals go on meanwhile.
//
// On the A parts the first three words of a block only load the buffer (the two instructions
// after are still not executed); the fourth halts the processor and writes the block: words
// of it that were not loaded since the last block write are written erased (0x3FFF).
// A protected address (the WRT bits) is not written and nothing starts, as with WR refused.
void DataEeprom::writeProgram() {
    const int address = int(((pic_.sfr(EEADRH) & 0x1F) << 8 | pic_.sfr(EEADR)) & programMask_);
    const auto word = std::uint16_t((pic_.sfr(EEDATH) & 0x3F) << 8 | pic_.sfr(EEDATA));
    if (!writable(address)) return;
    pic_.skipInstructions(2);
    if (blockWrites_) {
        buffer_[std::size_t(address & 3)] = word;
        if ((address & 3) != 3) return;
        pic_.stall(writeCycles());
        for (int i = 0; i < 4; ++i)
            pic_.setProgramWord((address & ~3) + i, buffer_[std::size_t(i)]);
        buffer_.fill(0x3FFF);
    } else {
        pic_.stall(writeCycles());
        pic_.setProgramWord(address, word);
    }
    pic_.raiseFlag(PIR2, kEEIF, pic_.cycles());
    written_ = true;
}

bool DataEeprom::writable(int address) const {
    const std::uint16_t config = pic_.configWord();
    if (!blockWrites_) return config & kWRT;
    // WRT1:WRT0 protect from 0 up to: 11 nothing; 10 0x0FF; 01 a quarter of the memory
    // (0x7FF, 0x3FF on the 4K parts); 00 half of it (0xFFF, 0x7FF).
    static constexpr int kProtected8K[4] = {0x1000, 0x0800, 0x0100, 0};
    static constexpr int kProtected4K[4] = {0x0800, 0x0400, 0x0100, 0};
    const unsigned wrt = (config >> kWrtShift) & 3;
    const int end = programMask_ >= 0x1FFF ? kProtected8K[wrt] : kProtected4K[wrt];
    return address >= end;
}

void DataEeprom::reset(bool powerOn) {
    unlock_ = 0;
    if (powerOn) buffer_.fill(0x3FFF);
    if (done_ == DeviceCore::kNever) return;
    done_ = DeviceCore::kNever;
    pic_.schedule(slot_, done_);
    // A reset during a write aborts it and says so.
    if (!powerOn) pic_.sfr(EECON1) |= kWRERR;
}

void DataEeprom::event(int tag, std::uint64_t cycle) {
    (void)tag;
    data_[writeAddress_] = writeData_;
    done_ = DeviceCore::kNever;
    pic_.sfr(EECON1) &= std::uint8_t(~kWR);
    pic_.raiseFlag(PIR2, kEEIF, cycle);
    written_ = true;
}

void DataEeprom::save(EscritorEstado& out) const {
    out.u64(done_);
    out.u8(writeAddress_);
    out.u8(writeData_);
    out.u8(unlock_);
    out.booleano(written_);
    if (blockWrites_)
        for (std::uint16_t w : buffer_)
            out.u16(w);
}

bool DataEeprom::load(LectorEstado& in) {
    const std::uint64_t done = in.u64();
    const std::uint8_t address = in.u8();
    const std::uint8_t data = in.u8();
    const std::uint8_t unlock = in.u8();
    const bool written = in.booleano();
    std::array<std::uint16_t, 4> buffer{};
    buffer.fill(0x3FFF);
    if (blockWrites_)
        for (auto& w : buffer)
            w = in.u16() & 0x3FFF;
    if (!in.valido() || unlock > 2) return false;
    buffer_ = buffer;
    done_ = done;
    writeAddress_ = std::uint8_t(address & mask_);
    writeData_ = data;
    unlock_ = unlock;
    written_ = written;
    pic_.schedule(slot_, done_);
    return true;
}

} // namespace vireo::sim

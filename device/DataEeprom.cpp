#include "device/DataEeprom.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"
#include "device/Pic16F87x.h"
#include "device/Registers.h"

#include <algorithm>

namespace vireo::sim {

using namespace reg;

namespace {

// EECON1
constexpr std::uint8_t kRD = 0x01, kWR = 0x02, kWREN = 0x04, kWRERR = 0x08, kEEPGD = 0x80;
// The configuration word's WRT: unprotected program memory may be written by EECON.
constexpr std::uint16_t kWRT = 0x0200;

} // namespace

DataEeprom::DataEeprom(Pic16F87x& pic)
    : pic_(pic), slot_(pic.addEvent(*this, 0)), done_(Pic16F87x::kNever) {
    data_.fill(0xFF);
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
            writeAddress_ = pic_.sfr(EEADR);
            writeData_ = pic_.sfr(EEDATA);
            done_ = pic_.cycles() + 1 + writeCycles();
            pic_.schedule(slot_, done_);
        } else if (unlocked && (reg & kWREN) && (pic_.configWord() & kWRT)) {
            writeProgram();
        }
    }
    if (value & kRD) {
        if (reg & kEEPGD) {
            const std::uint16_t word =
                pic_.programWord((pic_.sfr(EEADRH) & 0x1F) << 8 | pic_.sfr(EEADR));
            pic_.sfr(EEDATA) = std::uint8_t(word);
            pic_.sfr(EEDATH) = std::uint8_t(word >> 8);
            // The read takes the next two cycles: the two instructions after BSF EECON1,RD
            // are fetched but not executed.
            pic_.skipInstructions(2);
        } else {
            pic_.sfr(EEDATA) = data_[pic_.sfr(EEADR)];
        }
    }
}

// A program memory word (EEDATH:EEDATA to EEADRH:EEADR): the two instructions after the one
// that set WR are fetched but not executed, and the processor halts until the write is done
// (the data EEPROM's typical time); the peripherals go on meanwhile.
void DataEeprom::writeProgram() {
    const int address = (pic_.sfr(EEADRH) & 0x1F) << 8 | pic_.sfr(EEADR);
    const auto word = std::uint16_t((pic_.sfr(EEDATH) & 0x3F) << 8 | pic_.sfr(EEDATA));
    pic_.skipInstructions(2);
    pic_.stall(writeCycles());
    pic_.setProgramWord(address, word);
    pic_.raiseFlag(PIR2, kEEIF, pic_.cycles());
    written_ = true;
}

void DataEeprom::reset(bool powerOn) {
    unlock_ = 0;
    if (done_ == Pic16F87x::kNever) return;
    done_ = Pic16F87x::kNever;
    pic_.schedule(slot_, done_);
    // A reset during a write aborts it and says so.
    if (!powerOn) pic_.sfr(EECON1) |= kWRERR;
}

void DataEeprom::event(int tag, std::uint64_t cycle) {
    (void)tag;
    data_[writeAddress_] = writeData_;
    done_ = Pic16F87x::kNever;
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
}

bool DataEeprom::load(LectorEstado& in) {
    const std::uint64_t done = in.u64();
    const std::uint8_t address = in.u8();
    const std::uint8_t data = in.u8();
    const std::uint8_t unlock = in.u8();
    const bool written = in.booleano();
    if (!in.valido() || unlock > 2) return false;
    done_ = done;
    writeAddress_ = address;
    writeData_ = data;
    unlock_ = unlock;
    written_ = written;
    pic_.schedule(slot_, done_);
    return true;
}

} // namespace vireo::sim

#pragma once
// The A parts' comparator module and its voltage reference (CMCON, CVRCON).
//
// CMCON's CM2:CM0 pick one of eight ways to wire two comparators to RA0-RA3 (and the
// reference), CIS switches their inputs in the multiplexed modes, C1INV/C2INV invert the
// outputs, and in mode 110 the outputs appear on RA4 and RA5 (TRIS still enables them). The
// pins a mode uses are analog: they read 0 as digital inputs. The inputs are the pins'
// voltages as the A/D sees them (an output pin gives its own level).
//
// CMIF (PIR2 bit 6) sets whenever the outputs differ from what the program last read or wrote
// in CMCON; while they differ, clearing CMIF sets it again. A read or a write of CMCON ends the
// mismatch. The outputs follow the inputs at every access to CMCON, at a change of CMCON or
// CVRCON, and every kSampleSeconds while a comparator is on: a CMIF may come up to that much
// later than on the chip (whose response time is a few hundred nanoseconds), a price paid so
// that a running comparator does not stop the instruction loop every cycle.
//
// CVRCON: CVREN powers the reference ladder, CVRR chooses its range (VDD·CVR/24, or
// VDD/4 + VDD·CVR/32), CVROE puts the reference on RA2, where the A/D and the comparators
// see it too.

#include "device/Peripheral.h"
#include "device/PinBus.h"

#include <cstdint>

namespace vireo::sim {

class DeviceCore;
class IoPorts;

class Comparators : public Peripheral, public PinDevice {
public:
    static constexpr unsigned kCmcon = 0x09C, kCvrcon = 0x09D;
    static constexpr double kSampleSeconds = 10e-6;

    Comparators(DeviceCore& pic, IoPorts& ports, PinBus& bus);
    ~Comparators() override;
    Comparators(const Comparators&) = delete;
    Comparators& operator=(const Comparators&) = delete;

    // The reference's voltage now (VSS while CVREN is clear).
    double reference() const;
    // C2OUT:C1OUT as the module drives them now (bit 1: C2, bit 0: C1).
    unsigned outputs() const { return outputs_; }

    std::uint8_t peek(unsigned address) const override;
    std::uint8_t read(unsigned address) override;
    void write(unsigned address, std::uint8_t value) override;
    void poke(unsigned address, std::uint8_t value) override;
    void watched(unsigned address, bool fromProgram) override;
    void reset(bool powerOn) override;
    void event(int tag, std::uint64_t cycle) override;
    void save(EscritorEstado& out) const override;
    bool load(LectorEstado& in) override;

    // PinDevice: the reference on RA2 while CVROE and CVREN are set.
    std::optional<double> voltage(Pin pin, std::uint64_t cycle) override;

private:
    // The outputs from the inputs at `cycle`, with C1INV/C2INV.
    unsigned compute(std::uint64_t cycle) const;
    // Takes up the outputs at `cycle`: RA4/RA5 in mode 110, CMIF on a mismatch.
    void update(std::uint64_t cycle);
    // The pins the mode makes analog and drives; the sampling while a comparator is on.
    void applyMode();
    void schedule(std::uint64_t from);
    std::uint8_t cmcon() const;

    DeviceCore& pic_;
    IoPorts& ports_;
    PinBus& pinBus_;
    int slot_;
    unsigned outputs_ = 0; // C2OUT:C1OUT
    unsigned latched_ = 0; // as the program last read or wrote them
};

} // namespace vireo::sim

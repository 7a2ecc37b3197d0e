#pragma once
// The 10-bit A/D converter: eight channels (AN0–AN3 on RA0–RA3, AN4 on RA5, AN5–AN7 on
// RE0–RE2) whose voltages are the pins' (IoPorts::analogLevel: an output converts what it
// drives, an input what the pin bus puts there, 0 V where nothing sets one), the references
// ADCON1's PCFG chooses (VDD/VSS or the VREF+ pin RA3 and VREF− pin RA2), ADFM's two
// justifications, and a conversion of 12 T_AD from the cycle after GO is set (T_AD: 2, 8 or
// 32 Tosc, or the internal RC's 4 µs), at whose end ADRESH:ADRESL take the result, GO/DONE
// clears and ADIF sets. The input is sampled when GO is set (the holding capacitor is let go
// then). In SLEEP only the RC clock keeps converting, and its ADIF wakes the device; with
// another clock SLEEP aborts the conversion. Clearing GO aborts it too, ADRES unchanged.

#include "device/Peripheral.h"
#include "device/Pin.h"

#include <array>
#include <cstdint>

namespace vireo::sim {

class DeviceCore;
class IoPorts;

class AdConverter : public Peripheral {
public:
    static constexpr double kVdd = 5.0;
    static constexpr double kRcTadSeconds = 4e-6;

    AdConverter(DeviceCore& pic, IoPorts& ports);

    // The pin of a channel (0–7).
    static Pin channelPin(int channel);
    // The code the data sheet's transfer function gives: floor(1024 · (v − low) / (high −
    // low)) within 0–0x3FF.
    static unsigned code(double volts, double low, double high);
    // Instruction cycles from GO to the result with the present ADCON0 clock.
    std::uint64_t conversionCycles() const;
    bool converting() const { return due_ != kIdle; }
    // Starts a conversion as the CCP2 special event trigger does (when ADON is set).
    void trigger(std::uint64_t cycle);

    std::uint8_t peek(unsigned address) const override;
    void write(unsigned address, std::uint8_t value) override;
    void poke(unsigned address, std::uint8_t value) override;
    void reset(bool powerOn) override;
    void event(int tag, std::uint64_t cycle) override;
    void sleepChanged(bool asleep) override;
    void save(EscritorEstado& out) const override;
    bool load(LectorEstado& in) override;

private:
    static constexpr std::uint64_t kIdle = ~std::uint64_t(0);
    void start(std::uint64_t cycle);
    void abort();
    // The channel's code at `cycle`, with the references of the present ADCON1.
    unsigned sample(std::uint64_t cycle) const;

    DeviceCore& pic_;
    IoPorts& ports_;
    int slot_;
    std::uint64_t due_ = kIdle;
    unsigned sampled_ = 0;
};

} // namespace vireo::sim

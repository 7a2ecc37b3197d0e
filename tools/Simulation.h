#pragma once
// `vireoctl simulate`: a program run on a fresh PIC16F877 for a number of cycles, then its
// state printed. Three steps, each its own function, so that an option touches only the ones it
// needs: the options read from the command line, the PIC set up from them and the program, and
// the blocks printed after the run.

#include "memory/Memoria.h"
#include "sim/BoardWiring.h"
#include "sim/Eeprom24lc256.h"
#include "sim/Hd44780.h"
#include "sim/Keypad.h"
#include "sim/LogicAnalyzer.h"
#include "sim/Pic16F877.h"
#include "sim/Pins.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vireo::ctl {

struct SimulationOptions {
    QString hexPath;
    std::uint64_t cycles = 1'000'000;
    int startAddress = 0x0004;
    bool printEeprom = false;
    bool printPins = false;
    // Input levels there from power-up on.
    std::vector<std::pair<sim::Pin, bool>> levels;
    // The classroom board's parts, each on the pins of BoardWiring::defaults() and attached
    // only when an option asks for it: the LCD's lines at the end, keypad keys pressed at
    // board times (milliseconds), the 24LC256's rows, a VCD of the chosen pins (all if none).
    bool printLcd = false;
    struct KeyPress {
        QChar key;
        double ms;
    };
    std::vector<KeyPress> keys;
    bool printI2cEeprom = false;
    QString vcdPath;
    std::vector<sim::Pin> vcdPins;
};

class Simulation {
public:
    // Throws UsageError for arguments it cannot take.
    static SimulationOptions parseOptions(const QStringList& args);

    explicit Simulation(SimulationOptions options);

    // The program image (as "Abrir .hex" leaves it) on a fresh PIC with the options' inputs.
    void setUp(const Memoria& program);
    // The cycles asked for, pressing and releasing the keys on their way.
    void run();
    // The VCD to its file, when asked for; false with a message when it cannot be written.
    bool writeVcd(QString* error) const;
    // W, PC and the register file; then, each after a blank line, the blocks asked for.
    void print() const;

    const SimulationOptions& options() const { return options_; }
    const sim::Pic16F877& pic() const { return pic_; }

    // How long a key given with --key stays pressed.
    static constexpr double kKeyHoldMs = 100;

private:
    void attachParts();
    void printLcd() const;
    void printI2cEeprom() const;

    SimulationOptions options_;
    sim::Pic16F877 pic_;
    sim::BoardWiring wiring_ = sim::BoardWiring::defaults();
    std::unique_ptr<sim::Hd44780> lcd_;
    std::unique_ptr<sim::Keypad> keypad_;
    std::unique_ptr<sim::Eeprom24lc256> i2cEeprom_;
    std::unique_ptr<sim::LogicAnalyzer> analyzer_;
};

} // namespace vireo::ctl

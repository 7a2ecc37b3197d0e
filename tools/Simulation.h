#pragma once
// `vireoctl simulate`: a program run on a fresh PIC16F877 for a number of cycles, then its
// state printed. Three steps, each its own function, so that an option touches only the ones it
// needs: the options read from the command line, the PIC set up from them and the program, and
// the blocks printed after the run.

#include "memory/Memoria.h"
#include "sim/Pic16F877.h"
#include "sim/Pins.h"

#include <QString>
#include <QStringList>
#include <cstdint>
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
};

class Simulation {
public:
    // Throws UsageError for arguments it cannot take.
    static SimulationOptions parseOptions(const QStringList& args);

    explicit Simulation(SimulationOptions options);

    // The program image (as "Abrir .hex" leaves it) on a fresh PIC with the options' inputs.
    void setUp(const Memoria& program);
    void run();
    // W, PC and the register file; then, each after a blank line, the blocks asked for.
    void print() const;

    const SimulationOptions& options() const { return options_; }
    const sim::Pic16F877& pic() const { return pic_; }

private:
    SimulationOptions options_;
    sim::Pic16F877 pic_;
};

} // namespace vireo::ctl

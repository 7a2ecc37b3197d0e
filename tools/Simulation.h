#pragma once
// `vireoctl simulate`: a program run on a fresh PIC16F877 for a number of cycles, then its
// state printed. Three steps, each its own function, so that an option touches only the ones it
// needs: the options read from the command line, the PIC set up from them and the program, and
// the blocks printed after the run.

#include "memory/ArchivoCod.h"
#include "memory/ProgramaPic.h"
#include "sim/Debugger.h"
#include "sim/Pic16F877.h"
#include "sim/Pins.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vireo::ctl {

struct SimulationOptions {
    QString hexPath;
    std::uint64_t cycles = 1'000'000;
    // Where the run starts: --from's address; otherwise 0 (the reset vector) when the program
    // has code there, else 0x0004 as on the board.
    std::optional<int> startAddress;
    bool printEeprom = false;
    bool printPins = false;
    // Input levels there from power-up on.
    std::vector<std::pair<sim::Pin, bool>> levels;
    // Names and source lines (--cod), stops (--break, as written: an address or a label of the
    // .cod), the last instructions to list (--trace) and the registers to show (--watch).
    QString codPath;
    QStringList breaks;
    int trace = 0;
    QStringList watches;
    // Voltages on analog pins (0 V where none is given).
    std::vector<std::pair<sim::Pin, double>> voltages;
    // The configuration word in place of the file's (--config).
    std::optional<std::uint16_t> config;
};

class Simulation {
public:
    // Throws UsageError for arguments it cannot take.
    static SimulationOptions parseOptions(const QStringList& args);

    explicit Simulation(SimulationOptions options);

    // Reads the .cod of --cod, if any, and resolves --break and --watch by it. False, with the
    // reason on stderr, for a .cod that is missing or damaged; a stale one (older than the HEX,
    // or with other words) is a warning and the run goes on. Throws UsageError for a label or a
    // name it does not have.
    bool loadSymbols(const ProgramaPic& program);
    // The whole program (code from word 0, EEPROM data) on a fresh PIC after a power-on reset,
    // with the options' inputs.
    void setUp(const ProgramaPic& program);
    // Until a breakpoint of --break or the cycles of --cycles.
    void run();
    // With --break, first where it stopped ("Parada en 0010 (retardo)") or that it did not;
    // W, PC and the register file; then, each after a blank line, the blocks asked for: EEPROM,
    // pins, the trace, the watches.
    void print() const;

    const SimulationOptions& options() const { return options_; }
    const sim::Pic16F877& pic() const { return pic_; }

private:
    QString traceLine(const sim::HistoryEntry& e) const;
    QString sourceText(int source, int line) const;

    SimulationOptions options_;
    sim::Pic16F877 pic_;
    ArchivoCod cod_;
    std::vector<int> breakAddresses_;
    std::vector<std::pair<QString, int>> watchAddresses_;
    std::optional<sim::Stop> stop_;
    std::vector<sim::HistoryEntry> trace_;
    mutable std::vector<std::optional<QStringList>> sources_; // read when first needed
};

} // namespace vireo::ctl

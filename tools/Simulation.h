#pragma once
// `vireoctl simulate`: a program run on a fresh PIC of the family for a number of cycles, then its
// state printed. Three steps, each its own function, so that an option touches only the ones it
// needs: the options read from the command line, the PIC set up from them and the program, and
// the blocks printed after the run.

#include "base/SerialText.h"
#include "debugger/Debugger.h"
#include "device/Pic16F87x.h"
#include "device/Pins.h"
#include "memory/ArchivoCod.h"
#include "memory/ProgramaPic.h"
#include "parts/BoardWiring.h"
#include "parts/Eeprom24lc256.h"
#include "parts/Hd44780.h"
#include "parts/Keypad.h"
#include "parts/LogicAnalyzer.h"
#include "parts/SerialLine.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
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
    // The PC on the serial line (--uart-in, --uart): what it sends from 10 ms on, and whether
    // what it received is printed.
    QByteArray uartInput;
    bool printUart = false;
    // The classroom board's parts, on the pins of BoardWiring::defaults() and attached only
    // when an option asks for them: the LCD's lines at the end (--lcd), keypad keys pressed at
    // board times in milliseconds (--key), the 24LC256's rows (--i2c-eeprom), a VCD of the
    // chosen pins, all when none are chosen (--vcd, --vcd-pins).
    bool printLcd = false;
    struct KeyPress {
        QChar key;
        double ms;
    };
    std::vector<KeyPress> keys;
    bool printI2cEeprom = false;
    QString vcdPath;
    std::vector<sim::Pin> vcdPins;
    // The configuration word in place of the file's (--config).
    std::optional<std::uint16_t> config;
    // The part the program runs on (--pic), over the .cod's and the board's.
    std::optional<sim::PicModel> pic;
};

// The part a simulation runs on and the one the program was built for, by its .cod.
struct SimulatedPart {
    sim::PicModel model = sim::PicModel::F877;
    // As the .cod names it, "PIC16F877A"; empty when no .cod says.
    QString programPart;
    // Why the program and the part differ, in one plain line; empty when they do not.
    QString mismatch() const;
};

// The program's own part ("PIC16F877A") from gpasm's name for it ("16f877a", "p16F874"):
// empty for an empty name.
QString programPartName(const QString& processor);

class Simulation {
public:
    // Throws UsageError for arguments it cannot take.
    static SimulationOptions parseOptions(const QStringList& args);
    // --pic's part, else the part of the .cod given or found beside the HEX, else the board's
    // (its setting's name; the default part for a name that is none).
    static SimulatedPart choosePart(const SimulationOptions& options, const QString& boardPart);

    Simulation(SimulationOptions options, sim::PicModel model);
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // Reads the .cod of --cod, if any, and resolves --break and --watch by it. False, with the
    // reason on stderr, for a .cod that is missing or damaged; a stale one (older than the HEX,
    // or with other words) is a warning and the run goes on. Throws UsageError for a label or a
    // name it does not have.
    bool loadSymbols(const ProgramaPic& program);
    // The whole program (code from word 0, EEPROM data) on a fresh PIC after a power-on reset,
    // with the options' inputs.
    void setUp(const ProgramaPic& program);
    // Until a breakpoint of --break or the cycles of --cycles, pressing and releasing the keys
    // of --key on the way.
    void run();
    // The VCD of --vcd to its file; false, with the reason on stderr, when it cannot be written.
    bool writeVcd() const;
    // With --break, first where it stopped ("Parada en 0010 (retardo)") or that it did not;
    // W, PC and the register file; then, each after a blank line, the blocks asked for: EEPROM,
    // pins, the trace, the watches, the LCD, the 24LC256.
    void print() const;

    const SimulationOptions& options() const { return options_; }
    const sim::Pic16F87x& pic() const { return pic_; }

    // How long a key of --key stays pressed.
    static constexpr double kKeyHoldMs = 100;

private:
    void attachParts();
    // Runs `cycles` more, stopping at a breakpoint; false once stopped at one.
    bool advance(std::uint64_t cycles, sim::Debugger* debugger);
    void printLcd() const;
    void printI2cEeprom() const;
    QString traceLine(const sim::HistoryEntry& e) const;
    QString sourceText(int source, int line) const;

    SimulationOptions options_;
    sim::Pic16F87x pic_;
    std::unique_ptr<sim::SerialLine> line_; // with --uart or --uart-in: the PC on RC6/RC7
    ArchivoCod cod_;
    std::vector<int> breakAddresses_;
    std::vector<std::pair<QString, int>> watchAddresses_;
    std::optional<sim::Stop> stop_;
    std::vector<sim::HistoryEntry> trace_;
    mutable std::vector<std::optional<QStringList>> sources_; // read when first needed
    sim::BoardWiring wiring_ = sim::BoardWiring::defaults();
    std::unique_ptr<sim::LogicAnalyzer> analyzer_;
    std::unique_ptr<sim::Hd44780> lcd_;
    std::unique_ptr<sim::Keypad> keypad_;
    std::unique_ptr<sim::Eeprom24lc256> i2cEeprom_;
};

} // namespace vireo::ctl

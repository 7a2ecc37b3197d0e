/*
 * Implements the simulate command as a sequence of steps. parseOptions checks the whole command
 * line and throws UsageError for anything it cannot take, and choosePart picks the model. A
 * Simulation built with that model then needs loadSymbols and setUp before run: run uses the
 * breakpoint addresses from loadSymbols and presses keys on the keypad that setUp attaches. print
 * and writeVcd read the state left by run. The .cod in cod_ names the stop, the trace lines and
 * the watches, and sources_ reads source files only when a trace line first asks for them.
 */
#include "tools/Simulation.h"

#include "base/Hex.h"
#include "base/Mensajes.h"
#include "device/RegisterNames.h"
#include "memory/AreaUsuario.h"
#include "memory/Desensamblador.h"
#include "tools/Console.h"
#include "tools/I2cEepromRows.h"
#include "tools/UsageError.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

namespace vireo::ctl {

namespace {

std::uint64_t parseCycles(const QString& text) {
    // Each character must be a digit 0-9, so a sign, spaces or "1e6" are refused before the
    // conversion; ok catches values too large for 64 bits.
    const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    bool ok = false;
    const qulonglong n = text.toULongLong(&ok, 10);
    // Up to 2^53 (9007199254740992) a count converts exactly to the double that attachParts uses
    // for the analyzer's window. "0" is accepted and runs no cycles.
    if (!digits || !ok || n > qulonglong(1) << 53)
        throw UsageError{
            QStringLiteral("--cycles necesita un número de ciclos en decimal: %1").arg(text)};
    return n;
}

std::pair<sim::Pin, bool> parseLevel(const QString& text) {
    // "RB0=1" gives pin RB0 and level true. Everything after the first '=' is the level, so
    // "RB0=1=0" and a text with no '=' are both refused.
    const QString name = text.section(QLatin1Char('='), 0, 0);
    const QString level = text.section(QLatin1Char('='), 1);
    const std::optional<sim::Pin> pin = sim::pinNamed(name);
    if (!pin || (level != QLatin1String("0") && level != QLatin1String("1")))
        throw UsageError{QStringLiteral("--pin necesita PATILLA=0 o PATILLA=1 (RA0-RA5, RB0-RB7, "
                                        "RC0-RC7, RD0-RD7, RE0-RE2): %1")
                             .arg(text)};
    return {*pin, level == QLatin1String("1")};
}

// The most instructions --trace lists: what the history holds.
constexpr int kMostTraced = 1'000'000;

int parseTrace(const QString& text) {
    // At most nine digits keeps toInt within int (999,999,999 < 2^31), so the comparison with
    // kMostTraced is never made on an overflowed value.
    const bool digits =
        !text.isEmpty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
    if (!digits || text.toInt() > kMostTraced)
        throw UsageError{QStringLiteral("--trace necesita un número de instrucciones en decimal "
                                        "(hasta %1): %2")
                             .arg(kMostTraced)
                             .arg(text)};
    return text.toInt();
}

// "0x10" and "10h" are addresses whatever the .cod says.
bool writtenAsAddress(const QString& text) {
    // "0x10" and "10h" qualify and "loop" does not; the length test keeps a lone "h" from counting
    // as an address.
    return text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ||
           (text.size() > 1 && text.endsWith(QLatin1Char('h'), Qt::CaseInsensitive));
}

int parseBreakAddress(QString text) {
    // "10h" becomes "10" before parseHex, while "0x1Ah" keeps its h because it starts with 0x. The
    // result must lie between 0 and kProgramWords - 1.
    if (text.endsWith(QLatin1Char('h'), Qt::CaseInsensitive) &&
        !text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text.chop(1);
    return parseHex(text, sim::Pic16F87x::kProgramWords - 1, QStringLiteral("--break"));
}

// "AN0=2.5": the channel's pin and the voltage, 0 to 5 V.
std::pair<sim::Pin, double> parseAnalog(const QString& text) {
    // Upper-casing the name lets "an3=1.2" pass as AN3.
    const QString name = text.section(QLatin1Char('='), 0, 0).toUpper();
    const QString volts = text.section(QLatin1Char('='), 1);
    bool ok = false;
    const double v = volts.toDouble(&ok);
    const bool channel = name.size() == 3 && name.startsWith(QLatin1String("AN")) &&
                         name[2] >= QLatin1Char('0') && name[2] <= QLatin1Char('7');
    // Written as a negated range test, this also refuses NaN, since every comparison with NaN is
    // false. "AN8" and "AN0=5.1" are refused.
    if (!channel || !ok || !(v >= 0.0 && v <= sim::AdConverter::kVdd))
        throw UsageError{
            QStringLiteral("--analog necesita ANx=VOLTIOS (AN0-AN7, de 0 a 5 V): %1").arg(text)};
    return {sim::AdConverter::channelPin(name[2].digitValue()), v};
}

// "5@100": a keypad key pressed at a board time in milliseconds.
SimulationOptions::KeyPress parseKey(const QString& text) {
    const QString key = text.section(QLatin1Char('@'), 0, 0);
    bool ok = false;
    // "5@100" gives key '5' at 100.0 ms.
    const double ms = text.section(QLatin1Char('@'), 1).toDouble(&ok);
    // !(ms >= 0) refuses negatives and NaN, and isfinite refuses "inf". The key must be a single
    // character that Keypad::place knows.
    if (key.size() != 1 || !sim::Keypad::place(key[0]) || !ok || !(ms >= 0) || !std::isfinite(ms) ||
        !text.contains(QLatin1Char('@')))
        throw UsageError{QStringLiteral("--key necesita TECLA@MS (TECLA 0-9, A-D, * o #; MS los "
                                        "milisegundos de la placa): %1")
                             .arg(text)};
    // The key is stored upper-cased.
    return {key[0].toUpper(), ms};
}

// "RB0,rc3": pins, each once, in the order given.
std::vector<sim::Pin> parseVcdPins(const QString& text) {
    std::vector<sim::Pin> pins;
    for (const QString& name : text.split(QLatin1Char(','))) {
        // Trimming lets "RB0, rc3" pass.
        const std::optional<sim::Pin> pin = sim::pinNamed(name.trimmed());
        if (!pin)
            throw UsageError{
                QStringLiteral("--vcd-pins necesita patillas separadas por comas (RA0-RA5, "
                               "RB0-RB7, RC0-RC7, RD0-RD7, RE0-RE2): %1")
                    .arg(text)};
        // A repeated pin is kept once, at its first place: "RB0,RC3,RB0" gives RB0, RC3.
        if (std::find(pins.begin(), pins.end(), *pin) == pins.end()) pins.push_back(*pin);
    }
    return pins;
}

sim::PicModel parsePic(const QString& text) {
    if (const std::optional<sim::PicModel> model = sim::findPicPart(text)) return *model;
    // The message lists every part name findPicPart knows.
    throw UsageError{QStringLiteral("--pic necesita uno de estos PIC: %1: %2")
                         .arg(sim::picPartNames().join(QStringLiteral(", ")), text)};
}

} // namespace

QString programPartName(const QString& processor) {
    return sim::programPartName(processor);
}

QString SimulatedPart::mismatch() const {
    // Empty when no .cod named a part or its name equals the model's display name; otherwise a
    // warning line.
    const QString board = sim::picPart(model).displayName();
    if (programPart.isEmpty() || programPart == board) return {};
    return QStringLiteral("Aviso: ") + mensajes::TextoPicDistinto(programPart, board);
}

SimulatedPart Simulation::choosePart(const SimulationOptions& options, const QString& boardPart) {
    SimulatedPart part;
    QString codPath = options.codPath;
    if (codPath.isEmpty()) {
        // gpasm's .cod beside the HEX, by the same name.
        const qsizetype dot = options.hexPath.lastIndexOf(QLatin1Char('.'));
        const qsizetype slash = options.hexPath.lastIndexOf(QLatin1Char('/'));
        codPath =
            (dot > slash ? options.hexPath.left(dot) : options.hexPath) + QStringLiteral(".cod");
    }
    ArchivoCod cod;
    if (cod.Leer(codPath) == ArchivoCod::Lectura::Leido)
        part.programPart = programPartName(cod.Procesador());
    const std::optional<sim::PicModel> ofProgram = sim::findPicPart(cod.Procesador());
    // Order of precedence: --pic, then the .cod's processor, then the board's part name, and F877
    // when none of them names a known part.
    part.model = options.pic ? *options.pic
                 : ofProgram ? *ofProgram
                             : sim::findPicPart(boardPart).value_or(sim::PicModel::F877);
    return part;
}

SimulationOptions Simulation::parseOptions(const QStringList& args) {
    SimulationOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // For "--cycles=500" the option is "--cycles"; for a bare flag it is the whole argument.
        const QString option = arg.section(QLatin1Char('='), 0, 0);
        // "--option=value" or "--option value".
        const auto value = [&] {
            if (arg.contains(QLatin1Char('='))) return arg.section(QLatin1Char('='), 1);
            // Advancing i here consumes the next argument, so the loop skips it; a value missing
            // at the end is a usage error.
            if (++i == args.size())
                throw UsageError{QStringLiteral("falta el valor de %1").arg(option)};
            return args[i];
        };
        if (option == QLatin1String("--cycles")) {
            options.cycles = parseCycles(value());
        } else if (option == QLatin1String("--from")) {
            // The wide bound only gets the number parsed; the user-area check that follows decides
            // whether it is usable.
            options.startAddress = parseHex(value(), 0x7FFFFFFF, QStringLiteral("Dirección"));
            if (!EnAreaUsuario(*options.startAddress)) throw UsageError{mensajes::kRangoUsuario};
        } else if (option == QLatin1String("--pin")) {
            options.levels.push_back(parseLevel(value()));
        } else if (option == QLatin1String("--cod")) {
            options.codPath = value();
        } else if (option == QLatin1String("--break")) {
            // Breaks and watches stay text until loadSymbols, because a label can be resolved only
            // against the .cod.
            options.breaks << value();
        } else if (option == QLatin1String("--trace")) {
            options.trace = parseTrace(value());
        } else if (option == QLatin1String("--watch")) {
            options.watches << value();
        } else if (option == QLatin1String("--analog")) {
            options.voltages.push_back(parseAnalog(value()));
        } else if (option == QLatin1String("--uart-in")) {
            const QString text = value();
            const std::optional<QByteArray> bytes = parseUartText(text);
            if (!bytes)
                throw UsageError{QStringLiteral("--uart-in admite los escapes \\r, \\n, \\t, "
                                                "\\\\ y \\xNN: %1")
                                     .arg(text)};
            // Repeated --uart-in values are appended in order.
            options.uartInput += *bytes;
        } else if (arg == QLatin1String("--uart")) {
            options.printUart = true;
        } else if (option == QLatin1String("--pic")) {
            options.pic = parsePic(value());
        } else if (option == QLatin1String("--config")) {
            options.config = std::uint16_t(parseHex(value(), 0x3FFF, QStringLiteral("--config")));
        } else if (arg == QLatin1String("--pins")) {
            options.printPins = true;
        } else if (arg == QLatin1String("--eeprom")) {
            options.printEeprom = true;
        } else if (arg == QLatin1String("--lcd")) {
            options.printLcd = true;
        } else if (arg == QLatin1String("--i2c-eeprom")) {
            options.printI2cEeprom = true;
        } else if (option == QLatin1String("--key")) {
            options.keys.push_back(parseKey(value()));
        } else if (option == QLatin1String("--vcd")) {
            options.vcdPath = value();
        } else if (option == QLatin1String("--vcd-pins")) {
            // A later --vcd-pins replaces an earlier one, whereas --pin, --analog and --key
            // accumulate.
            options.vcdPins = parseVcdPins(value());
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(arg)};
        } else if (options.hexPath.isEmpty()) {
            options.hexPath = arg;
        } else {
            throw UsageError{QStringLiteral("número de argumentos incorrecto para simulate")};
        }
    }
    if (options.hexPath.isEmpty())
        throw UsageError{QStringLiteral("número de argumentos incorrecto para simulate")};
    if (!options.vcdPins.empty() && options.vcdPath.isEmpty())
        throw UsageError{QStringLiteral("--vcd-pins necesita --vcd FICHERO")};
    // Without a .cod, only addresses and the processor's registers have names.
    if (options.codPath.isEmpty()) {
        // Without a .cod, a break such as "loop" that does not parse as hex must be a label, so it
        // is refused here rather than after the HEX is read.
        for (const QString& b : options.breaks) {
            if (writtenAsAddress(b)) continue;
            try {
                parseBreakAddress(b);
            } catch (const UsageError&) {
                throw UsageError{
                    QStringLiteral("--break %1: una etiqueta necesita --cod FICHERO.cod").arg(b)};
            }
        }
        for (const QString& w : options.watches)
            if (!sim::sfrAddress(w))
                throw UsageError{
                    QStringLiteral("--watch %1: nombre desconocido (sin --cod solo los registros "
                                   "del procesador)")
                        .arg(w)};
    }
    // Breaks in address form are checked even with --cod, so an out-of-range address fails before
    // any file is read.
    for (const QString& b : options.breaks)
        if (writtenAsAddress(b)) parseBreakAddress(b);
    // A pin holds either a logic level or a voltage from outside, not both.
    for (const auto& [pin, volts] : options.voltages)
        for (const auto& [levelPin, level] : options.levels)
            if (pin == levelPin)
                throw UsageError{QStringLiteral("--pin y --analog sobre la misma patilla: %1")
                                     .arg(sim::pinName(pin))};
    return options;
}

bool Simulation::loadSymbols(const ProgramaPic& program) {
    if (!options_.codPath.isEmpty()) {
        // A .cod named with --cod but unreadable stops the run; the one guessed by choosePart is
        // not read here.
        if (cod_.Leer(options_.codPath) != ArchivoCod::Lectura::Leido) {
            printErr(cod_.Error());
            return false;
        }
        const QString stale = cod_.Desfase(
            options_.hexPath,
            [&program](int w) {
                // Unset words, stored as negative values, are compared as 0x3FFF, the erased
                // value. Only the user area's words are checked.
                const int word = program.palabras[std::size_t(w)];
                return word < 0 ? 0x3FFF : word;
            },
            kPrimeraPalabraUsuario, kUltimaPalabraUsuario);
        if (!stale.isEmpty()) printErr(QStringLiteral("Aviso: ") + stale);
        // One empty slot per source file of the .cod, filled by sourceText on first use.
        sources_.assign(std::size_t(cod_.Fuentes().size()), std::nullopt);
    }
    for (const QString& b : options_.breaks) {
        // Resolution order: address form, then a .cod label, then hex. So a label spelled like a
        // hex number, such as "add", resolves as the label.
        if (writtenAsAddress(b)) {
            breakAddresses_.push_back(parseBreakAddress(b));
        } else if (const auto label = cod_.DireccionEtiqueta(b)) {
            breakAddresses_.push_back(*label);
        } else {
            try {
                breakAddresses_.push_back(parseBreakAddress(b));
            } catch (const UsageError&) {
                throw UsageError{QStringLiteral("--break %1: etiqueta desconocida en %2")
                                     .arg(b, options_.codPath)};
            }
        }
    }
    for (const QString& w : options_.watches) {
        std::optional<int> address;
        // A non-label symbol keeps its low 9 bits (0x1FF), the register file's span: 0x1A0 stays
        // 0x1A0 and 0x220 becomes 0x020. Labels are code addresses, so they fall back to processor
        // register names.
        if (const auto s = cod_.Simbolo(w); s && s->tipo != TipoSimboloCod::Etiqueta)
            address = int(s->valor & 0x1FF);
        else
            address = sim::sfrAddress(w);
        if (!address) throw UsageError{QStringLiteral("--watch %1: nombre desconocido").arg(w)};
        watchAddresses_.emplace_back(w, *address);
    }
    return true;
}

Simulation::Simulation(SimulationOptions options, sim::PicModel model)
    : options_(std::move(options)), pic_(model, virtualBoardOptionsFromEnvironment().clockHz) {}

Simulation::~Simulation() {
    // Members are destroyed after this body, and these parts go before pic_. Detaching them first
    // leaves the bus holding no part that is about to be destroyed. Parts never attached are null
    // and skipped.
    for (sim::PinDevice* part : std::initializer_list<sim::PinDevice*>{
             analyzer_.get(), lcd_.get(), keypad_.get(), i2cEeprom_.get()})
        if (part) pic_.pinBus().detach(*part);
}

void Simulation::setUp(const ProgramaPic& program) {
    // A fresh PIC with the file's words and EEPROM data; the rest erased.
    bool resetVector = false;
    for (int w = 0; w < pic_.part().programWords; ++w) {
        // A negative word is unset in the HEX and is loaded as 0x3FFF.
        const int word = program.palabras[std::size_t(w)];
        pic_.setProgramWord(w, std::uint16_t(word < 0 ? 0x3FFF : word));
        // Any set word below the user area means the program has its own reset-vector code.
        if (word >= 0 && w < kPrimeraPalabraUsuario) resetVector = true;
    }
    for (int a = 0; a < pic_.part().eepromBytes; ++a) {
        const int value = program.eeprom[std::size_t(a)];
        // Unset EEPROM bytes load as 0xFF.
        pic_.setEeprom(a, std::uint8_t(value < 0 ? 0xFF : value));
    }
    // The levels and voltages are there from power-up on: no edge for the program to see.
    for (const auto& [pin, level] : options_.levels)
        pic_.setInputLevel(pin.port, pin.bit, level);
    // Sets each analog voltage on the bus before reset, as with the input levels.
    for (const auto& [pin, volts] : options_.voltages)
        pic_.pinBus().setVoltage(pin, volts);
    // The PC's end of the line only when asked for: it holds RC7 high, as on the board.
    if (options_.printUart || !options_.uartInput.isEmpty())
        line_ = std::make_unique<sim::SerialLine>(pic_);
    // The board's pull-ups on the I2C lines.
    pic_.pinBus().setPullUps(int(sim::Port::C), 0x18);
    // --config, else the file's word, else the virtual board's. The power-up timer's delay
    // is part of the cycles run.
    pic_.setConfigWord(options_.config         ? *options_.config
                       : program.configuracion ? *program.configuracion
                                               : sim::Pic16F87x::kBoardConfigWord);
    // The configuration word is set before the reset, so the reset acts on the chosen word.
    pic_.powerOnReset();
    // The PC starts sending 10 ms of board time after the start.
    if (line_) line_->send(options_.uartInput, std::uint64_t(pic_.clockHz()) / 4 / 100);
    // The device starts at the reset vector; a program for the board's user area, where the
    // board's monitor jumps to it.
    if (options_.startAddress)
        pic_.setPc(std::uint16_t(*options_.startAddress));
    else if (!resetVector)
        pic_.setPc(std::uint16_t(kPrimeraPalabraUsuario));
    // Attached last, so each part starts from the pins as the reset and the given inputs left
    // them.
    attachParts();
}

void Simulation::attachParts() {
    const std::uint32_t hz = pic_.clockHz();
    sim::PinBus& bus = pic_.pinBus();
    if (!options_.vcdPath.isEmpty()) {
        // First, so that it hears the pins as they are before any part acts on them; it keeps
        // the whole run (up to its bound on changes), not only the panel's last seconds.
        const double seconds = double(options_.cycles) * 4.0 / hz + 1.0;
        analyzer_ = std::make_unique<sim::LogicAnalyzer>(
            hz, std::max(seconds, sim::LogicAnalyzer::kDefaultWindowSeconds));
        // Recording begins at the current cycle count, with the pins of --vcd-pins (all of them
        // when the list is empty).
        analyzer_->attach(bus, options_.vcdPins, pic_.cycles());
    }
    if (options_.printLcd) {
        lcd_ = std::make_unique<sim::Hd44780>(hz, wiring_.lcd, wiring_.lcdSize);
        lcd_->attach(bus, pic_.cycles());
    }
    if (!options_.keys.empty()) {
        // Made only when keys are given; run relies on this when it presses them.
        keypad_ = std::make_unique<sim::Keypad>(wiring_.keypad);
        keypad_->attach(bus);
    }
    if (options_.printI2cEeprom) {
        // New each run: every byte FF.
        i2cEeprom_ = std::make_unique<sim::Eeprom24lc256>(hz, wiring_.scl, wiring_.sda);
        i2cEeprom_->attach(bus);
    }
}

bool Simulation::advance(std::uint64_t cycles, sim::Debugger* debugger) {
    // Without a debugger the run cannot stop early, so it always reports going on.
    if (!debugger) {
        pic_.run(cycles);
        return true;
    }
    const sim::Stop stop = debugger->continueRun(cycles);
    // Running out of cycles, or any reason other than a breakpoint, counts as going on; only a
    // breakpoint is kept in stop_.
    if (stop.reason != sim::Stop::Reason::Breakpoint) return true;
    stop_ = stop;
    return false;
}

void Simulation::run() {
    std::optional<sim::Debugger> debugger;
    // The debugger exists only for breakpoints or a trace, so a plain run goes straight through
    // pic_.run.
    if (!breakAddresses_.empty() || options_.trace > 0) {
        // The history holds at least two entries even when no trace is asked for.
        debugger.emplace(pic_, std::size_t(std::max(options_.trace, 2)));
        debugger->setHistoryEnabled(options_.trace > 0);
        // Sets every diagnostic kind silenced, one by one.
        for (int k = 0; k < sim::kDiagnosticKinds; ++k)
            debugger->setSilenced(sim::DiagnosticKind(k), true);
        for (int address : breakAddresses_)
            debugger->addBreakpoint(address);
        // Not stopped yet: a breakpoint at the start address stops before anything runs.
        debugger->begin(false);
    }
    // Each key's press and release, in the order of their cycles (counted from power-on).
    struct KeyChange {
        std::uint64_t cycle;
        int row, column;
        bool pressed;
    };
    std::vector<KeyChange> changes;
    // Instruction cycles per millisecond: 4 MHz gives 1000.
    const double cyclesPerMs = pic_.clockHz() / 4000.0;
    for (const SimulationOptions::KeyPress& key : options_.keys) {
        const auto [row, column] = *sim::Keypad::place(key.key);
        // "5@100" at 4 MHz is pressed at cycle 100,000 and released kKeyHoldMs later, at cycle
        // 200,000.
        const auto at = std::uint64_t(std::llround(key.ms * cyclesPerMs));
        changes.push_back({at, row, column, true});
        changes.push_back(
            {at + std::uint64_t(std::llround(kKeyHoldMs * cyclesPerMs)), row, column, false});
    }
    // A stable sort keeps changes at the same cycle in the order they were made, so a press stays
    // before a later release on the same cycle.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const KeyChange& a, const KeyChange& b) { return a.cycle < b.cycle; });
    const std::uint64_t end = pic_.cycles() + options_.cycles;
    bool going = true;
    for (const KeyChange& c : changes) {
        // Changes at or after the last cycle are dropped along with everything after them.
        if (c.cycle >= end) break;
        // A change already due is applied without advancing.
        if (c.cycle > pic_.cycles())
            going = advance(c.cycle - pic_.cycles(), debugger ? &*debugger : nullptr);
        // After a breakpoint neither the remaining keys nor the remaining cycles run.
        if (!going) break;
        keypad_->setPressed(c.row, c.column, c.pressed, &pic_.pinBus());
    }
    // Runs the cycles left after the last key change, or all of them when there are no keys.
    if (going && end > pic_.cycles()) advance(end - pic_.cycles(), debugger ? &*debugger : nullptr);
    if (!debugger) return;
    const sim::ExecutionHistory& history = debugger->history();
    // Copies the last min(size, trace) entries. With trace 0 and only breakpoints, nothing is
    // copied.
    const std::size_t n = std::min(history.size(), std::size_t(options_.trace));
    for (std::size_t i = history.size() - n; i < history.size(); ++i)
        trace_.push_back(history.at(i));
}

QString Simulation::sourceText(int source, int line) const {
    // Indexes outside the .cod's sources give an empty text. Without --cod, sources_ is empty, so
    // every index is outside.
    if (source < 0 || std::size_t(source) >= sources_.size()) return {};
    std::optional<QStringList>& lines = sources_[std::size_t(source)];
    if (!lines) {
        // The slot is filled even when the file cannot be opened, so an unreadable source is tried
        // only once and gives empty lines.
        lines.emplace();
        QFile f(cod_.RutaFuente(source));
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            QString text = QString::fromUtf8(bytes);
            // Not UTF-8: the sources of the course's Windows machines.
            if (text.contains(QChar::ReplacementCharacter)) text = QString::fromLatin1(bytes);
            *lines = text.split(QLatin1Char('\n'));
        }
    }
    // Lines are counted from 1. simplified() folds the line's tabs and runs of spaces into single
    // spaces, so the source text cannot add columns to the tab-separated trace line.
    return line >= 1 && line <= lines->size() ? (*lines)[line - 1].simplified() : QString();
}

QString Simulation::traceLine(const sim::HistoryEntry& e) const {
    // Zeroed buffers leave an empty operand string for instructions with no operands.
    char mnemonic[16] = {};
    char operands[16] = {};
    // The instruction word is passed as its high and low bytes.
    Desensamblar(std::uint8_t(e.word >> 8), std::uint8_t(e.word), mnemonic, operands);
    QString instruction = QString::fromLatin1(mnemonic);
    if (operands[0]) instruction += QLatin1Char(' ') + QString::fromLatin1(operands);
    QString label = cod_.EtiquetaYDesplazamiento(e.address);
    QString source = QStringLiteral("-\t-");
    if (const auto l = cod_.Linea(e.address))
        source = QStringLiteral("%1\t%2").arg(l->linea).arg(sourceText(l->fuente, l->linea));
    // Tab-separated columns: address, label or "-", source line number and text (or "-" twice),
    // instruction, then W and STATUS.
    return QStringLiteral("%1\t%2\t%3\t%4\tW=%5 STATUS=%6")
        .arg(TextoHex(e.address, 4), label.isEmpty() ? QStringLiteral("-") : label, source,
             instruction, TextoByte(e.w), TextoByte(e.status));
}

void Simulation::print() const {
    // A stop line is printed only with --break: either where the run stopped, with the label when
    // the .cod has one, or that no breakpoint was reached.
    if (stop_) {
        const QString label = cod_.EtiquetaYDesplazamiento(stop_->pc);
        printOut(QStringLiteral("Parada en %1").arg(TextoHex(stop_->pc, 4)) +
                 (label.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(label)));
    } else if (!breakAddresses_.empty()) {
        printOut(QStringLiteral("Sin parada: ningún punto de parada alcanzado en %1 ciclos")
                     .arg(options_.cycles));
    }
    printOut(QStringLiteral("W: ") + TextoHex(pic_.w(), 2));
    printOut(QStringLiteral("PC: ") + TextoHex(pic_.pc(), 4));
    std::array<std::uint8_t, sim::Pic16F87x::kRegisterFileSize> registers{};
    for (int a = 0; a < sim::Pic16F87x::kRegisterFileSize; ++a)
        registers[std::size_t(a)] = pic_.readRegister(a);
    // The whole register file, eight bytes a row, addresses from 0.
    printRows(registers.data(), sim::Pic16F87x::kRegisterFileSize);
    if (options_.printEeprom) {
        // As much as the part has: 128 bytes on the small ones.
        std::array<std::uint8_t, sim::Pic16F87x::kEepromSize> eeprom{};
        for (int a = 0; a < pic_.part().eepromBytes; ++a)
            eeprom[std::size_t(a)] = pic_.eeprom(a);
        printOut(QString());
        printRows(eeprom.data(), pic_.part().eepromBytes);
    }
    if (options_.printPins) {
        printOut(QString());
        for (const sim::Pin& pin : sim::allPins()) {
            const sim::PinState state = sim::pinState(pic_, pin);
            printOut(QStringLiteral("%1 %2 %3")
                         .arg(sim::pinName(pin),
                              state.output ? QStringLiteral("salida") : QStringLiteral("entrada"))
                         .arg(state.level ? 1 : 0));
        }
    }
    if (options_.trace > 0) {
        printOut(QString());
        for (const sim::HistoryEntry& e : trace_)
            printOut(traceLine(e));
    }
    if (!watchAddresses_.empty()) {
        printOut(QString());
        for (const auto& [name, address] : watchAddresses_)
            printOut(QStringLiteral("%1 = 0x%2").arg(name, TextoByte(pic_.readRegister(address))));
    }
    if (options_.printUart) {
        printOut(QString());
        // line_ exists here, because setUp creates it whenever printUart is set.
        printOut(uartText(line_->takeReceived(pic_.cycles())));
    }
    printLcd();
    printI2cEeprom();
}

void Simulation::printLcd() const {
    if (!lcd_) return;
    printOut(QString());
    for (int row = 0; row < lcd_->geometry().rows; ++row)
        printOut(lcd_->rowText(row));
}

void Simulation::printI2cEeprom() const {
    // For an empty memory not even the blank line.
    if (!i2cEeprom_) return;
    const QStringList rows = i2cEepromRows(*i2cEeprom_);
    if (rows.isEmpty()) return;
    printOut(QString());
    for (const QString& row : rows)
        printOut(row);
}

bool Simulation::writeVcd() const {
    // Without --vcd there is nothing to write, which counts as success.
    if (!analyzer_) return true;
    QFile file(options_.vcdPath);
    // Truncation replaces an existing file. A failed open, write or flush each gives the same
    // message with the file's error text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(analyzer_->vcd(pic_.cycles())) < 0 || !file.flush()) {
        printErr(QStringLiteral("Error: no se puede escribir %1: %2")
                     .arg(options_.vcdPath, file.errorString()));
        return false;
    }
    return true;
}

} // namespace vireo::ctl

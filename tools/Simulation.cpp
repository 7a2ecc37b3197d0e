#include "tools/Simulation.h"

#include "base/Hex.h"
#include "base/Mensajes.h"
#include "link/VirtualBoardTransport.h"
#include "memory/AreaUsuario.h"
#include "tools/Console.h"
#include "tools/UsageError.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace vireo::ctl {

namespace {

std::uint64_t parseCycles(const QString& text) {
    const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    bool ok = false;
    const qulonglong n = text.toULongLong(&ok, 10);
    if (!digits || !ok || n > qulonglong(1) << 53)
        throw UsageError{
            QStringLiteral("--cycles necesita un número de ciclos en decimal: %1").arg(text)};
    return n;
}

std::pair<sim::Pin, bool> parseLevel(const QString& text) {
    const QString name = text.section(QLatin1Char('='), 0, 0);
    const QString level = text.section(QLatin1Char('='), 1);
    const std::optional<sim::Pin> pin = sim::pinNamed(name);
    if (!pin || (level != QLatin1String("0") && level != QLatin1String("1")))
        throw UsageError{QStringLiteral("--pin necesita PATILLA=0 o PATILLA=1 (RA0-RA5, RB0-RB7, "
                                        "RC0-RC7, RD0-RD7, RE0-RE2): %1")
                             .arg(text)};
    return {*pin, level == QLatin1String("1")};
}

SimulationOptions::KeyPress parseKey(const QString& text) {
    const QString key = text.section(QLatin1Char('@'), 0, 0);
    bool ok = false;
    const double ms = text.section(QLatin1Char('@'), 1).toDouble(&ok);
    if (key.size() != 1 || !sim::Keypad::place(key[0]) || !ok || ms < 0 || !std::isfinite(ms))
        throw UsageError{QStringLiteral("--key necesita TECLA@MS (TECLA 0-9, A-D, * o #; MS los "
                                        "milisegundos de la placa): %1")
                             .arg(text)};
    return {key[0].toUpper(), ms};
}

std::vector<sim::Pin> parsePins(const QString& text) {
    std::vector<sim::Pin> pins;
    for (const QString& name : text.split(QLatin1Char(','))) {
        const std::optional<sim::Pin> pin = sim::pinNamed(name);
        if (!pin)
            throw UsageError{
                QStringLiteral("--vcd-pins necesita patillas separadas por comas (RA0-RA5, "
                               "RB0-RB7, RC0-RC7, RD0-RD7, RE0-RE2): %1")
                    .arg(text)};
        if (std::find(pins.begin(), pins.end(), *pin) == pins.end()) pins.push_back(*pin);
    }
    return pins;
}

// The options of the classroom board's parts; false for any other.
template <typename Value>
bool parseBoardOption(const QString& arg, const QString& option, Value value,
                      SimulationOptions& options) {
    if (arg == QLatin1String("--lcd"))
        options.printLcd = true;
    else if (arg == QLatin1String("--i2c-eeprom"))
        options.printI2cEeprom = true;
    else if (option == QLatin1String("--key"))
        options.keys.push_back(parseKey(value()));
    else if (option == QLatin1String("--vcd"))
        options.vcdPath = value();
    else if (option == QLatin1String("--vcd-pins"))
        options.vcdPins = parsePins(value());
    else
        return false;
    return true;
}

} // namespace

SimulationOptions Simulation::parseOptions(const QStringList& args) {
    SimulationOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const QString option = arg.section(QLatin1Char('='), 0, 0);
        // "--option=value" or "--option value".
        const auto value = [&] {
            if (arg.contains(QLatin1Char('='))) return arg.section(QLatin1Char('='), 1);
            if (++i == args.size())
                throw UsageError{QStringLiteral("falta el valor de %1").arg(option)};
            return args[i];
        };
        if (option == QLatin1String("--cycles")) {
            options.cycles = parseCycles(value());
        } else if (option == QLatin1String("--from")) {
            options.startAddress = parseHex(value(), 0x7FFFFFFF, QStringLiteral("Dirección"));
            if (!EnAreaUsuario(options.startAddress)) throw UsageError{mensajes::kRangoUsuario};
        } else if (option == QLatin1String("--pin")) {
            options.levels.push_back(parseLevel(value()));
        } else if (arg == QLatin1String("--pins")) {
            options.printPins = true;
        } else if (arg == QLatin1String("--eeprom")) {
            options.printEeprom = true;
        } else if (parseBoardOption(arg, option, value, options)) {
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
    return options;
}

Simulation::Simulation(SimulationOptions options)
    : options_(std::move(options)), pic_(virtualBoardOptionsFromEnvironment().clockHz) {}

void Simulation::setUp(const Memoria& program) {
    // A fresh PIC with what write-prog would leave in the user area; the monitor's words erased.
    for (int w = 0; w < sim::Pic16F877::kProgramWords; ++w)
        pic_.setProgramWord(w, 0x3FFF);
    for (int a = 0; a < sim::Pic16F877::kEepromSize; ++a)
        pic_.setEeprom(a, 0xFF);
    const auto& image = program.ImagenPrograma;
    for (int w = kPrimeraPalabraUsuario; w <= kUltimaPalabraUsuario; ++w) {
        const int i = IndiceEnImagen(w);
        pic_.setProgramWord(w, std::uint16_t((image[i] << 8 | image[i + 1]) & 0x3FFF));
    }
    // The levels are there from power-up on: no edge for the program to see.
    for (const auto& [pin, level] : options_.levels)
        pic_.setInputLevel(pin.port, pin.bit, level);
    pic_.powerOnReset();
    pic_.setPc(std::uint16_t(options_.startAddress));
    attachParts();
}

void Simulation::attachParts() {
    const std::uint32_t hz = pic_.clockHz();
    if (!options_.vcdPath.isEmpty()) {
        // First, so that it hears the pins as they are before any part acts on them.
        analyzer_ = std::make_unique<sim::LogicAnalyzer>(hz);
        analyzer_->attach(pic_.pinBus(), options_.vcdPins, pic_.cycles());
    }
    if (options_.printLcd) {
        lcd_ = std::make_unique<sim::Hd44780>(hz, wiring_.lcd, wiring_.lcdSize);
        lcd_->attach(pic_.pinBus(), pic_.cycles());
    }
    if (!options_.keys.empty()) {
        keypad_ = std::make_unique<sim::Keypad>(wiring_.keypad);
        keypad_->attach(pic_.pinBus());
    }
    if (options_.printI2cEeprom) {
        i2cEeprom_ = std::make_unique<sim::Eeprom24lc256>(hz, wiring_.scl, wiring_.sda);
        i2cEeprom_->attach(pic_.pinBus());
    }
}

void Simulation::run() {
    // Each key's press and release, in the order of their cycles.
    struct Change {
        std::uint64_t cycle;
        int row, column;
        bool pressed;
    };
    std::vector<Change> changes;
    const double cyclesPerMs = pic_.clockHz() / 4000.0;
    for (const auto& key : options_.keys) {
        const auto [row, column] = *sim::Keypad::place(key.key);
        const auto at = std::uint64_t(std::llround(key.ms * cyclesPerMs));
        changes.push_back({at, row, column, true});
        changes.push_back(
            {at + std::uint64_t(std::llround(kKeyHoldMs * cyclesPerMs)), row, column, false});
    }
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return a.cycle < b.cycle; });
    const std::uint64_t end = pic_.cycles() + options_.cycles;
    for (const Change& c : changes) {
        if (c.cycle >= end) break;
        if (c.cycle > pic_.cycles()) pic_.run(c.cycle - pic_.cycles());
        keypad_->setPressed(c.row, c.column, c.pressed, &pic_.pinBus());
    }
    if (end > pic_.cycles()) pic_.run(end - pic_.cycles());
}

bool Simulation::writeVcd(QString* error) const {
    if (!analyzer_) return true;
    QFile file(options_.vcdPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(analyzer_->vcd(pic_.cycles())) < 0 || !file.flush()) {
        *error =
            QStringLiteral("no se puede escribir %1: %2").arg(options_.vcdPath, file.errorString());
        return false;
    }
    return true;
}

void Simulation::print() const {
    printOut(QStringLiteral("W: ") + TextoHex(pic_.w(), 2));
    printOut(QStringLiteral("PC: ") + TextoHex(pic_.pc(), 4));
    std::array<std::uint8_t, sim::Pic16F877::kRegisterFileSize> registers{};
    for (int a = 0; a < sim::Pic16F877::kRegisterFileSize; ++a)
        registers[std::size_t(a)] = pic_.readRegister(a);
    printRows(registers.data(), sim::Pic16F877::kRegisterFileSize);
    if (options_.printEeprom) {
        std::array<std::uint8_t, sim::Pic16F877::kEepromSize> eeprom{};
        for (int a = 0; a < sim::Pic16F877::kEepromSize; ++a)
            eeprom[std::size_t(a)] = pic_.eeprom(a);
        printOut(QString());
        printRows(eeprom.data(), sim::Pic16F877::kEepromSize);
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
    // Only the rows holding a byte other than FF; nothing at all for an empty memory.
    if (!i2cEeprom_) return;
    bool first = true;
    for (int row = 0; row < sim::Eeprom24lc256::kSize; row += 16) {
        bool used = false;
        for (int i = row; i < row + 16; ++i)
            used = used || i2cEeprom_->byte(i) != 0xFF;
        if (!used) continue;
        if (std::exchange(first, false)) printOut(QString());
        QString line = TextoHex(row, 4).toUpper() + QLatin1Char(':');
        for (int i = row; i < row + 16; ++i)
            line += QLatin1Char(' ') + TextoHex(i2cEeprom_->byte(i), 2).toUpper();
        printOut(line);
    }
}

} // namespace vireo::ctl

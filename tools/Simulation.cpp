#include "tools/Simulation.h"

#include "base/Hex.h"
#include "base/Mensajes.h"
#include "link/VirtualBoardTransport.h"
#include "memory/AreaUsuario.h"
#include "tools/Console.h"
#include "tools/UsageError.h"

#include <algorithm>
#include <array>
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
}

void Simulation::run() {
    pic_.run(options_.cycles);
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
}

} // namespace vireo::ctl

/*
 * Maps each vireoctl command to a member that works on one shared memory image. Board commands
 * open the port through the shared channel and call the protocol, then report through avisos_ or
 * the standard streams. The constructor builds the channel with a factory that picks a transport
 * per port, and installs a hook that marks a lost change. run checks the argument count, runs the
 * command, closes the port, and turns a lost change into kFailure. File commands first load a hex
 * into memory_ through loadHex. The offline commands (ports, disasm, hex-check, simulate, grade)
 * never call openBoard.
 */
#include "tools/Tool.h"

#include "base/Configuracion.h"
#include "base/Hex.h"
#include "base/Mensajes.h"
#include "link/OrdenesConAviso.h"
#include "link/PortDescription.h"
#include "link/Ports.h"
#include "memory/AreaUsuario.h"
#include "memory/Desensamblador.h"
#include "memory/IntelHex.h"
#include "memory/Verificacion.h"
#include "practicals/GradeReport.h"
#include "practicals/ScenarioReader.h"
#include "tools/Console.h"
#include "tools/I2cEepromRows.h"
#include "tools/ProgressBar.h"
#include "tools/Simulation.h"
#include "virtualboard/TransportFactory.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace vireo::ctl {

// The GUI's texts for the same outcomes.
using namespace mensajes;

namespace {

// Reads the default ports file into a fresh Configuracion, which the constructor keeps as ports_
// so that the channel factory and openBoard both see the same port assignments.
Configuracion portChoices() {
    Configuracion choices;
    choices.LeerPuertos(Configuracion::ArchivoPuertosPredeterminado());
    return choices;
}

} // namespace

// Members are built in their declaration order in Tool.h, so target_ is set before the lambda
// copies it as d, and protocol_ is built last, after the channel, memory and avisos_ it takes by
// reference. The lambda reads ports_ through this only when a port is opened.
Tool::Tool(Target target)
    : target_(std::move(target)), ports_(portChoices()), memory_(std::make_unique<Memoria>()),
      channel_([d = target_, this](int puerto) {
          // With --device given, every port number opens that one device; otherwise each port
          // opens the device assigned to it in ports_.
          return d.device.isEmpty()
                     ? makeTransportForPort(puerto, ports_.DispositivoAsignado(puerto))
                     : makeTransport(d.device);
      }),
      protocol_(channel_, *memory_, avisos_) {
    memory_->BorrarImagenPrograma();
    // Runs whenever the transport fails. It shows the error and records the loss, so run returns
    // kFailure even when the command itself returned kSuccess.
    channel_.alFallarTransporte = [this](const QString& texto) {
        avisos_.Caja(texto, kError);
        changeLost_ = true;
    };
}

int Tool::run(const QString& command, const QStringList& args) {
    struct Entry {
        const char* name;
        qsizetype least; // arguments
        qsizetype most;
        std::function<int()> execute;
    };
    // value() yields an empty string past the end instead of reading out of range. With "hex-check
    // a.hex", arg(1) is empty, and hexCheck takes an empty string as no output file.
    const auto arg = [&args](qsizetype i) { return args.value(i); };
    // least and most are inclusive counts of arguments. "run" takes 0 or 1, and "simulate" and
    // "grade" take any number from their minimum; those two check their own options.
    const Entry commands[] = {
        {"sync", 0, 0, [&] { return sync(); }},
        {"read-prog", 1, 1, [&] { return readProg(arg(0)); }},
        {"write-prog", 1, 1, [&] { return writeProg(arg(0)); }},
        {"verify", 1, 1, [&] { return verify(arg(0)); }},
        {"read-eeprom", 0, 0, [&] { return readEeprom(); }},
        {"read-ram", 0, 0, [&] { return readRam(); }},
        {"read-i2c-eeprom", 0, 0, [&] { return readI2cEeprom(); }},
        {"read-cell", 2, 2, [&] { return readCell(arg(0), arg(1)); }},
        {"write-cell", 3, 3, [&] { return writeCell(arg(0), arg(1), arg(2)); }},
        {"card-test", 0, 0, [&] { return cardTest(); }},
        {"card-save", 0, 0, [&] { return cardCopy(true); }},
        {"card-load", 0, 0, [&] { return cardCopy(false); }},
        {"run", 0, 1, [&] { return runProgram(args); }},
        {"ports", 0, 0, [&] { return ports(); }},
        {"disasm", 1, 1, [&] { return disasm(arg(0)); }},
        {"hex-check", 1, 2, [&] { return hexCheck(arg(0), arg(1)); }},
        {"simulate", 1, std::numeric_limits<qsizetype>::max(), [&] { return simulate(args); }},
        {"grade", 2, std::numeric_limits<qsizetype>::max(), [&] { return grade(args); }},
        {"monitor", 0, 3, [&] { return monitor(args); }},
        {"send", 1, 4, [&] { return send(args); }},
    };
    // A linear search by exact name; only the first match runs.
    for (const Entry& o : commands) {
        if (command != QLatin1String(o.name)) continue;
        if (args.size() < o.least || args.size() > o.most)
            throw UsageError{
                QStringLiteral("número de argumentos incorrecto para %1").arg(command)};
        const int result = o.execute();
        // The board keeps what the command did only once its state is saved, at the latest
        // when it is closed: a change that was not kept is a failed command.
        channel_.CerrarPuerto();
        return changeLost_ ? kFailure : result;
    }
    throw UsageError{QStringLiteral("orden desconocida: %1").arg(command)};
}

bool Tool::openBoard() {
    int port = target_.port;
    // Port 0 means --port was not given.
    if (port == 0) {
        // As the program does: the virtual board when it was chosen in the window, otherwise
        // the port named in vireo.cfg of the current directory.
        Configuracion configuracion;
        configuracion.LeerConfiguracion(QDir::currentPath());
        port = ports_.PlacaVirtual ? kVirtualBoardPort : configuracion.PuertoActual;
    }
    // If opening fails, the reason comes from the transport when there is one. The device is named
    // the same way the channel factory chose it. A generic message is used when the transport
    // gives no reason.
    if (channel_.AbrirPuerto(port)) return true;
    const ByteTransport* transporte = channel_.transporte();
    const QString device = target_.device.isEmpty()
                               ? deviceForPort(port, ports_.DispositivoAsignado(port))
                               : target_.device;
    QString porque = transporte ? describeOpenFailure(*transporte, device) : QString();
    if (porque.isEmpty()) porque = QStringLiteral("No se pudo abrir el port %1.").arg(device);
    avisos_.Caja(porque, kError);
    return false;
}

bool Tool::loadHex(const QString& path) {
    // As "Abrir .hex" does: erased words, the file's records, the records over them.
    memory_->BorrarImagenPrograma();
    // On failure the image stays erased and both the loader's and the GUI's messages are shown.
    if (!CargarHex(*memory_, path, avisos_)) {
        avisos_.Mensaje(kFalloCargaHex);
        return false;
    }
    // Lays the record table onto the image, so words with no record stay erased.
    memory_->TablaHexAImagen();
    return true;
}

bool Tool::dumpProgram() {
    int volcado = 0;
    {
        // The bar's line is finished before a message follows it.
        ProgressBar bar(kLeyendo, kFinBarraVolcadoPrograma);
        // VolcarPrograma returns nonzero on success; the dump lands in memory_->ImagenPrograma.
        volcado = protocol_.VolcarPrograma(bar.notifications());
    }
    if (!volcado) avisos_.Caja(kFalloVolcado, kError);
    return volcado != 0;
}

int Tool::sync() {
    if (!openBoard()) return kFailure;
    if (!protocol_.Sincronizar()) {
        avisos_.Caja(kSincronizacionFallida, kError);
        return kFailure;
    }
    return kSuccess;
}

int Tool::readProg(const QString& path) {
    if (!openBoard()) return kFailure;
    if (!dumpProgram()) return kFailure; // the file is not touched: a partial dump is no program
    // Turns the dumped image back into records, because GuardarHex writes from the record table.
    ImagenATablaHex(*memory_);
    if (!GuardarHex(*memory_, path)) {
        avisos_.Mensaje(kFalloGuardarHex);
        return kFailure;
    }
    return kSuccess;
}

int Tool::writeProg(const QString& path) {
    // The file is loaded before the board is opened, so an unreadable hex fails without touching
    // the port.
    if (!loadHex(path) || !openBoard()) return kFailure;
    int escrito = 0;
    {
        ProgressBar bar(kEscribiendo, kFinBarraEscrituraPrograma);
        escrito = protocol_.EscribirPrograma(bar.notifications());
    }
    if (!escrito) {
        avisos_.Caja(kFalloEscrituraPrograma, kError);
        return kFailure;
    }
    return kSuccess;
}

int Tool::verify(const QString& path) {
    if (!loadHex(path)) return kFailure;
    // What the file's records put where, the later record winning as in the image.
    const ProgramaEsperado esperado = ProgramaDeTabla(memory_->TablaHex);
    if (!openBoard()) return kFailure;
    if (!dumpProgram()) return kFailure;
    const ResultadoVerificacion resultado = Verificar(esperado, memory_->ImagenPrograma);
    // Each differing word goes to stdout with its address, the file's word, the board's word and
    // their disassembly. The verdict goes to stderr, on success with the number of words compared,
    // as in "...: 1024 palabras".
    for (const DiferenciaPalabra& d : resultado.diferencias)
        printOut(QStringLiteral("%1\tarchivo %2 %3\tplaca %4 %5")
                     .arg(TextoHex(d.direccion, 4), TextoHex(d.esperada, 4),
                          TextoInstruccion(d.esperada), TextoHex(d.leida, 4),
                          TextoInstruccion(d.leida)));
    if (!resultado.correcta()) {
        printErr(TextoResultado(resultado));
        return kFailure;
    }
    printErr(
        QStringLiteral("%1: %2 palabras").arg(TextoResultado(resultado)).arg(resultado.comparadas));
    return kSuccess;
}

int Tool::readEeprom() {
    if (!openBoard()) return kFailure;
    if (!protocol_.VolcarEeprom()) {
        avisos_.Caja(kFalloVolcado, kError);
        return kFailure;
    }
    // The EEPROM image holds 256 bytes, printed in rows.
    printRows(memory_->ImagenEeprom.data(), 256);
    return kSuccess;
}

int Tool::readRam() {
    if (!openBoard()) return kFailure;
    if (!protocol_.VolcarRam()) {
        avisos_.Caja(kFalloVolcado, kError);
        return kFailure;
    }
    // ImagenRam holds W at index 0 and the 512 RAM bytes from index 1 on.
    printOut(QStringLiteral("W: ") + TextoHex(memory_->ImagenRam[0], 2));
    printRows(memory_->ImagenRam.data() + 1, 512);
    return kSuccess;
}

namespace {

// An unknown memory name throws before the board is opened.
bool esRam(const QString& memoria) {
    if (memoria == QLatin1String("ram")) return true;
    if (memoria == QLatin1String("eeprom")) return false;
    throw UsageError{QStringLiteral("memoria desconocida: %1 (ram o eeprom)").arg(memoria)};
}

} // namespace

int Tool::readI2cEeprom() {
    if (!openBoard()) return kFailure;
    // Only the virtual board keeps its 24LC256 where the PC can read it: a real board's
    // monitor has no command for the I2C bus.
    VirtualBoardTransport* virtualBoard = channel_.transporte()->virtualBoard();
    if (!virtualBoard) {
        printErr(QStringLiteral("Error: solo la placa virtual guarda una 24LC256 que vireoctl "
                                "pueda leer"));
        return kFailure;
    }
    for (const QString& row : i2cEepromRows(virtualBoard->board().i2cEeprom()))
        printOut(row);
    return kSuccess;
}

int Tool::readCell(const QString& memoria, const QString& direccion) {
    const bool ram = esRam(memoria);
    // The ceiling matches the dumps: 0x1FF for the 512 RAM cells and 0xFF for the 256 EEPROM
    // cells. For example, "read-cell eeprom 100" gives 0x100 > 0xFF, which is a usage error.
    const int a = parseHex(direccion, ram ? 0x1FF : 0xFF, QStringLiteral("Dirección"));
    if (!openBoard()) return kFailure;
    std::uint8_t valor = 0;
    const int ok =
        ram ? protocol_.LeerCeldaRam(a, valor) : protocol_.LeerCeldaEeprom(std::uint8_t(a), valor);
    if (!ok) {
        avisos_.Mensaje(kFalloLecturaCelda);
        return kFailure;
    }
    printOut(TextoHex(valor, 2));
    return kSuccess;
}

int Tool::writeCell(const QString& memoria, const QString& direccion, const QString& texto) {
    const bool ram = esRam(memoria);
    const int a = parseHex(direccion, ram ? 0x1FF : 0xFF, QStringLiteral("Dirección"));
    // All input is parsed before openBoard, so malformed text never opens the port.
    const auto valor = std::uint8_t(parseHex(texto, 0xFF, QStringLiteral("Valor")));
    if (!openBoard()) return kFailure;
    if (ram) {
        if (protocol_.EscribirCeldaRam(a, valor)) return kSuccess;
        avisos_.Caja(kFalloCelda, kError);
        return kFailure;
    }
    // An EEPROM write can fail in two ways, each with its own message. The exchange itself can
    // fail (false return), or the exchange works but the PIC reports the write as failed
    // (errorPic).
    bool errorPic = false;
    if (!protocol_.EscribirCeldaEeprom(std::uint8_t(a), valor, errorPic)) {
        avisos_.Caja(kFalloCelda, kError);
        return kFailure;
    }
    if (errorPic) {
        avisos_.Caja(kErrorPicEeprom, kPicError);
        return kFailure;
    }
    return kSuccess;
}

int Tool::cardTest() {
    if (!openBoard()) return kFailure;
    // OrdenesConAviso reports its own failures with the GUI's messages, so only its result is
    // mapped to an exit code here.
    return OrdenesConAviso(protocol_, avisos_).TestearTarjeta() ? kSuccess : kFailure;
}

int Tool::cardCopy(bool toCard) {
    if (!openBoard()) return kFailure;
    OrdenesConAviso ordenes(protocol_, avisos_);
    // toCard is true for card-save (PIC to card) and false for card-load (card to PIC).
    const bool ok = toCard ? ordenes.CopiarPicATarjeta() : ordenes.CopiarTarjetaAPic();
    return ok ? kSuccess : kFailure;
}

int Tool::runProgram(const QStringList& args) {
    if (args.isEmpty()) {
        if (!openBoard()) return kFailure;
        return OrdenesConAviso(protocol_, avisos_).EjecutarPrograma() ? kSuccess : kFailure;
    }
    // The wide ceiling lets any 8-digit hex through, so that EnAreaUsuario, not parseHex, decides
    // which addresses are allowed. The check runs before the port opens.
    const int direccion = parseHex(args[0], 0x7FFFFFFF, QStringLiteral("Dirección"));
    if (!EnAreaUsuario(direccion)) throw UsageError{kRangoUsuario};
    if (!openBoard()) return kFailure;
    if (!protocol_.EjecutarDesde(int(direccion))) {
        avisos_.Error(kComunicacionFallida);
        return kFailure;
    }
    return kSuccess;
}

int Tool::ports() {
    // Starts from the devices the system lists. The two ports' devices and "virtual" are added
    // when missing, so each has a row.
    QList<PortDescription> filas = PortDescription::listed();
    const auto listado = [&filas](const QString& d) {
        return std::any_of(filas.begin(), filas.end(),
                           [&d](const PortDescription& f) { return f.device == d; });
    };
    // The ports' devices are shown even when absent, so that the reason is seen.
    const auto dispositivo = [this](int puerto) {
        return deviceForPort(puerto, ports_.DispositivoAsignado(puerto));
    };
    for (const QString& d : {dispositivo(1), dispositivo(2), QStringLiteral("virtual")})
        if (!listado(d)) filas.append(PortDescription::of(d));
    for (const PortDescription& f : filas) {
        QStringList puertos;
        // A device assigned to both ports shows "1,2", and a device assigned to neither shows "-".
        for (int puerto : {1, 2})
            if (dispositivo(puerto) == f.device) puertos << QString::number(puerto);
        // An empty reason from probeOpen means the device could be opened.
        const QString porque = probeOpen(f.device);
        const QString estado = porque.isEmpty() ? QStringLiteral("disponible")
                                                : QStringLiteral("no disponible: ") + porque;
        printOut(QStringList{
            f.device, puertos.isEmpty() ? QStringLiteral("-") : puertos.join(QLatin1Char(',')),
            f.description, f.manufacturer, f.serialNumber, f.usbId, estado}
                     .join(QLatin1Char('\t')));
    }
    return kSuccess;
}

int Tool::disasm(const QString& path) {
    if (!loadHex(path)) return kFailure;
    const auto& imagen = memory_->ImagenPrograma;
    // Covers only the user area. Each word takes two image bytes, high byte first, so bytes 0x30
    // and 0x05 print as word 3005.
    for (int w = kPrimeraPalabraUsuario; w <= kUltimaPalabraUsuario; ++w) {
        const int i = IndiceEnImagen(w);
        // The buffers start zeroed and are read as Latin-1 C strings after Desensamblar fills
        // them.
        char nemonico[16] = {};
        char operandos[16] = {};
        Desensamblar(imagen[i], imagen[i + 1], nemonico, operandos);
        printOut(QStringLiteral("%1\t%2\t%3\t%4")
                     .arg(TextoHex(w, 4), TextoHex(imagen[i] << 8 | imagen[i + 1], 4),
                          QString::fromLatin1(nemonico), QString::fromLatin1(operandos)));
    }
    return kSuccess;
}

int Tool::hexCheck(const QString& path, const QString& output) {
    if (!loadHex(path)) return kFailure;
    // The output file, when asked for, is written before counting; a failed write ends the command
    // without a count.
    if (!output.isEmpty() && !GuardarHex(*memory_, output)) {
        avisos_.Mensaje(kFalloGuardarHex);
        return kFailure;
    }
    int registros = 0;
    // Records fill the table from slot 0, so counting stops at the first slot whose first byte is
    // 0. For example, three records followed by an empty slot print "3 registros".
    while (registros < kSlotsTablaHex && memory_->TablaHex[registros][0] != 0)
        ++registros;
    printOut(QStringLiteral("%1 registros").arg(registros));
    return kSuccess;
}

int Tool::simulate(const QStringList& args) {
    SimulationOptions options = Simulation::parseOptions(args);
    // The board's PIC from the ports file takes part in choosing the model. A mismatch is only
    // printed and the simulation still runs.
    const SimulatedPart part = Simulation::choosePart(options, ports_.PicPlaca);
    if (const QString mismatch = part.mismatch(); !mismatch.isEmpty()) printErr(mismatch);
    Simulation simulation(std::move(options), part.model);
    // The whole device's program, the reset vector, configuration and EEPROM data included.
    auto program = std::make_unique<ProgramaPic>();
    // A load failure stops before anything is simulated. After that, the exit code depends only on
    // loading symbols and writing the VCD.
    if (!CargarProgramaPic(*program, simulation.options().hexPath, avisos_)) {
        avisos_.Mensaje(kFalloCargaHex);
        return kFailure;
    }
    if (!simulation.loadSymbols(*program)) return kFailure;
    simulation.setUp(*program);
    simulation.run();
    simulation.print();
    return simulation.writeVcd() ? kSuccess : kFailure;
}

int Tool::grade(const QStringList& args) {
    QString junitPath, csvPath;
    QStringList paths;
    int jobs = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const QString option = arg.section(QLatin1Char('='), 0, 0);
        // An option takes its value after "=" or from the next argument, advancing i past it.
        // "--jobs=4" and "--jobs 4" give the same result, and a trailing "--jobs" with nothing
        // after it throws.
        const auto value = [&] {
            if (arg.contains(QLatin1Char('='))) return arg.section(QLatin1Char('='), 1);
            if (++i == args.size())
                throw UsageError{QStringLiteral("falta el valor de %1").arg(option)};
            return args[i];
        };
        if (option == QLatin1String("--junit")) {
            junitPath = value();
        } else if (option == QLatin1String("--csv")) {
            csvPath = value();
        } else if (option == QLatin1String("--jobs")) {
            bool ok = false;
            jobs = value().toInt(&ok);
            if (!ok || jobs < 1 || jobs > 256)
                throw UsageError{QStringLiteral("--jobs necesita un número de 1 a 256")};
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(arg)};
        } else {
            paths << arg;
        }
    }
    // The first path is the scenario and the rest are programs, so at least one program is
    // required. jobs stays 0 when --jobs is not given.
    if (paths.size() < 2)
        throw UsageError{QStringLiteral("número de argumentos incorrecto para grade")};
    QString error;
    const std::optional<practicals::Scenario> scenario =
        practicals::ScenarioReader::readFile(paths.takeFirst(), &error);
    // A scenario that cannot be read is a misuse: nothing is graded.
    if (!scenario) {
        printErr(error);
        return kMisuse;
    }
    const std::vector<practicals::ProgramGrade> grades =
        practicals::gradePrograms(*scenario, paths, jobs);
    for (const practicals::ProgramGrade& g : grades)
        printOut(practicals::programReport(*scenario, g));
    printOut(practicals::classSummary(*scenario, grades).chopped(1));
    bool written = true;
    // An empty path means that report was not asked for. A failure on one file is reported and the
    // other file is still tried.
    const auto write = [&](const QString& path, const QByteArray& bytes) {
        if (path.isEmpty()) return;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) < 0 ||
            !file.flush()) {
            printErr(
                QStringLiteral("Error: no se puede escribir %1: %2").arg(path, file.errorString()));
            written = false;
        }
    };
    write(junitPath, practicals::junitXml(*scenario, grades));
    write(csvPath, practicals::csv(*scenario, grades));
    const bool allPassed = std::all_of(
        grades.begin(), grades.end(), [](const practicals::ProgramGrade& g) { return g.passed(); });
    // Fails if either report could not be written or any program did not pass.
    return written && allPassed ? kSuccess : kFailure;
}

} // namespace vireo::ctl

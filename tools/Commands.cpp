/*
 * Carries out each vireoctl command against the board, a .hex file or the simulated PIC, reports
 * through avisos_ and prints results on standard output. Tool::run finds the command in a table,
 * checks its argument count, runs it and then closes the channel. Every command that talks to the
 * board opens it through abrirPlaca and leaves the closing to run. Protocolo works on the same
 * Memoria that cargarHex fills from a file and that the dumps fill from the board, so a command's
 * steps must run in order on that one image. monitor and send hand the line to the running program
 * through LineaPrograma instead of using the protocol.
 */
#include "tools/Commands.h"

#include "base/Configuracion.h"
#include "base/Hex.h"
#include "base/Mensajes.h"
#include "link/LineaPrograma.h"
#include "link/Ports.h"
#include "link/VirtualBoardTransport.h"
#include "memory/Desensamblador.h"
#include "memory/IntelHex.h"
#include "memory/Verificacion.h"
#include "sim/Pic16F877.h"
#include "sim/Pins.h"

#include <QCollator>
#include <QDir>
#include <QEventLoop>
#include <QSerialPortInfo>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace vireo::ctl {

// The GUI's texts for the same outcomes.
using namespace mensajes;

namespace {

// The user area in program words. ImagenPrograma holds only this range, so word w sits at byte 2*w
// - 8, high byte first: word 0x0004 is at bytes 0 and 1, and word 0x0FFF is at bytes 0x1FF6 and
// 0x1FF7.
constexpr int kPrimeraPalabra = 0x0004;
constexpr int kUltimaPalabra = 0x0FFF;
// Used by simulate when --cycles is not given.
constexpr std::uint64_t kCiclosSimulacion = 1'000'000;

// "AAAA: XX XX XX XX XX XX XX XX", eight bytes a row.
void imprimirFilas(const std::uint8_t* datos, int cuantos) {
    // Offsets start at 0 whatever the data's real address, and the last row may be short. With
    // cuantos 10 the rows are 0000 with eight bytes and 0008 with two; with cuantos 0 nothing is
    // printed.
    for (int fila = 0; fila < cuantos; fila += 8) {
        QString linea = TextoHex(fila, 4) + QLatin1Char(':');
        for (int i = fila; i < std::min(fila + 8, cuantos); ++i)
            linea += QLatin1Char(' ') + TextoHex(datos[i], 2);
        printOut(linea);
    }
}

// The serial ports the system knows, in numeric order (ttyS2 before ttyS10).
QList<QSerialPortInfo> puertosSerie() {
    QList<QSerialPortInfo> puertos = QSerialPortInfo::availablePorts();
    QCollator orden;
    orden.setNumericMode(true);
    // Numeric mode compares runs of digits as numbers, so ttyS2 sorts before ttyS10, where plain
    // string order would put ttyS10 first.
    std::sort(puertos.begin(), puertos.end(),
              [&orden](const QSerialPortInfo& a, const QSerialPortInfo& b) {
                  return orden.compare(a.systemLocation(), b.systemLocation()) < 0;
              });
    return puertos;
}

// Empty or blank fields become '-' so that each tab-separated column of ports has something in it.
// simplified also folds inner tabs and newlines into single spaces, so a field cannot break its
// row.
QString oGuion(const QString& texto) {
    const QString limpio = texto.simplified();
    return limpio.isEmpty() ? QStringLiteral("-") : limpio;
}

// What tells one adapter from another: "description, maker, serial number, vendor:product".
QStringList identificacion(const QSerialPortInfo& info) {
    // The USB pair is shown only when both identifiers are known. Each is written as four
    // zero-padded lowercase hex digits, so vendor 0x403 gives 0403.
    QString usb = QStringLiteral("-");
    if (info.hasVendorIdentifier() && info.hasProductIdentifier())
        usb = QStringLiteral("%1:%2")
                  .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                  .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'));
    return {oGuion(info.description()), oGuion(info.manufacturer()), oGuion(info.serialNumber()),
            usb};
}

// A device the system does not list has nothing to tell it by.
QStringList identificacionDe(const QString& device) {
    // A device missing from the system list still needs four identification fields so that its
    // columns line up with the others. Only the virtual board gets a description.
    if (device.compare(QLatin1String("virtual"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("placa virtual"), QStringLiteral("-"), QStringLiteral("-"),
                QStringLiteral("-")};
    return {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
}

} // namespace

// Takes one to eight hex digits after optional surrounding spaces and an optional 0x or 0X, so the
// value always fits in qulonglong. ' 0x1A ' gives 26, while '0x', '' and '123456789' throw
// UsageError quoting the text as given.
qulonglong parseHex(const QString& texto, const QString& queNombre) {
    QString cifras = texto.trimmed();
    if (cifras.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) cifras = cifras.mid(2);
    const bool hexadecimal =
        !cifras.isEmpty() && cifras.size() <= 8 &&
        std::all_of(cifras.begin(), cifras.end(), [](QChar c) { return EsDigitoHex(c); });
    if (!hexadecimal)
        throw UsageError{
            QStringLiteral("%1 no es un número hexadecimal: %2").arg(queNombre, texto)};
    return cifras.toULongLong(nullptr, 16);
}

// Parses without a limit, then caps the result. With maximo 0xFF, 'FF' returns 255 and '100' (256)
// throws. Any value up to maximo fits in int because maximo is itself an int.
int parseHex(const QString& texto, int maximo, const QString& queNombre) {
    const qulonglong valor = parseHex(texto, queNombre);
    if (valor > qulonglong(maximo))
        throw UsageError{QStringLiteral("%1 fuera de rango (0-%2): %3")
                             .arg(queNombre, TextoHex(unsigned(maximo), 0), texto)};
    return int(valor);
}

// Member order in the class matters here. destino_, avisos_ and memoria_ are built before canal_
// and protocolo_, and protocolo_ takes references to canal_, the Memoria and avisos_. The
// transport factory captures its own copy of destino_; it uses --device when given and otherwise
// the numbered port.
Tool::Tool(Destino destino)
    : destino_(std::move(destino)), memoria_(std::make_unique<Memoria>()),
      canal_([d = destino_](int puerto) {
          return d.device.isEmpty() ? makeTransportForPort(puerto) : makeTransport(d.device);
      }),
      protocolo_(canal_, *memoria_, avisos_) {
    memoria_->BorrarImagenPrograma();
    // Whenever the channel reports a transport failure, the failure is shown and the command is
    // marked as having lost its change. run then turns that command's result into kFallo.
    canal_.alFallarTransporte = [this](const QString& texto) {
        avisos_.Caja(texto, kError);
        cambioPerdido_ = true;
    };
}

int Tool::run(const QString& orden, const QStringList& args) {
    // One row per command: its name, the inclusive range of argument counts it takes, and the call
    // that runs it. The lambdas capture args and this by reference and are only called inside run.
    struct Orden {
        const char* nombre;
        qsizetype minimo; // arguments
        qsizetype maximo;
        std::function<int()> ejecutar;
    };
    // args.value returns an empty string past the end of the list. An optional argument such as
    // hex-check's output path therefore arrives empty instead of out of range.
    const auto arg = [&args](qsizetype i) { return args.value(i); };
    const Orden ordenes[] = {
        {"sync", 0, 0, [&] { return sync(); }},
        {"read-prog", 1, 1, [&] { return readProg(arg(0)); }},
        {"write-prog", 1, 1, [&] { return writeProg(arg(0)); }},
        {"verify", 1, 1, [&] { return verify(arg(0)); }},
        {"read-eeprom", 0, 0, [&] { return readEeprom(); }},
        {"read-ram", 0, 0, [&] { return readRam(); }},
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
        {"monitor", 0, 3, [&] { return monitor(args); }},
        {"send", 1, 4, [&] { return send(args); }},
    };
    // Looks each name up by exact match. A wrong argument count throws before anything is opened,
    // and a name not in the table reaches the unknown-command error below.
    for (const Orden& o : ordenes) {
        if (orden != QLatin1String(o.nombre)) continue;
        if (args.size() < o.minimo || args.size() > o.maximo)
            throw UsageError{QStringLiteral("número de argumentos incorrecto para %1").arg(orden)};
        const int salida = o.ejecutar();
        // The board keeps what the command did only once its state is saved, at the latest
        // when it is closed: a change that was not kept is a failed command.
        canal_.CerrarPuerto();
        return cambioPerdido_ ? kFallo : salida;
    }
    throw UsageError{QStringLiteral("orden desconocida: %1").arg(orden)};
}

bool Tool::abrirPlaca() {
    int puerto = destino_.puerto;
    // Port 0 means --port was not given.
    if (puerto == 0) {
        // As the program does: the port named in vireo.cfg of the current directory.
        Configuracion configuracion;
        configuracion.LeerConfiguracion(QDir::currentPath());
        puerto = configuracion.PuertoActual;
    }
    // On failure, the reason comes from the transport when the channel created one and it has
    // something to say. Otherwise a generic message names the device, with --device taking
    // precedence over the numbered port's device name.
    if (canal_.AbrirPuerto(puerto)) return true;
    const ByteTransport* transporte = canal_.transporte();
    const QString device = destino_.device.isEmpty() ? deviceForPort(puerto) : destino_.device;
    QString porque = transporte ? describeOpenFailure(*transporte, device) : QString();
    if (porque.isEmpty()) porque = QStringLiteral("No se pudo abrir el puerto %1.").arg(device);
    avisos_.Caja(porque, kError);
    return false;
}

// Reports the problem and returns false when the file cannot be loaded. On success, TablaHex holds
// the file's records and ImagenPrograma holds the image built from them.
bool Tool::cargarHex(const QString& ruta) {
    // As "Abrir .hex" does: erased words, the file's records, the records over them.
    memoria_->BorrarImagenPrograma();
    if (!CargarHex(*memoria_, ruta, avisos_)) {
        avisos_.Mensaje(kFalloCargaHex);
        return false;
    }
    memoria_->TablaHexAImagen();
    return true;
}

// Returns whether the dump worked; protocolo_ puts what it reads into memoria_'s program image.
bool Tool::volcarPrograma() {
    int volcado = 0;
    {
        // The bar's line is finished before a message follows it.
        ProgressBar barra(kLeyendo, kFinBarraVolcadoPrograma);
        volcado = protocolo_.VolcarPrograma(barra.progreso());
    }
    if (!volcado) avisos_.Caja(kFalloVolcado, kError);
    return volcado != 0;
}

int Tool::sync() {
    // Only opens the board and synchronizes with it; nothing is read or changed.
    if (!abrirPlaca()) return kFallo;
    if (!protocolo_.Sincronizar()) {
        avisos_.Caja(kSincronizacionFallida, kError);
        return kFallo;
    }
    return kCorrecto;
}

int Tool::readProg(const QString& ruta) {
    if (!abrirPlaca()) return kFallo;
    if (!volcarPrograma()) return kFallo; // the file is not touched: a partial dump is no program
    // The dumped image is turned into records first, because GuardarHex is given the Memoria, and
    // hexCheck saves the record table straight after loading.
    ImagenATablaHex(*memoria_);
    if (!GuardarHex(*memoria_, ruta)) {
        avisos_.Mensaje(kFalloGuardarHex);
        return kFallo;
    }
    return kCorrecto;
}

int Tool::writeProg(const QString& ruta) {
    // The file is loaded before the port is opened, so a bad file fails without touching the
    // board.
    if (!cargarHex(ruta) || !abrirPlaca()) return kFallo;
    int escrito = 0;
    {
        ProgressBar barra(kEscribiendo, kFinBarraEscrituraPrograma);
        escrito = protocolo_.EscribirPrograma(barra.progreso());
    }
    if (!escrito) {
        avisos_.Caja(kFalloEscrituraPrograma, kError);
        return kFallo;
    }
    return kCorrecto;
}

int Tool::verify(const QString& ruta) {
    if (!cargarHex(ruta)) return kFallo;
    // What the file's records put where, the later record winning as in the image.
    const ProgramaEsperado esperado = ProgramaDeTabla(memoria_->TablaHex);
    // The expected words must be taken before the dump. The dump refills ImagenPrograma with the
    // board's words, and Verificar then reads that image as what the board holds.
    if (!abrirPlaca()) return kFallo;
    if (!volcarPrograma()) return kFallo;
    const ResultadoVerificacion resultado = Verificar(esperado, memoria_->ImagenPrograma);
    // Each differing word goes to standard output as its address, the file's word and the board's
    // word, each word with its disassembly, separated by tabs. The summary goes to standard error,
    // so the list can be piped on its own.
    for (const DiferenciaPalabra& d : resultado.diferencias)
        printOut(QStringLiteral("%1\tarchivo %2 %3\tplaca %4 %5")
                     .arg(TextoHex(d.direccion, 4), TextoHex(d.esperada, 4),
                          TextoInstruccion(d.esperada), TextoHex(d.leida, 4),
                          TextoInstruccion(d.leida)));
    if (!resultado.correcta()) {
        printErr(TextoResultado(resultado));
        return kFallo;
    }
    printErr(
        QStringLiteral("%1: %2 palabras").arg(TextoResultado(resultado)).arg(resultado.comparadas));
    return kCorrecto;
}

int Tool::readEeprom() {
    if (!abrirPlaca()) return kFallo;
    if (!protocolo_.VolcarEeprom()) {
        avisos_.Caja(kFalloVolcado, kError);
        return kFallo;
    }
    // The EEPROM image is printed as 256 bytes, in rows of eight at offsets 0000 to 00F8.
    imprimirFilas(memoria_->ImagenEeprom.data(), 256);
    return kCorrecto;
}

int Tool::readRam() {
    if (!abrirPlaca()) return kFallo;
    if (!protocolo_.VolcarRam()) {
        avisos_.Caja(kFalloVolcado, kError);
        return kFallo;
    }
    // ImagenRam holds W in its first byte and the 512 register bytes after it. The rows therefore
    // start from index 1, and their offsets are register addresses 0000 to 01FF.
    printOut(QStringLiteral("W: ") + TextoHex(memoria_->ImagenRam[0], 2));
    imprimirFilas(memoria_->ImagenRam.data() + 1, 512);
    return kCorrecto;
}

namespace {

// Accepts only the exact lowercase words ram and eeprom; anything else is a usage error.
bool esRam(const QString& memoria) {
    if (memoria == QLatin1String("ram")) return true;
    if (memoria == QLatin1String("eeprom")) return false;
    throw UsageError{QStringLiteral("memoria desconocida: %1 (ram o eeprom)").arg(memoria)};
}

} // namespace

int Tool::readCell(const QString& memoria, const QString& direccion) {
    const bool ram = esRam(memoria);
    // Memory and address are checked before the port is opened. RAM takes addresses up to 0x1FF,
    // and EEPROM up to 0xFF, because its call takes an 8-bit address.
    const int a = parseHex(direccion, ram ? 0x1FF : 0xFF, QStringLiteral("Dirección"));
    if (!abrirPlaca()) return kFallo;
    std::uint8_t valor = 0;
    const int ok = ram ? protocolo_.LeerCeldaRam(a, valor)
                       : protocolo_.LeerCeldaEeprom(std::uint8_t(a), valor);
    if (!ok) {
        avisos_.Mensaje(kFalloLecturaCelda);
        return kFallo;
    }
    printOut(TextoHex(valor, 2));
    return kCorrecto;
}

int Tool::writeCell(const QString& memoria, const QString& direccion, const QString& texto) {
    const bool ram = esRam(memoria);
    const int a = parseHex(direccion, ram ? 0x1FF : 0xFF, QStringLiteral("Dirección"));
    // The value must fit in one byte, so '100' is rejected instead of being cut down to 00.
    const auto valor = std::uint8_t(parseHex(texto, 0xFF, QStringLiteral("Valor")));
    if (!abrirPlaca()) return kFallo;
    if (ram) {
        if (protocolo_.EscribirCeldaRam(a, valor)) return kCorrecto;
        avisos_.Caja(kFalloCelda, kError);
        return kFallo;
    }
    // An EEPROM write can fail in two ways, and each gets its own message. Either the exchange
    // itself fails, or the exchange works but errorPic is set.
    bool errorPic = false;
    if (!protocolo_.EscribirCeldaEeprom(std::uint8_t(a), valor, errorPic)) {
        avisos_.Caja(kFalloCelda, kError);
        return kFallo;
    }
    if (errorPic) {
        avisos_.Caja(kErrorPicEeprom, kPicError);
        return kFallo;
    }
    return kCorrecto;
}

int Tool::cardTest() {
    if (!abrirPlaca()) return kFallo;
    bool presente = false;
    if (!protocolo_.TestearTarjeta(presente)) {
        avisos_.Caja(kError, kError);
        return kFallo;
    }
    // A test that completes but finds no card still fails, so scripts can rely on the exit status.
    if (!presente) {
        avisos_.Mensaje(kTarjetaNoConectada);
        return kFallo;
    }
    avisos_.Mensaje(kTarjetaConectada);
    return kCorrecto;
}

int Tool::cardCopy(bool haciaTarjeta) {
    if (!abrirPlaca()) return kFallo;
    bool error = false;
    // haciaTarjeta true is card-save, which copies from the PIC to the card; false is card-load,
    // which copies the other way. A failed exchange and an error flagged in error are reported
    // apart.
    const int ok =
        haciaTarjeta ? protocolo_.CopiarPicATarjeta(error) : protocolo_.CopiarTarjetaAPic(error);
    if (!ok) {
        avisos_.Caja(haciaTarjeta ? kFalloCopiaTarjeta : kFalloLecturaTarjeta, kError);
        return kFallo;
    }
    if (error) {
        avisos_.Mensaje(haciaTarjeta ? kErrorCopiaTarjeta : kErrorLecturaTarjeta);
        return kFallo;
    }
    avisos_.Mensaje(haciaTarjeta ? kCopiaCorrecta : kLecturaCorrecta);
    return kCorrecto;
}

int Tool::runProgram(const QStringList& args) {
    // With no argument the board's EjecutarPrograma is used; with one argument the program runs
    // from that word.
    if (args.isEmpty()) {
        if (!abrirPlaca()) return kFallo;
        if (!protocolo_.EjecutarPrograma()) {
            avisos_.Caja(kFalloEjecucion, kError);
            return kFallo;
        }
        return kCorrecto;
    }
    // The cap of 0x7FFFFFFF only keeps the value within int; the real check is the user area
    // 0x0004-0x0FFF. Both '2000' (0x2000) and '3' are usage errors raised before the port is
    // opened.
    const int direccion = parseHex(args[0], 0x7FFFFFFF, QStringLiteral("Dirección"));
    if (direccion < kPrimeraPalabra || direccion > kUltimaPalabra) throw UsageError{kRangoUsuario};
    if (!abrirPlaca()) return kFallo;
    if (!protocolo_.EjecutarDesde(int(direccion))) {
        avisos_.Error(kComunicacionFallida);
        return kFallo;
    }
    return kCorrecto;
}

int Tool::ports() {
    struct Fila {
        QString device;
        QStringList identificacion;
    };
    // Each row prints as: the device, the --port numbers that map to it or '-', the four
    // identification fields, and whether it opens.
    QList<Fila> filas;
    for (const QSerialPortInfo& info : puertosSerie())
        filas.append({info.systemLocation(), identificacion(info)});
    const auto listado = [&filas](const QString& d) {
        return std::any_of(filas.begin(), filas.end(),
                           [&d](const Fila& f) { return f.device == d; });
    };
    // The ports' devices are shown even when absent, so that the reason is seen.
    for (const QString& d : {deviceForPort(1), deviceForPort(2), QStringLiteral("virtual")})
        if (!listado(d)) filas.append({d, identificacionDe(d)});
    for (const Fila& f : filas) {
        QStringList puertos;
        // Every port number whose device matches this row is listed, separated by commas.
        for (int puerto : {1, 2})
            if (deviceForPort(puerto) == f.device) puertos << QString::number(puerto);
        // Availability is found by really opening and closing each device, so a device that fails
        // to open shows as not available with the transport's reason.
        const std::unique_ptr<ByteTransport> transporte = makeTransport(f.device);
        QString estado = QStringLiteral("disponible");
        if (transporte->open())
            transporte->close();
        else
            estado = QStringLiteral("no disponible: ") + describeOpenFailure(*transporte, f.device);
        printOut((QStringList{f.device, puertos.isEmpty() ? QStringLiteral("-")
                                                          : puertos.join(QLatin1Char(','))} +
                  f.identificacion + QStringList{estado})
                     .join(QLatin1Char('\t')));
    }
    return kCorrecto;
}

int Tool::disasm(const QString& ruta) {
    if (!cargarHex(ruta)) return kFallo;
    const auto& imagen = memoria_->ImagenPrograma;
    // Prints every word of the user area, 4092 lines, whether or not the file set it. Words the
    // file leaves alone show as cargarHex's erase left them.
    for (int w = kPrimeraPalabra; w <= kUltimaPalabra; ++w) {
        const int i = 2 * w - 8;
        // Zeroed buffers, so a text that Desensamblar leaves untouched prints as empty.
        char nemonico[16] = {};
        char operandos[16] = {};
        Desensamblar(imagen[i], imagen[i + 1], nemonico, operandos);
        printOut(QStringLiteral("%1\t%2\t%3\t%4")
                     .arg(TextoHex(w, 4), TextoHex(imagen[i] << 8 | imagen[i + 1], 4),
                          QString::fromLatin1(nemonico), QString::fromLatin1(operandos)));
    }
    return kCorrecto;
}

int Tool::hexCheck(const QString& ruta, const QString& salida) {
    if (!cargarHex(ruta)) return kFallo;
    // The optional second argument writes the loaded Memoria back out. An empty path, which is
    // what args.value gives when the argument is absent, skips this.
    if (!salida.isEmpty() && !GuardarHex(*memoria_, salida)) {
        avisos_.Mensaje(kFalloGuardarHex);
        return kFallo;
    }
    int registros = 0;
    // Counts the used record slots, stopping at the first slot whose first byte is zero or at
    // kSlotsTablaHex.
    while (registros < kSlotsTablaHex && memoria_->TablaHex[registros][0] != 0)
        ++registros;
    printOut(QStringLiteral("%1 registros").arg(registros));
    return kCorrecto;
}

int Tool::simulate(const QStringList& args) {
    QString ruta;
    std::uint64_t ciclos = kCiclosSimulacion;
    int desde = kPrimeraPalabra;
    bool conEeprom = false;
    bool conPatillas = false;
    std::vector<std::pair<sim::Pin, bool>> niveles;
    // Options come as --name=value or --name value. valor advances i to consume the next word, so
    // the loop does not see that word again.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const QString opcion = arg.section(QLatin1Char('='), 0, 0);
        const auto valor = [&] {
            if (arg.contains(QLatin1Char('='))) return arg.section(QLatin1Char('='), 1);
            if (++i == args.size())
                throw UsageError{QStringLiteral("falta el valor de %1").arg(opcion)};
            return args[i];
        };
        if (opcion == QLatin1String("--cycles")) {
            const QString texto = valor();
            // Only plain decimal digits are accepted, up to 2^53. '1e6', '-5' and an empty value
            // after '=' are all usage errors.
            const bool cifras =
                !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) {
                    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                });
            bool ok = false;
            const qulonglong n = texto.toULongLong(&ok, 10);
            if (!cifras || !ok || n > qulonglong(1) << 53)
                throw UsageError{
                    QStringLiteral("--cycles necesita un número de ciclos en decimal: %1")
                        .arg(texto)};
            ciclos = n;
        } else if (opcion == QLatin1String("--from")) {
            desde = parseHex(valor(), 0x7FFFFFFF, QStringLiteral("Dirección"));
            // The start word is checked against the user area, as with run's address.
            if (desde < kPrimeraPalabra || desde > kUltimaPalabra) throw UsageError{kRangoUsuario};
        } else if (opcion == QLatin1String("--pin")) {
            const QString texto = valor();
            // The option name was cut at the first '=' and valor keeps the rest. So --pin=RB0=1
            // yields 'RB0=1', which splits again into the name RB0 and the level 1.
            const QString nombre = texto.section(QLatin1Char('='), 0, 0);
            const QString nivel = texto.section(QLatin1Char('='), 1);
            const std::optional<sim::Pin> pin = sim::pinNamed(nombre);
            if (!pin || (nivel != QLatin1String("0") && nivel != QLatin1String("1")))
                throw UsageError{
                    QStringLiteral("--pin necesita PATILLA=0 o PATILLA=1 (RA0-RA5, RB0-RB7, "
                                   "RC0-RC7, RD0-RD7, RE0-RE2): %1")
                        .arg(texto)};
            niveles.emplace_back(*pin, nivel == QLatin1String("1"));
        } else if (arg == QLatin1String("--pins")) {
            conPatillas = true;
        } else if (arg == QLatin1String("--eeprom")) {
            conEeprom = true;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(arg)};
        } else if (ruta.isEmpty()) {
            ruta = arg;
        } else {
            throw UsageError{QStringLiteral("número de argumentos incorrecto para simulate")};
        }
    }
    if (ruta.isEmpty())
        throw UsageError{QStringLiteral("número de argumentos incorrecto para simulate")};
    if (!cargarHex(ruta)) return kFallo;

    // A fresh PIC with what write-prog would leave in the user area; the monitor's words erased.
    sim::Pic16F877 pic(virtualBoardOptionsFromEnvironment().clockHz);
    for (int w = 0; w < sim::Pic16F877::kProgramWords; ++w)
        pic.setProgramWord(w, 0x3FFF);
    for (int a = 0; a < sim::Pic16F877::kEepromSize; ++a)
        pic.setEeprom(a, 0xFF);
    const auto& imagen = memoria_->ImagenPrograma;
    // Each word is masked to 14 bits, so the image bytes 0xFF 0xFF give 0x3FFF and 0x12 0x34 give
    // 0x1234.
    for (int w = kPrimeraPalabra; w <= kUltimaPalabra; ++w) {
        const int i = 2 * w - 8;
        pic.setProgramWord(w, std::uint16_t((imagen[i] << 8 | imagen[i + 1]) & 0x3FFF));
    }
    // The levels are there from power-up on: no edge for the program to see.
    for (const auto& [pin, nivel] : niveles)
        pic.setInputLevel(pin.port, pin.bit, nivel);
    pic.powerOnReset();
    // Setting the PC after the reset makes execution start at --from, which is 0x0004 by default.
    pic.setPc(std::uint16_t(desde));
    // Runs for the requested number of cycles; everything printed below is the state at that
    // point.
    pic.run(ciclos);

    printOut(QStringLiteral("W: ") + TextoHex(pic.w(), 2));
    printOut(QStringLiteral("PC: ") + TextoHex(pic.pc(), 4));
    // The whole register file is read address by address and printed in rows, after W and PC.
    std::array<std::uint8_t, sim::Pic16F877::kRegisterFileSize> registros{};
    for (int a = 0; a < sim::Pic16F877::kRegisterFileSize; ++a)
        registros[a] = pic.readRegister(a);
    imprimirFilas(registros.data(), sim::Pic16F877::kRegisterFileSize);
    if (conEeprom) {
        std::array<std::uint8_t, sim::Pic16F877::kEepromSize> eeprom{};
        for (int a = 0; a < sim::Pic16F877::kEepromSize; ++a)
            eeprom[a] = pic.eeprom(a);
        printOut(QString());
        imprimirFilas(eeprom.data(), sim::Pic16F877::kEepromSize);
    }
    if (conPatillas) {
        printOut(QString());
        for (const sim::Pin& pin : sim::allPins()) {
            // Each pin line gives its name, salida or entrada, and its level as 1 or 0.
            const sim::PinState estado = sim::pinState(pic, pin);
            printOut(QStringLiteral("%1 %2 %3")
                         .arg(sim::pinName(pin),
                              estado.output ? QStringLiteral("salida") : QStringLiteral("entrada"))
                         .arg(estado.level ? 1 : 0));
        }
    }
    return kCorrecto;
}

namespace {

// Shared by the signal handler and monitor's watch timer; being atomic, the handler's write is
// seen by the event loop.
std::atomic<bool> interrumpido{false};

void alInterrumpir(int) {
    interrumpido = true;
}

// Ctrl+C ends the monitor as its time would: the handler only sets a flag that the event loop
// looks at, as nothing else may be done inside a signal handler.
class CapturaInterrupcion {
public:
    // The flag is cleared on each capture, so an earlier Ctrl+C cannot end a later monitor at
    // once. The previous handler is kept so it can be put back.
    CapturaInterrupcion() {
        interrumpido = false;
        anterior_ = std::signal(SIGINT, alInterrumpir);
    }
    // Restoring on destruction gives SIGINT back its former handler when monitor returns. Copying
    // is deleted so the handler is restored only once.
    ~CapturaInterrupcion() { std::signal(SIGINT, anterior_); }
    CapturaInterrupcion(const CapturaInterrupcion&) = delete;
    CapturaInterrupcion& operator=(const CapturaInterrupcion&) = delete;

private:
    void (*anterior_)(int) = SIG_DFL;
};

// The received bytes in hexadecimal, 16 to a line, however the reads cut them.
class VolcadoHex {
public:
    // Bytes are added to the current line across calls. Chunks of 10 and 10 bytes give one line of
    // 16, and the last 4 wait until more arrive or Terminar is called.
    void Escribir(const QByteArray& bytes) {
        for (char c : bytes) {
            linea_ += (linea_.isEmpty() ? QString() : QStringLiteral(" ")) + TextoByte(c);
            if (++enLinea_ == 16) Terminar();
        }
    }
    // Prints the line only when it holds bytes, so calling this on an empty line prints nothing.
    void Terminar() {
        if (enLinea_ > 0) printOut(linea_);
        linea_.clear();
        enLinea_ = 0;
    }

private:
    QString linea_;
    int enLinea_ = 0;
};

} // namespace

int Tool::monitor(const QStringList& args) {
    int segundos = 0; // 0: until Ctrl+C
    bool hex = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const QString opcion = arg.section(QLatin1Char('='), 0, 0);
        // --seconds takes 1 to 86400 (one day), as --seconds=N or --seconds N. Zero, negative
        // numbers and non-numbers are usage errors.
        if (opcion == QLatin1String("--seconds")) {
            QString texto;
            if (arg.contains(QLatin1Char('=')))
                texto = arg.section(QLatin1Char('='), 1);
            else if (++i < args.size())
                texto = args[i];
            else
                throw UsageError{QStringLiteral("falta el valor de --seconds")};
            bool ok = false;
            segundos = texto.toInt(&ok, 10);
            if (!ok || segundos <= 0 || segundos > 24 * 3600)
                throw UsageError{QStringLiteral("--seconds necesita un número de segundos entre "
                                                "1 y 86400: %1")
                                     .arg(texto)};
        } else if (arg == QLatin1String("--hex")) {
            hex = true;
        } else {
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(arg)};
        }
    }
    if (!abrirPlaca()) return kFallo;

    // Declared first so it is destroyed last: Ctrl+C stays captured until the line, the loop and
    // the timers are gone.
    CapturaInterrupcion captura;
    LineaPrograma linea(canal_);
    QEventLoop bucle;
    VolcadoHex volcado;
    int salida = kCorrecto;
    // Each chunk is flushed at once, so whoever reads stdout sees the bytes as they arrive.
    QObject::connect(&linea, &LineaPrograma::recibidos, [&](const QByteArray& bytes) {
        if (hex) {
            volcado.Escribir(bytes);
        } else {
            // The program's bytes exactly as they came, for scripts to compare.
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        }
        std::fflush(stdout);
    });
    QObject::connect(&linea, &LineaPrograma::perdida, [&] {
        salida = kFallo;
        bucle.quit();
    });
    QTimer vigia;
    // The timer checks the interrupt flag every 50 ms, because the handler itself cannot touch the
    // loop. A Ctrl+C is therefore acted on within about that time.
    vigia.setInterval(50);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (interrumpido) bucle.quit();
    });
    vigia.start();
    QTimer fin;
    fin.setSingleShot(true);
    QObject::connect(&fin, &QTimer::timeout, &bucle, &QEventLoop::quit);
    // The end timer is started only for a positive --seconds. With 0, the loop runs until Ctrl+C
    // or a lost line.
    if (segundos > 0) fin.start(segundos * 1000);

    // The program is taken to run: the line is its own from now on.
    canal_.PrestarLinea();
    // If the line is not active after the handover, the loop is skipped and the check below
    // reports the lost line.
    if (linea.activa()) bucle.exec();
    // The last bytes before the end are still shown.
    linea.Leer();
    if (hex) volcado.Terminar();
    std::fflush(stdout);
    // Both conditions are checked, because the line can stop being active without a perdida
    // signal.
    if (salida != kCorrecto || !linea.activa()) {
        avisos_.Caja(mensajes::kLineaPerdida, kError);
        return kFallo;
    }
    return kCorrecto;
}

int Tool::send(const QStringList& args) {
    bool hex = false;
    // Bytes added after the text; empty unless --end says otherwise.
    QByteArray fin;
    QString texto;
    bool hayTexto = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const QString opcion = arg.section(QLatin1Char('='), 0, 0);
        if (arg == QLatin1String("--hex")) {
            hex = true;
        } else if (opcion == QLatin1String("--end")) {
            QString valor;
            if (arg.contains(QLatin1Char('=')))
                valor = arg.section(QLatin1Char('='), 1);
            else if (++i < args.size())
                valor = args[i];
            else
                throw UsageError{QStringLiteral("falta el valor de --end")};
            if (valor == QLatin1String("none"))
                fin.clear();
            else if (valor == QLatin1String("cr"))
                fin = "\r";
            else if (valor == QLatin1String("lf"))
                fin = "\n";
            else if (valor == QLatin1String("crlf"))
                fin = "\r\n";
            else
                throw UsageError{
                    QStringLiteral("--end admite none, cr, lf o crlf, no %1").arg(valor)};
        } else if (!hayTexto && !(arg.startsWith(QLatin1String("--")) && arg.size() > 2)) {
            // The first word that is not a --long option becomes the text, so texts such as '-x'
            // or '--' are sent as written. After the text, any further word other than --hex or
            // --end is an argument-count error.
            texto = arg;
            hayTexto = true;
        } else if (hayTexto) {
            throw UsageError{QStringLiteral("número de argumentos incorrecto para send")};
        } else {
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(arg)};
        }
    }
    if (!hayTexto) throw UsageError{QStringLiteral("número de argumentos incorrecto para send")};
    QByteArray bytes;
    if (hex) {
        // With --hex, the text must be hex bytes separated by spaces, so '41 0d' gives the bytes
        // 0x41 and 0x0D. Without --hex, the text is sent as UTF-8.
        const std::optional<QByteArray> leidos = LeerBytesHex(texto);
        if (!leidos)
            throw UsageError{
                QStringLiteral("--hex necesita bytes en hexadecimal separados por espacios: %1")
                    .arg(texto)};
        bytes = *leidos;
    } else {
        bytes = texto.toUtf8();
    }
    // The end bytes follow either form, so --end crlf with the text AT sends the bytes A, T, 0x0D,
    // 0x0A.
    bytes += fin;
    // Everything is parsed before the port is opened, so a usage error never reaches the board.
    if (!abrirPlaca()) return kFallo;
    LineaPrograma linea(canal_);
    // The line is handed to the program before sending, as in monitor. A failed send is reported
    // with the reason that Enviar fills in.
    canal_.PrestarLinea();
    QString porque;
    if (!linea.Enviar(bytes, &porque)) {
        avisos_.Caja(porque, kError);
        return kFallo;
    }
    return kCorrecto;
}

} // namespace vireo::ctl

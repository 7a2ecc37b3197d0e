// vireoctl's side of the running program's line: monitor prints what the program sends,
// send writes to it. Neither speaks to the board's monitor: the program is taken to run.

#include "base/Hex.h"
#include "base/Mensajes.h"
#include "link/LineaPrograma.h"
#include "tools/Console.h"
#include "tools/Tool.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>

namespace vireo::ctl {

using namespace mensajes;

namespace {

std::atomic<bool> interrumpido{false};

void alInterrumpir(int) {
    interrumpido = true;
}

// Ctrl+C ends the monitor as its time would: the handler only sets a flag that the event loop
// looks at, as nothing else may be done inside a signal handler.
class CapturaInterrupcion {
public:
    CapturaInterrupcion() {
        interrumpido = false;
        anterior_ = std::signal(SIGINT, alInterrumpir);
    }
    ~CapturaInterrupcion() { std::signal(SIGINT, anterior_); }
    CapturaInterrupcion(const CapturaInterrupcion&) = delete;
    CapturaInterrupcion& operator=(const CapturaInterrupcion&) = delete;

private:
    void (*anterior_)(int) = SIG_DFL;
};

// The received bytes in hexadecimal, 16 to a line, however the reads cut them.
class VolcadoHex {
public:
    void Escribir(const QByteArray& bytes) {
        for (char c : bytes) {
            linea_ += (linea_.isEmpty() ? QString() : QStringLiteral(" ")) + TextoByte(c);
            if (++enLinea_ == 16) Terminar();
        }
    }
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
    if (!openBoard()) return kFailure;

    CapturaInterrupcion captura;
    LineaPrograma linea(channel_);
    QEventLoop bucle;
    VolcadoHex volcado;
    int salida = kSuccess;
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
        salida = kFailure;
        bucle.quit();
    });
    QTimer vigia;
    vigia.setInterval(50);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (interrumpido) bucle.quit();
    });
    vigia.start();
    QTimer fin;
    fin.setSingleShot(true);
    // A coarse timer may end up to 5 % early: N seconds are at least N seconds.
    fin.setTimerType(Qt::PreciseTimer);
    QObject::connect(&fin, &QTimer::timeout, &bucle, &QEventLoop::quit);
    if (segundos > 0) fin.start(segundos * 1000);

    // The program is taken to run: the line is its own from now on.
    channel_.PrestarLinea();
    if (linea.activa()) bucle.exec();
    // The last bytes before the end are still shown.
    linea.Leer();
    if (hex) volcado.Terminar();
    std::fflush(stdout);
    if (salida != kSuccess || !linea.activa()) {
        avisos_.Caja(kLineaPerdida, kError);
        return kFailure;
    }
    return kSuccess;
}

int Tool::send(const QStringList& args) {
    bool hex = false;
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
        const std::optional<QByteArray> leidos = LeerBytesHex(texto);
        if (!leidos)
            throw UsageError{
                QStringLiteral("--hex necesita bytes en hexadecimal separados por espacios: %1")
                    .arg(texto)};
        bytes = *leidos;
    } else {
        bytes = texto.toUtf8();
    }
    bytes += fin;
    if (!openBoard()) return kFailure;
    LineaPrograma linea(channel_);
    channel_.PrestarLinea();
    QString porque;
    if (!linea.Enviar(bytes, &porque)) {
        avisos_.Caja(porque, kError);
        return kFailure;
    }
    return kSuccess;
}

} // namespace vireo::ctl

// The terminal window at the serial line's full rate: a program printing two A/D readings per
// line without pause (38400 baud 8N1, 3 840 bytes/s), the view already holding its 100 000
// lines so that every new line drops the oldest, first with the "Terminal" tab in front, then
// with the "Gráfica" tab. Measured: the share of one core the process uses, and how late a
// key typed into the send line is handled (ten keys a second, posted as the window system
// would). Goals: under 15 % of one core, every key within 50 ms.
//
// bench_terminal [SECONDS]   (60 by default, half with each tab)

#include "bench/MarchaPlaca.h"
#include "frame/Dialogos.h"
#include "link/Canal.h"
#include "link/LineaPrograma.h"
#include "terminal/VentanaTerminal.h"
#include "terminal/VistaTerminal.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace vireo;

namespace {

constexpr double kBytesPorSegundo = 3840;

// The board's program at full rate: the bytes the wall clock allows since the open.
class ProgramaRapido : public ByteTransport {
public:
    bool open() override {
        reloj_.start();
        abierto_ = true;
        return true;
    }
    void close() override { abierto_ = false; }
    bool isOpen() const override { return abierto_; }
    bool writeByte(std::uint8_t) override { return abierto_; }
    ReadResult readByte(std::uint8_t&, int) override { return ReadResult::Timeout; }
    bool setRts(bool) override { return true; }
    void purgeInput() override {}
    OpenError lastOpenError() const override { return OpenError::None; }
    QString deviceName() const override { return QStringLiteral("banco"); }
    ReadResult readArrived(QByteArray& bytes) override {
        const auto debidos = qint64(double(reloj_.nsecsElapsed()) / 1e9 * kBytesPorSegundo);
        while (enviados_ < debidos) {
            if (linea_.isEmpty()) {
                ++n_;
                linea_ = "an0:" + QByteArray::number(512 + n_ % 300) +
                         ",an1:" + QByteArray::number(n_ % 1024) + "\r\n";
            }
            const qsizetype parte = std::min<qsizetype>(linea_.size(), debidos - enviados_);
            bytes += linea_.left(parte);
            linea_.remove(0, parte);
            enviados_ += parte;
        }
        return ReadResult::Byte;
    }
    qint64 enviados() const { return enviados_; }

private:
    QElapsedTimer reloj_;
    bool abierto_ = false;
    qint64 enviados_ = 0;
    qint64 n_ = 0;
    QByteArray linea_;
};

class SinDialogos : public Dialogos {
public:
    void Caja(const QString&, const QString&) override {}
    void Mensaje(const QString&) override {}
    void Error(const QString&) override {}
    Respuesta Pregunta(const QString&) override { return Respuesta::Cancelar; }
    std::optional<QString> AbrirArchivo(OpcionesArchivo&) override { return std::nullopt; }
    std::optional<QString> GuardarArchivo(OpcionesArchivo&) override { return std::nullopt; }
    int Modal(QDialog&) override { return 0; }
};

// Records when each posted key reaches the send line.
class Teclas : public QObject {
public:
    std::vector<double> retrasosMs;
    QElapsedTimer enviada;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::KeyPress && enviada.isValid()) {
            retrasosMs.push_back(double(enviada.nsecsElapsed()) / 1e6);
            enviada.invalidate();
        }
        return QObject::eventFilter(objeto, evento);
    }
};

struct Cifras {
    double cpu;
    double p50, p99, peor;
    double bytesPorSegundo;
};

Cifras Medir(VentanaTerminal& ventana, ProgramaRapido& programa, double segundos) {
    QLineEdit* linea = ventana.TextoEnviar->lineEdit();
    Teclas teclas;
    linea->installEventFilter(&teclas);
    QTimer escribir;
    escribir.setInterval(100);
    QObject::connect(&escribir, &QTimer::timeout, [&] {
        teclas.enviada.start();
        QCoreApplication::postEvent(
            linea, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        QCoreApplication::postEvent(linea, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A,
                                                         Qt::NoModifier, QStringLiteral("a")));
        if (linea->text().size() > 40) linea->clear();
    });
    escribir.start();
    const qint64 bytes0 = programa.enviados();
    QElapsedTimer reloj;
    reloj.start();
    const double cpu0 = bench::SegundosCpu();
    QEventLoop bucle;
    QTimer::singleShot(int(segundos * 1000), &bucle, &QEventLoop::quit);
    bucle.exec();
    const double transcurrido = double(reloj.nsecsElapsed()) / 1e9;
    Cifras c{};
    c.cpu = (bench::SegundosCpu() - cpu0) / transcurrido;
    c.bytesPorSegundo = double(programa.enviados() - bytes0) / transcurrido;
    linea->removeEventFilter(&teclas);
    std::vector<double>& r = teclas.retrasosMs;
    std::sort(r.begin(), r.end());
    if (!r.empty()) {
        c.p50 = r[r.size() / 2];
        c.p99 = r[std::min(r.size() - 1, r.size() * 99 / 100)];
        c.peor = r.back();
    }
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double segundos = argc > 1 ? std::max(2.0, std::atof(argv[1])) : 60.0;

    ProgramaRapido* programa = nullptr;
    Canal canal([&programa](int) {
        auto t = std::make_unique<ProgramaRapido>();
        programa = t.get();
        return t;
    });
    SinDialogos dialogos;
    VentanaTerminal ventana(canal, dialogos);
    // A terminal that has been running for a long while: full, so each line drops one.
    QString lleno;
    for (int i = 0; i < VistaTerminal::kLineasMaximas; ++i)
        lleno += QStringLiteral("an0:%1,an1:%2\n").arg(512 + i % 300).arg(i % 1024);
    ventana.vista()->Agregar(lleno);
    ventana.vista()->Volcar();
    ventana.show();
    canal.AbrirPuerto(1);
    canal.PrestarLinea();

    std::printf("%.0f bytes/s for %.0f s, half with each tab\n", kBytesPorSegundo, segundos);
    const Cifras terminal = Medir(ventana, *programa, segundos / 2);
    ventana.Pestanas->setCurrentIndex(1);
    const Cifras grafica = Medir(ventana, *programa, segundos / 2);
    bool cumplido = true;
    for (const auto& [nombre, c] :
         {std::pair{"Terminal", terminal}, std::pair{"Gráfica", grafica}}) {
        std::printf("%-9s %5.2f %% of one core, %.0f bytes/s taken, key latency p50 %.2f ms, "
                    "p99 %.2f ms, worst %.2f ms\n",
                    nombre, 100 * c.cpu, c.bytesPorSegundo, c.p50, c.p99, c.peor);
        cumplido = cumplido && c.cpu < 0.15 && c.peor <= 50;
    }
    ventana.vista()->Volcar();
    std::printf("lines held: %d; goals (< 15 %% of one core, keys within 50 ms): %s\n",
                ventana.vista()->lineas(), cumplido ? "met" : "MISSED");
    return 0;
}

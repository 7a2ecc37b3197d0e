// MostrarPrograma refreshing both program grids from a full program image (4092 words of the
// user area, each disassembled), alone and followed by the repaint of the mnemonic grid's
// visible rows. The goal is a median under one frame (16 ms).

#include "app/Aplicacion.h"
#include "app/TForm1.h"
#include "link/Canal.h"
#include "link/Protocolo.h"
#include "views/PaginaPrograma.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vireo;

namespace {

constexpr int kRuns = 101;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-40s median %7.3f ms  (min %.3f, max %.3f, %zu runs)  goal < 16 ms: %s\n", what,
                median(ms), ms.front(), ms.back(), ms.size(), median(ms) < 16.0 ? "met" : "MISSED");
}

// The first show of the main window opens a port and synchronises: here with no board and
// no boxes, so nothing waits.
class NoPort : public ByteTransport {
public:
    bool open() override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    bool writeByte(std::uint8_t) override { return false; }
    ReadResult readByte(std::uint8_t&, int) override { return ReadResult::Lost; }
    bool setRts(bool) override { return false; }
    void purgeInput() override {}
    OpenError lastOpenError() const override { return OpenError::Absent; }
    QString deviceName() const override { return QStringLiteral("none"); }
};

class NoBoxes : public Dialogos {
public:
    void Caja(const QString&, const QString&) override {}
    void Mensaje(const QString&) override {}
    void Error(const QString&) override {}
    Respuesta Pregunta(const QString&) override { return Respuesta::Cancelar; }
    std::optional<QString> AbrirArchivo(OpcionesArchivo&) override { return std::nullopt; }
    std::optional<QString> GuardarArchivo(OpcionesArchivo&) override { return std::nullopt; }
    int Modal(QDialog&) override { return 0; }
};

// Random words over the whole image, so every disassembly branch is taken.
void fillImage(Memoria& memoria, QRandomGenerator& random) {
    for (std::size_t i = 0; i < 8192; i += 2) {
        const auto word = std::uint16_t(random.bounded(0x4000));
        memoria.ImagenPrograma[i] = std::uint8_t(word >> 8);
        memoria.ImagenPrograma[i + 1] = std::uint8_t(word & 0xFF);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);

    Memoria memoria;
    Canal canal([](int) { return std::make_unique<NoPort>(); });
    NoBoxes dialogos;
    Protocolo protocolo(canal, memoria, dialogos);
    Configuracion config;
    Contexto ctx{memoria, canal, protocolo, config, dialogos, [](int) {}};
    Aplicacion aplicacion(ctx);
    TForm1& form = aplicacion.form1();
    form.show();
    form.PageControl1->show();
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    QApplication::processEvents();

    QRandomGenerator random(4092);
    std::vector<double> alone;
    std::vector<double> withPaint;
    QElapsedTimer timer;
    for (int run = 0; run < kRuns; ++run) {
        fillImage(memoria, random);
        timer.start();
        form.TabSheet2->MostrarPrograma();
        alone.push_back(double(timer.nsecsElapsed()) / 1e6);

        fillImage(memoria, random);
        timer.start();
        form.TabSheet2->MostrarPrograma();
        form.TabSheet2->SGProg2->viewport()->repaint();
        withPaint.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report("MostrarPrograma (4092 words)", alone);
    report("MostrarPrograma + repaint of SGProg2", withPaint);
    return 0;
}

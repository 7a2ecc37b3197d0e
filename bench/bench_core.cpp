// Medians of the core's per-command work: loading a full user-area HEX file, saving it, and
// disassembling every word of the user area as one refresh of the program view does.

#include "memory/Desensamblador.h"
#include "memory/IntelHex.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// An odd count, so the middle of the sorted times, index 25, is the median.
constexpr int kVueltas = 51;

// Writes each of the three kinds of notice to standard error, with the title first for a box.
class AvisosEnConsola : public vireo::Avisos {
public:
    void Caja(const QString& texto, const QString& titulo) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(titulo), qPrintable(texto));
    }
    void Mensaje(const QString& texto) override { std::fprintf(stderr, "%s\n", qPrintable(texto)); }
    void Error(const QString& texto) override { std::fprintf(stderr, "%s\n", qPrintable(texto)); }
};

// Runs trabajo kVueltas times, sorts the nanosecond timings, and returns the middle one divided by
// 1000, in microseconds.
double Mediana(const std::function<void()>& trabajo) {
    std::vector<qint64> tiempos;
    for (int i = 0; i < kVueltas; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        trabajo();
        tiempos.push_back(reloj.nsecsElapsed());
    }
    std::sort(tiempos.begin(), tiempos.end());
    return tiempos[tiempos.size() / 2] / 1000.0;
}

} // namespace

int main() {
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    auto memoria = std::make_unique<vireo::Memoria>();
    for (int i = 0; i < vireo::kTamImagenPrograma; ++i)
        memoria->ImagenPrograma[i] = static_cast<std::uint8_t>(i % 2 == 0 ? (i / 2) & 0x3F : i * 7);
    const QString completo = dir.filePath("completo.hex");
    // The table is built from the image before saving. A save with any status but 1 ends the run
    // with 1 before any timing.
    vireo::ImagenATablaHex(*memoria);
    if (vireo::GuardarHex(*memoria, completo) != 1) return 1;

    AvisosEnConsola avisos;
    int fallos = 0;
    // Each load also copies the table back into the image. A failed load is counted in fallos and
    // does not stop the measurement.
    const double cargar = Mediana([&] {
        fallos += vireo::CargarHex(*memoria, completo, avisos) != 1;
        memoria->TablaHexAImagen();
    });

    const QString salida = dir.filePath("salida.hex");
    const double guardar = Mediana([&] {
        vireo::ImagenATablaHex(*memoria);
        fallos += vireo::GuardarHex(*memoria, salida) != 1;
    });

    char nemonico[1024];
    char operandos[1024];
    unsigned largo = 0; // keeps the work observable
    const double desensamblar = Mediana([&] {
        // Steps two bytes at a time over 8184 bytes, which is 4092 words, and hands each pair to
        // Desensamblar.
        for (int i = 0; i < 8184; i += 2) {
            vireo::Desensamblar(memoria->ImagenPrograma[i], memoria->ImagenPrograma[i + 1],
                                nemonico, operandos);
            largo += static_cast<unsigned>(nemonico[0] + operandos[0]);
        }
    });

    std::printf("CargarHex + TablaHexAImagen, 512 records: %.1f us\n", cargar);
    std::printf("ImagenATablaHex + GuardarHex, 512 records: %.1f us\n", guardar);
    std::printf("Desensamblar, 4092 words:                 %.1f us\n", desensamblar);
    std::printf("(medians of %d runs; check %u)\n", kVueltas, largo % 10);
    // Returns 1 if any load or save inside the timed loops failed, even though the times have
    // already been printed.
    return fallos == 0 ? 0 : 1;
}

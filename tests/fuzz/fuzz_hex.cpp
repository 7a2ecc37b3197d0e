// Feeds arbitrary bytes to the HEX reader as a file, then takes whatever it accepted through
// the image and the writer, and through the whole-program reader of the simulator. A table the
// reader accepted must read back the same after a save.

#include "memory/IntelHex.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

class SinAvisos : public vireo::Avisos {
public:
    void Caja(const QString&, const QString&) override {}
    void Mensaje(const QString&) override {}
    void Error(const QString&) override {}
};

// Memory-backed when the system has it: the writer syncs every file it saves.
QString RutaTemporal(const char* nombre) {
    const QDir dir =
        QDir(QStringLiteral("/dev/shm")).exists() ? QDir(QStringLiteral("/dev/shm")) : QDir::temp();
    return dir.filePath(
        QStringLiteral("vireo_fuzz_%1_%2").arg(getpid()).arg(QLatin1String(nombre)));
}

const QString& Entrada() {
    static const QString ruta = RutaTemporal("entrada.hex");
    return ruta;
}

const QString& Salida() {
    static const QString ruta = RutaTemporal("salida.hex");
    return ruta;
}

void BorrarTemporales() {
    QFile::remove(Entrada());
    QFile::remove(Salida());
}

bool MismaTabla(const vireo::Memoria& a, const vireo::Memoria& b) {
    for (int s = 0; s < vireo::kSlotsTablaHex; ++s) {
        const vireo::LineaHex& x = a.TablaHex[s];
        const vireo::LineaHex& y = b.TablaHex[s];
        if (x[0] != y[0]) return false;
        if (x[0] == 0) return true;
        if (std::memcmp(x.data(), y.data(), 6 + x[1]) != 0) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    static const QString entrada = Entrada();
    static const QString salida = Salida();
    static const QByteArray entradaLocal = QFile::encodeName(entrada);
    static const int borrarAlSalir = std::atexit(BorrarTemporales);
    static auto memoria = std::make_unique<vireo::Memoria>();
    static auto releida = std::make_unique<vireo::Memoria>();
    (void)borrarAlSalir;
    SinAvisos avisos;

    std::FILE* f = std::fopen(entradaLocal.constData(), "wb");
    if (f == nullptr) std::abort();
    if (largo > 0 && std::fwrite(datos, 1, largo, f) != largo) std::abort();
    std::fclose(f);

    memoria->BorrarImagenPrograma();
    if (vireo::CargarHex(*memoria, entrada, avisos) == 1) {
        memoria->TablaHexAImagen();
        if (vireo::GuardarHex(*memoria, salida) != 1) std::abort();
        if (vireo::CargarHex(*releida, salida, avisos) != 1 || !MismaTabla(*memoria, *releida))
            std::abort();
    } else {
        memoria->TablaHexAImagen();
    }
    // The whole-program reader takes the same file and must stay within its arrays.
    static auto programa = std::make_unique<vireo::ProgramaPic>();
    (void)vireo::CargarProgramaPic(*programa, entrada, avisos);
    vireo::ImagenATablaHex(*memoria);
    if (vireo::GuardarHex(*memoria, salida) != 1) std::abort();
    return 0;
}

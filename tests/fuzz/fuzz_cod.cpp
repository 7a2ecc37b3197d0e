// Feeds arbitrary bytes to the .cod reader as a file. Whatever it accepts must answer every
// question about every address and name without reading outside what it holds; whatever it
// refuses must leave it empty with a reason.

#include "memory/ArchivoCod.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QString Entrada() {
    const QDir dir =
        QDir(QStringLiteral("/dev/shm")).exists() ? QDir(QStringLiteral("/dev/shm")) : QDir::temp();
    return dir.filePath(QStringLiteral("vireo_fuzz_%1_entrada.cod").arg(getpid()));
}

void BorrarEntrada() {
    QFile::remove(Entrada());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    static const QString entrada = Entrada();
    static const QByteArray entradaLocal = QFile::encodeName(entrada);
    static const int borrarAlSalir = std::atexit(BorrarEntrada);
    (void)borrarAlSalir;

    std::FILE* f = std::fopen(entradaLocal.constData(), "wb");
    if (f == nullptr) std::abort();
    if (largo > 0 && std::fwrite(datos, 1, largo, f) != largo) std::abort();
    std::fclose(f);

    vireo::ArchivoCod cod;
    if (cod.Leer(entrada) != vireo::ArchivoCod::Lectura::Leido) {
        if (cod.Error().isEmpty() || !cod.Simbolos().empty() || cod.TieneCodigo(0)) std::abort();
        return 0;
    }
    for (int w = -1; w <= vireo::ArchivoCod::kPalabras; ++w) {
        const auto linea = cod.Linea(w);
        if (linea && (linea->fuente < 0 || linea->fuente >= cod.Fuentes().size())) std::abort();
        if (!cod.TieneCodigo(w) && cod.Palabra(w) != 0x3FFF) std::abort();
        (void)cod.EtiquetaYDesplazamiento(w);
        (void)cod.Etiqueta(w);
    }
    for (const vireo::SimboloCod& s : cod.Simbolos())
        if (!cod.Simbolo(s.nombre)) std::abort();
    for (int i = 0; i < cod.Fuentes().size(); ++i)
        (void)cod.RutaFuente(i);
    (void)cod.Desfase(
        entrada, [](int) { return -1; }, 0, 0x1FFF);
    return 0;
}

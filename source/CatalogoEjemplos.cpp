#include "source/CatalogoEjemplos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>

namespace vireo {

namespace {

// The course's order, from the pins to the timers; a folder not listed goes after them.
const char* const kTemas[][2] = {
    {"puertos", "Puertos"},   {"pantallas", "Pantallas"}, {"teclado", "Teclado"}, {"pwm", "PWM"},
    {"serie", "Línea serie"}, {"memorias", "Memorias"},   {"tiempo", "Tiempo"},
};

int OrdenTema(const QString& tema) {
    for (int i = 0; i < int(std::size(kTemas)); ++i)
        if (tema == QLatin1String(kTemas[i][0])) return i;
    return int(std::size(kTemas));
}

// "; Parpadeo: el LED..." gives "Parpadeo"; the file name when the first line is no comment.
QString Titulo(const QString& ruta, const QString& nombre) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return nombre;
    const QString linea = QString::fromUtf8(f.readLine()).trimmed();
    if (!linea.startsWith(QLatin1Char(';'))) return nombre;
    const QString titulo = linea.mid(1).section(QLatin1Char(':'), 0, 0).trimmed();
    return titulo.isEmpty() ? nombre : titulo;
}

bool CopiarFichero(const QString& origen, const QString& destino, QString* error) {
    QFile::remove(destino);
    if (!QFile::copy(origen, destino)) {
        *error = QStringLiteral("No se ha podido copiar %1 en %2.")
                     .arg(QDir::toNativeSeparators(origen), QDir::toNativeSeparators(destino));
        return false;
    }
    // The installed originals are read-only; the student's copy is for editing.
    QFile::setPermissions(destino, QFile::permissions(destino) | QFileDevice::WriteOwner);
    return true;
}

} // namespace

CatalogoEjemplos::CatalogoEjemplos(const QString& carpeta) : carpeta_(carpeta) {
    const QDir raiz(carpeta);
    for (const QString& tema : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir dir(raiz.filePath(tema));
        for (const QString& fichero :
             dir.entryList({QStringLiteral("*.asm")}, QDir::Files, QDir::Name)) {
            const QString nombre = QFileInfo(fichero).completeBaseName();
            const QString ruta = dir.filePath(fichero);
            ejemplos_.append({tema, nombre, Titulo(ruta, nombre), ruta});
        }
    }
    std::stable_sort(ejemplos_.begin(), ejemplos_.end(), [](const Ejemplo& a, const Ejemplo& b) {
        return OrdenTema(a.tema) < OrdenTema(b.tema);
    });
}

QString CatalogoEjemplos::CarpetaPredeterminada() {
    const QString variable = qEnvironmentVariable("VIREO_EJEMPLOS");
    if (!variable.isEmpty()) return variable;
    const QString construccion = QDir(QStringLiteral(VIREO_BUILD_DIR)).canonicalPath();
    const QString programa = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    if (!construccion.isEmpty() &&
        (programa == construccion || programa.startsWith(construccion + QLatin1Char('/'))) &&
        QFileInfo(QStringLiteral(VIREO_EJEMPLOS_FUENTE)).isDir())
        return QStringLiteral(VIREO_EJEMPLOS_FUENTE);
    return QStringLiteral(VIREO_EJEMPLOS_INSTALADOS);
}

QString CatalogoEjemplos::CarpetaUsuario() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Vireo/ejemplos");
}

QString CatalogoEjemplos::TituloTema(const QString& tema) {
    for (const auto& t : kTemas)
        if (tema == QLatin1String(t[0])) return QString::fromUtf8(t[1]);
    return tema.left(1).toUpper() + tema.mid(1);
}

QStringList CatalogoEjemplos::temas() const {
    QStringList lista;
    for (const Ejemplo& e : ejemplos_)
        if (!lista.contains(e.tema)) lista << e.tema;
    return lista;
}

const Ejemplo* CatalogoEjemplos::Buscar(const QString& temaYNombre) const {
    for (const Ejemplo& e : ejemplos_)
        if (e.tema + QLatin1Char('/') + e.nombre == temaYNombre) return &e;
    return nullptr;
}

QString CatalogoEjemplos::Copia(const Ejemplo& ejemplo, const QString& carpetaUsuario) {
    return QDir(carpetaUsuario)
        .filePath(ejemplo.tema + QLatin1Char('/') + ejemplo.nombre + QStringLiteral(".asm"));
}

QString CatalogoEjemplos::Copiar(const Ejemplo& ejemplo, const QString& carpetaUsuario, bool aparte,
                                 QString* error) {
    const QDir destino(QDir(carpetaUsuario).filePath(ejemplo.tema));
    if (!destino.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("No se ha podido crear la carpeta %1.")
                     .arg(QDir::toNativeSeparators(destino.path()));
        return {};
    }
    QString nombre = ejemplo.nombre;
    for (int n = 2; aparte && destino.exists(nombre + QStringLiteral(".asm")); ++n)
        nombre = ejemplo.nombre + QLatin1Char('-') + QString::number(n);
    const QString asm_ = destino.filePath(nombre + QStringLiteral(".asm"));
    if (!CopiarFichero(ejemplo.ruta, asm_, error)) return {};
    const QString escenario =
        QFileInfo(ejemplo.ruta).dir().filePath(ejemplo.nombre + QStringLiteral(".yaml"));
    if (QFileInfo::exists(escenario) &&
        !CopiarFichero(escenario, destino.filePath(nombre + QStringLiteral(".yaml")), error))
        return {};
    return asm_;
}

} // namespace vireo

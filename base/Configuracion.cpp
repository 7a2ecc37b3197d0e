#include "base/Configuracion.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>

namespace vireo {

namespace {

QString RutaFichero(const QString& directorio) {
    return directorio + QDir::separator() + QStringLiteral("vireo.cfg");
}

// One line without its line end (LF, or CR LF as Windows writes it); nothing at end of file.
bool LeerLinea(QFile& fichero, QByteArray& linea) {
    if (fichero.atEnd()) return false;
    linea = fichero.readLine();
    if (linea.endsWith('\n')) linea.chop(1);
    if (linea.endsWith('\r')) linea.chop(1);
    return true;
}

} // namespace

Configuracion::Configuracion()
#ifdef Q_OS_WIN
    : NombreEnsamblador(QStringLiteral("//Mpasmwin.exe"))
#else
    : NombreEnsamblador(QStringLiteral("gpasm"))
#endif
{
}

bool Configuracion::LeerConfiguracion(const QString& directorio) {
    PuertoActual = 1;
    RutaEnsamblador = QStringLiteral(".");

    QFile fichero(RutaFichero(directorio));
    if (!fichero.open(QIODevice::ReadOnly)) return false;

    QByteArray linea;
    if (!LeerLinea(fichero, linea)) return false;
    // strtol's reading: leading blanks, a sign, the digits up to the first other character.
    const long puerto = std::strtol(linea.constData(), nullptr, 10);
    if (puerto != 1 && puerto != 2) return false;
    PuertoActual = static_cast<int>(puerto);

    // Paths are kept in the file in the encoding the platform uses for file names.
    for (QString* valor : {&RutaEnsamblador, &NombreEnsamblador, &RutaAsm, &RutaHex}) {
        if (!LeerLinea(fichero, linea)) return false;
        *valor = QFile::decodeName(linea);
    }
    return true;
}

bool Configuracion::GuardarConfiguracion(const QString& directorio) const {
    // Text mode gives the platform's line end; the rename keeps the old file whole on failure.
    QSaveFile fichero(RutaFichero(directorio));
    if (!fichero.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QByteArray contenido = QByteArray::number(PuertoActual) + '\n';
    for (const QString* valor : {&RutaEnsamblador, &NombreEnsamblador, &RutaAsm, &RutaHex})
        contenido += QFile::encodeName(*valor) + '\n';
    if (fichero.write(contenido) != contenido.size()) return false;
    return fichero.commit();
}

QString Configuracion::DispositivoAsignado(int puerto) const {
    return puerto == 1 || puerto == 2 ? DispositivoPuerto[puerto - 1] : QString();
}

QString Configuracion::ArchivoPuertosPredeterminado() {
    // Named for the program, not for whoever asks: vireoctl reads the window's choices.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vireo/puertos.conf");
}

void Configuracion::LeerPuertos(const QString& archivo) {
    const QSettings ajustes(archivo, QSettings::IniFormat);
    DispositivoPuerto[0] = ajustes.value(QStringLiteral("puertos/com1")).toString();
    DispositivoPuerto[1] = ajustes.value(QStringLiteral("puertos/com2")).toString();
    PlacaVirtual = ajustes.value(QStringLiteral("puertos/placa_virtual"), false).toBool();
    PicPlaca = ajustes.value(QStringLiteral("placa/pic"), QString::fromLatin1(kPicPredeterminado))
                   .toString();
}

bool Configuracion::GuardarPuertos(const QString& archivo) const {
    QSettings ajustes(archivo, QSettings::IniFormat);
    ajustes.setValue(QStringLiteral("puertos/com1"), DispositivoPuerto[0]);
    ajustes.setValue(QStringLiteral("puertos/com2"), DispositivoPuerto[1]);
    ajustes.setValue(QStringLiteral("puertos/placa_virtual"), PlacaVirtual);
    ajustes.setValue(QStringLiteral("placa/pic"), PicPlaca);
    ajustes.sync();
    return ajustes.status() == QSettings::NoError;
}

QString ExtraerNombre(const QString& ruta) {
#ifdef Q_OS_WIN
    const qsizetype corte =
        std::max(ruta.lastIndexOf(QLatin1Char('\\')), ruta.lastIndexOf(QLatin1Char('/')));
#else
    const qsizetype corte = ruta.lastIndexOf(QLatin1Char('/'));
#endif
    return ruta.mid(corte + 1);
}

} // namespace vireo

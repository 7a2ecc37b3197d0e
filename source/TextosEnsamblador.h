#pragma once
// The texts that name the assembler. On Windows they name Microchip's assembler as they always
// have; elsewhere they name the program actually configured (gpasm unless the user picked
// another), since there is no MPASM to speak of.

#include <QFileInfo>
#include <QString>

namespace vireo {

// "No se encuentra el fichero MpasmWin.exe", for the configured program name.
inline QString TextoEnsambladorNoEncontrado([[maybe_unused]] const QString& nombre) {
#ifdef Q_OS_WIN
    return QStringLiteral("No se encuentra el fichero MpasmWin.exe");
#else
    const QString fichero = QFileInfo(nombre).fileName();
    if (fichero.isEmpty()) return QStringLiteral("No se encuentra el fichero del ensamblador");
    return QStringLiteral("No se encuentra el fichero ") + fichero;
#endif
}

// "Ruta Ensamblador(Mpasmwin)", the path dialog's caption, for the configured program name.
inline QString TituloRutaEnsamblador([[maybe_unused]] const QString& nombre) {
#ifdef Q_OS_WIN
    return QStringLiteral("Ruta Ensamblador(Mpasmwin)");
#else
    const QString fichero = QFileInfo(nombre).fileName();
    if (fichero.isEmpty()) return QStringLiteral("Ruta Ensamblador");
    return QStringLiteral("Ruta Ensamblador(%1)").arg(fichero);
#endif
}

} // namespace vireo

#pragma once
// The five settings kept in vireo.cfg, in the directory that was current at start.

#include <QString>

namespace vireo {

struct Configuracion {
    int PuertoActual = 1;
    QString RutaEnsamblador = QStringLiteral(".");
    QString NombreEnsamblador; // set by the constructor: the platform's default assembler
    QString RutaAsm = QStringLiteral(".");
    QString RutaHex = QStringLiteral(".");

    Configuracion();

    // Reads <directorio>/vireo.cfg; returns true when all five lines were read (the caller then
    // moves the path dialog to RutaEnsamblador).
    bool LeerConfiguracion(const QString& directorio);
    // Writes all five values (temporary file and rename); false when it could not.
    bool GuardarConfiguracion(const QString& directorio) const;
};

// The part of a path after its last separator; the whole text when there is none.
QString ExtraerNombre(const QString& ruta);

} // namespace vireo

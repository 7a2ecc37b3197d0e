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

    // Kept beside vireo.cfg, in the user's own settings (ArchivoPuertos), so that the file keeps
    // its five lines: the device each port stands for (empty: the system's), and whether the
    // virtual board is the port in use instead of PuertoActual.
    QString DispositivoPuerto[2];
    bool PlacaVirtual = false;
    // The chip in the board's socket, the virtual board's and the real one's, as its name says
    // it ("PIC16F877A"); whoever runs a program makes it a part of the family.
    QString PicPlaca = QString::fromLatin1(kPicPredeterminado);
    static constexpr const char* kPicPredeterminado = "PIC16F877";

    Configuracion();

    // Reads <directorio>/vireo.cfg; returns true when all five lines were read (the caller then
    // moves the path dialog to RutaEnsamblador).
    bool LeerConfiguracion(const QString& directorio);
    // Writes all five values (temporary file and rename); false when it could not.
    bool GuardarConfiguracion(const QString& directorio) const;

    // The device assigned to port 1 or 2; empty when none is.
    QString DispositivoAsignado(int puerto) const;
    // Where the port choices are kept: puertos.conf in the user's settings directory.
    static QString ArchivoPuertosPredeterminado();
    // Reads the port choices; a missing file leaves none assigned, the virtual board off and
    // the default chip in the socket.
    void LeerPuertos(const QString& archivo);
    // Writes them; false when it could not.
    bool GuardarPuertos(const QString& archivo) const;
};

// The part of a path after its last separator; the whole text when there is none.
QString ExtraerNombre(const QString& ruta);

} // namespace vireo

#pragma once
// The registers and bit names a processor file (gputils' pXXXX.inc) defines with EQU, for the
// editor's highlighting. Names keep their case: gpasm tells "PORTB" from "portb".

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace vireo {

struct SimbolosProcesador {
    QString fichero;         // the file read, or ":p16f877.inc" for the built-in set
    QSet<QString> registros; // every name before the file's first "... Bits" section
    QSet<QString> bits;      // the bit and configuration names after it
};

using PtrSimbolos = std::shared_ptr<const SimbolosProcesador>;

// Reads one processor file; nothing when it cannot be read.
PtrSimbolos LeerSimbolosProcesador(const QString& ruta);

// The names of gputils' p16f877.inc, kept in the program for a machine without gputils.
PtrSimbolos SimbolosP16F877();

// Where gputils keeps its processor files on this system (those that exist).
QStringList DirectoriosCabecerasGputils();

// The symbols of the file an include directive names, when it is a processor file: one found
// in a header directory (as named, or in lower case as gpasm also tries). p16f877.inc not found
// there takes the built-in set. Nothing for any other file. Files read are kept for the next
// call, keyed by path.
PtrSimbolos SimbolosDeInclude(const QString& nombre, const QStringList& directorios);

} // namespace vireo

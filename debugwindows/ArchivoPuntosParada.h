#pragma once
// The breakpoints kept with a source file, in a small file beside it ("programa.asm" keeps
// them in "programa.asm.vireo-puntos"), one per line, tab-separated:
//   linea <n> <activa 0|1> <cuenta> <condición>
//   dato <nombre> <escritura|cambio> <activa 0|1>

#include <QList>
#include <QString>

namespace vireo {

struct PuntoLinea {
    int linea = 0;
    QString condicion;
    int cuenta = 0;
    bool activa = true;
    friend bool operator==(const PuntoLinea&, const PuntoLinea&) = default;
};

struct PuntoDato {
    QString nombre;
    bool cambio = false; // false: stops when written
    bool activa = true;
    friend bool operator==(const PuntoDato&, const PuntoDato&) = default;
};

class ArchivoPuntosParada {
public:
    static QString RutaPara(const QString& fuente);
    // Nothing, without a word, when the file is missing; lines not understood are skipped.
    static void Leer(const QString& fuente, QList<PuntoLinea>& lineas, QList<PuntoDato>& datos);
    // With no breakpoint left the file is removed. False when it could not be written.
    static bool Guardar(const QString& fuente, const QList<PuntoLinea>& lineas,
                        const QList<PuntoDato>& datos);
};

} // namespace vireo

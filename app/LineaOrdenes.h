#pragma once
// vireo's own command line: a file to open, or help, or the version.

#include <QString>
#include <QStringList>

namespace vireo {

// vireo's command line, read before any window exists.
struct LineaOrdenes {
    enum Accion { Arrancar, Ayuda, Version, Incorrecta };
    Accion accion = Arrancar;
    QString archivo; // to open at start-up; empty for none
    QString error;   // for Incorrecta
};
LineaOrdenes LeerLineaOrdenes(const QStringList& argumentos);
extern const char kUsoVireo[];

} // namespace vireo

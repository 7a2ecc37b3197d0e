/*
 * Sends each notice to stderr through printErr: a box becomes "caption: text", and an error gets
 * the "Error: " prefix.
 */
#include "tools/AvisosConsola.h"

#include "tools/Console.h"

namespace vireo::ctl {

void AvisosConsola::Caja(const QString& texto, const QString& titulo) {
    printErr(titulo + QStringLiteral(": ") + texto);
}

void AvisosConsola::Mensaje(const QString& texto) {
    printErr(texto);
}

void AvisosConsola::Error(const QString& texto) {
    printErr(QStringLiteral("Error: ") + texto);
}

} // namespace vireo::ctl

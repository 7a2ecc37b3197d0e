#pragma once
// The processor a source names for itself, for a program without a .cod.

#include <QString>

namespace vireo {

// The processor of the first `list p=NAME` (among list's other options) or `processor NAME`
// directive, as written ("16f877a", "p16F874"); empty when the source names none. Comments
// and the text of strings are not read.
QString ProcesadorDeFuente(const QString& texto);

} // namespace vireo

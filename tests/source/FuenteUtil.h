#pragma once
// Small helpers shared by the source tests: whole-file bytes and a project opened on a file.

#include "app/TForm1.h"
#include "support/gui/FormFixture.h"

#include "source/EditorCodigo.h"
#include <QFile>
#include <QTabWidget>

namespace vireo::test {

inline QByteArray leerBytes(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool escribirBytes(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QString datos(const QString& nombre) {
    return QStringLiteral(VIREO_TEST_DATA "/source/") + nombre;
}

// Opens ruta through "Abrir .asm" as the user would; true when the editor holds it.
inline bool abrirFuente(FormFixture& fx, const QString& ruta) {
    fx.dialogos.archivos.enqueue(ruta);
    fx.form().Abrir1Click();
    return fx.form().TituloEditor == TForm1::kPrefijoTitulo + ruta;
}

inline QString textoEditor(FormFixture& fx) {
    return fx.form().TabSheet1->Texto->toPlainText();
}

} // namespace vireo::test

// Replace-all in a 1 MB source: 10 000 replacements, with a replacement that does not and one that
// does hold the search text; and a load and save of the same file through the editor.
// Prints the median of several runs of each, on the editor the page uses (highlighting on).
#include "bench/Medida.h"
#include "source/ArchivoFuente.h"
#include "source/Busqueda.h"
#include "source/EditorCodigo.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vireo;
using bench::FuenteGrande;
using bench::Medir;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QString fuente = FuenteGrande();
    EditorCodigo editor;
    editor.setResaltado(true);
    editor.resize(640, 400);
    editor.show();

    for (const QString& reemplazo : {QStringLiteral("MOVWF"), QStringLiteral("movwf_movwf")}) {
        int contador = 0;
        const double ms = Medir(
            [&] {
                editor.setPlainText(fuente);
                // The editor lays a loaded text out in the background; here no event loop runs,
                // so that is done before timing, lest the first layout be counted as the edit's.
                editor.document()->documentLayout()->documentSize();
                contador = 0;
            },
            [&] { ReemplazarTodo(editor, QStringLiteral("movwf"), reemplazo, contador); });
        std::printf(
            "replace-all, %lld chars, %d replacements, \"movwf\" -> \"%s\": median %.1f ms\n",
            static_cast<long long>(fuente.size()), contador - 1, qPrintable(reemplazo), ms);
    }

    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("grande.asm"));
    Codificacion codificacion = Codificacion::Windows1252;
    GuardarFuente(ruta, fuente, codificacion);
    const double abrir = Medir([] {}, [&] { editor.setPlainText(LeerFuente(ruta)->texto); });
    const double guardar =
        Medir([] {}, [&] { GuardarFuente(ruta, TextoPlano(*editor.document()), codificacion); });
    std::printf("load 1 MB source into the editor: median %.1f ms\n", abrir);
    std::printf("save 1 MB source from the editor: median %.1f ms\n", guardar);
    return 0;
}

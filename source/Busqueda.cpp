#include "source/Busqueda.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace vireo {

int BuscarEnDocumento(const QTextDocument& documento, const QString& buscado, int desde,
                      int hasta) {
    if (buscado.isEmpty()) return -1;
    // Block by block: a search text never holds a line break, and a block's text is short.
    for (QTextBlock bloque = documento.findBlock(desde); bloque.isValid(); bloque = bloque.next()) {
        const int inicio = bloque.position();
        const qsizetype i =
            bloque.text().indexOf(buscado, std::max(0, desde - inicio), Qt::CaseSensitive);
        if (i >= 0) {
            const int p = inicio + int(i);
            return (hasta < 0 || p + buscado.size() <= hasta) ? p : -1;
        }
        if (hasta >= 0 && bloque.position() + bloque.length() >= hasta) return -1;
    }
    return -1;
}

int BuscarSiguiente(const QPlainTextEdit& editor, const QString& buscado) {
    const QTextCursor cursor = editor.textCursor();
    const int desde = cursor.hasSelection() ? cursor.selectionEnd() : 0;
    return BuscarEnDocumento(*editor.document(), buscado, desde);
}

void ReemplazarTodo(QPlainTextEdit& editor, const QString& buscado, const QString& reemplazo,
                    int& contador) {
    QTextCursor cursor = editor.textCursor();
    // One edit block: one undo step, and the layout is redone once at the end.
    cursor.beginEditBlock();
    int desde = 0;
    int limite = -1; // where the first replacement began; the second pass stops there
    if (contador++ != 0) {
        limite = cursor.selectionStart();
        cursor.insertText(reemplazo);
        desde = cursor.position();
    } else {
        desde = cursor.hasSelection() ? cursor.selectionEnd() : 0;
    }
    bool segundaPasada = false;
    for (;;) {
        const int p =
            BuscarEnDocumento(*editor.document(), buscado, desde, segundaPasada ? limite : -1);
        if (p < 0) {
            if (segundaPasada || limite <= 0) break;
            segundaPasada = true;
            desde = 0;
            continue;
        }
        if (limite < 0) limite = p;
        cursor.setPosition(p);
        cursor.setPosition(p + int(buscado.size()), QTextCursor::KeepAnchor);
        ++contador;
        cursor.insertText(reemplazo);
        if (segundaPasada) limite += int(reemplazo.size() - buscado.size());
        desde = cursor.position();
    }
    cursor.endEditBlock();
    editor.setTextCursor(cursor);
}

} // namespace vireo

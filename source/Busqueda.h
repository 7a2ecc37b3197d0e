#pragma once
// The editor's search: forward, case-sensitive, anywhere inside a word, never wrapping.
// Positions are the document's: a line break counts as one character.

#include <QString>

class QTextDocument;
class QPlainTextEdit;

namespace vireo {

// Where the first match of buscado begins at or after desde, the whole match lying before hasta
// (-1: the end of the text); -1 when there is none or buscado is empty.
int BuscarEnDocumento(const QTextDocument& documento, const QString& buscado, int desde,
                      int hasta = -1);

// One search from just after the editor's selection, or from the top when nothing is selected.
int BuscarSiguiente(const QPlainTextEdit& editor, const QString& buscado);

// Replace-all, counting its steps in contador as the replace dialog does. Each search goes on from
// the end of the last replacement, so a replacement holding the search text is not found again;
// the text before the first replacement is searched once at the end. Costs one pass over the text.
void ReemplazarTodo(QPlainTextEdit& editor, const QString& buscado, const QString& reemplazo,
                    int& contador);

} // namespace vireo

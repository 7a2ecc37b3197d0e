#pragma once
// Highlighting of PIC assembly as gpasm reads it: 14-bit mnemonics and gpasm's directives in any
// case, labels, the registers and bit names of the processor file the source includes (in their
// own case, as gpasm matches them), numbers in every radix, strings and comments.
//
// The processor's names come from the include lines of the document. Each such line carries
// the file's symbols in its block data; the names in force are the union over the include lines
// present. Each coloured block keeps the revision of its text and the generation of the names
// it was coloured with; a block whose text or names changed since is pending.
//
// Alone, the highlighter colours every changed block at once and, when the names change, the
// pending blocks once control returns to the event loop. An editor that says which blocks it
// shows (setVisibles) has only those coloured as the text changes, and colours the pending
// blocks it is about to paint (ResaltarPendientes): loading or replacing across a long text
// then costs no more colouring than a screenful.

#include "source/SimbolosProcesador.h"

#include <QHash>
#include <QList>
#include <QPalette>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <functional>

namespace vireo {

class ResaltadorAsm : public QSyntaxHighlighter {
    Q_OBJECT
public:
    enum class Clase {
        Ninguna,
        Nemonico,
        Directiva,
        Etiqueta,
        Registro,
        Bit,
        Numero,
        Cadena,
        Comentario,
    };
    struct Tramo {
        int inicio = 0;
        int largo = 0;
        Clase clase = Clase::Ninguna;
    };

    // A default-constructed palette is the application's.
    explicit ResaltadorAsm(QTextDocument* documento, const QPalette& paleta = QPalette());
    ~ResaltadorAsm() override;

    // Colours for the palette's lightness; the whole document is coloured again.
    void usarPaleta(const QPalette& paleta);
    // Where processor files are looked for (gputils' header directories by default).
    void setDirectoriosCabeceras(const QStringList& directorios);
    QStringList directoriosCabeceras() const { return directorios_; }

    // Which blocks an editor shows; see above.
    void setVisibles(std::function<bool(const QTextBlock&)> visibles);
    // Colours the pending blocks from primero to ultimo, both included.
    void ResaltarPendientes(const QTextBlock& primero, const QTextBlock& ultimo);
    bool pendiente(const QTextBlock& bloque) const;

    QTextCharFormat formato(Clase clase) const;
    // The coloured spans of one line; include receives the file an include directive names.
    QList<Tramo> Analizar(const QString& linea, QString* include = nullptr) const;

    // The processor names in force.
    const QSet<QString>& registros() const { return registros_; }
    const QSet<QString>& bits() const { return bits_; }

    // Called by a block's data when its include line goes away.
    void QuitarInclude(const PtrSimbolos& simbolos);

signals:
    // The processor names in force changed: the blocks shown are pending.
    void simbolosCambiados();

protected:
    void highlightBlock(const QString& texto) override;

private:
    void PonerInclude(const PtrSimbolos& simbolos);
    void RehacerUnion();
    void RecolorearAntiguos();

    QStringList directorios_;
    QHash<const SimbolosProcesador*, std::pair<PtrSimbolos, int>> includes_; // with line counts
    QSet<QString> registros_;
    QSet<QString> bits_;
    int generacion_ = 0; // of the union; kept in each coloured block's state
    bool recoloreoPendiente_ = false;
    std::function<bool(const QTextBlock&)> visibles_;
    bool forzar_ = false; // colouring pending blocks an editor is about to paint
    QTextCharFormat formatos_[9];
};

} // namespace vireo

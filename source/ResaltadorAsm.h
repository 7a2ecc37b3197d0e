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
// The formats go on the blocks' layouts, as QSyntaxHighlighter puts them, but blocks are only
// read, never given a layout, unless they are coloured: QSyntaxHighlighter visits every block of
// a change through its layout, which for a 1 MB text costs more than the colouring.
//
// Alone, the highlighter colours every changed block at once and, when the names change, the
// pending blocks once control returns to the event loop. An editor that says which blocks it
// shows (setVisibles) has only those coloured as the text changes, and colours the pending
// blocks it is about to paint (ResaltarPendientes): loading or replacing across a long text
// then costs no more colouring than a screenful.

#include "source/SimbolosProcesador.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QTextBlock>
#include <QTextCharFormat>

#include <functional>

namespace vireo {

class ResaltadorAsm : public QObject {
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
    // Takes its formats off the document.
    ~ResaltadorAsm() override;

    QTextDocument* document() const { return documento_; }
    // Leaves the former document uncoloured and colours this one.
    void setDocument(QTextDocument* documento);
    // Colours every block again (the pending ones, with an editor that says what it shows).
    void rehighlight();
    void rehighlightBlock(const QTextBlock& bloque);
    // Blocks coloured so far; for measuring what a change costs.
    int bloquesColoreados() const { return coloreados_; }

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

private:
    void Cambio(int desde, int quitados, int puestos);
    // Reads the block's include and, when it is shown or forzar, colours it.
    void Procesar(QTextBlock bloque, bool forzar);
    void Aplicar(QTextBlock& bloque, const QList<Tramo>& tramos);
    void Descolorear(QTextBlock& bloque);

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
    QPointer<QTextDocument> documento_;
    int coloreados_ = 0;
    QTextCharFormat formatos_[9];
};

} // namespace vireo

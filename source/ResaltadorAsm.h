#pragma once
// Highlighting of PIC assembly as gpasm reads it: 14-bit mnemonics and gpasm's directives in any
// case, labels, the registers and bit names of the processor file the source includes (in their
// own case, as gpasm matches them), numbers in every radix, strings and comments.
//
// The processor's names come from the include lines of the document. Each such line carries
// the file's symbols in its block data; the names in force are the union over the include lines
// present. When that union changes, blocks coloured with the former one (told by the
// generation kept in each block's state) are coloured again once control returns to the event
// loop, so that a key typed never recolours more than its own line.

#include "source/SimbolosProcesador.h"

#include <QHash>
#include <QList>
#include <QPalette>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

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

    QTextCharFormat formato(Clase clase) const;
    // The coloured spans of one line; include receives the file an include directive names.
    QList<Tramo> Analizar(const QString& linea, QString* include = nullptr) const;

    // The processor names in force.
    const QSet<QString>& registros() const { return registros_; }
    const QSet<QString>& bits() const { return bits_; }

    // Called by a block's data when its include line goes away.
    void QuitarInclude(const PtrSimbolos& simbolos);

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
    QTextCharFormat formatos_[9];
};

} // namespace vireo

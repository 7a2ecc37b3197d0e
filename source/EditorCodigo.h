#pragma once
// The source editor: a plain-text edit with the line numbers in a gutter on its left, the
// caret's line highlighted, the caret's line and column told as it moves, and optional PIC
// assembly highlighting of its document.
//
// Built on QPlainTextEdit, whose layout is made for long texts (it lays out only what is shown
// and places blocks by line), rather than QTextEdit. Character formats (the font boxes'
// per-selection name and size), undo, the text cursor and positions are those of the same
// QTextDocument, so handlers written against QTextEdit keep working with the changes listed
// where this class is put in place.

#include <QPlainTextEdit>
#include <QTextCursor>

class QTextBlock;

namespace vireo {

class ResaltadorAsm;

class EditorCodigo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EditorCodigo(QWidget* parent = nullptr);

    // PIC assembly highlighting of the document, on or off.
    void setResaltado(bool activo);
    ResaltadorAsm* resaltador() const { return resaltador_; }

    // The caret's line and column, both counted from 1; the column in characters.
    int lineaActual() const;
    int columnaActual() const;

    // Puts the caret on line linea (from 1), selects that line's text and shows it.
    void IrALinea(int linea);

    QWidget* margen() const { return margen_; }
    int anchoMargen() const;
    int anchoMarca() const;
    // The line numbers the gutter shows now, each with the top of its line in the gutter.
    QList<std::pair<int, int>> numerosVisibles() const;

    // Breakpoint marks, kept by text cursors so that they follow their lines through edits.
    void AlternarPuntoParada(int linea);
    void PonerPuntosParada(const QList<int>& lineas);
    // Drops the marks without a signal: the text is about to be replaced by another file's.
    void OlvidarPuntosParada();
    // Lines with a mark, from 1, in order and each once.
    QList<int> PuntosParada() const;
    // The line where execution stands (an arrow in the gutter and a highlight); 0 for none.
    void MostrarLineaEjecucion(int linea);
    int lineaEjecucion() const { return lineaEjecucion_; }

signals:
    void posicionCambiada(int linea, int columna);
    // A click in the gutter beside a line, or the marks changed by an edit that merged lines.
    void margenPulsado(int linea);
    void puntosParadaCambiados();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class MargenLineas;
    void PintarMargen(QPaintEvent* event);
    void PulsarMargen(int y);
    void AjustarMargen();
    void DesplazarMargen(const QRect& rect, int dy);
    void ResaltarLineaActual();
    void AvisarPosicion();
    bool Visible(const QTextBlock& bloque) const;

    QWidget* margen_ = nullptr;
    ResaltadorAsm* resaltador_ = nullptr;
    int ultimaLinea_ = -1;
    int ultimaColumna_ = -1;
    QList<QTextCursor> puntos_;
    QList<int> ultimasMarcas_;
    int lineaEjecucion_ = 0;
};

} // namespace vireo

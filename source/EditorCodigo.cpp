#include "source/EditorCodigo.h"

#include "source/ColoresCodigo.h"
#include "source/ResaltadorAsm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>

#include <algorithm>

namespace vireo {

class MargenLineas : public QWidget {
public:
    explicit MargenLineas(EditorCodigo* editor) : QWidget(editor), editor_(editor) {
        setObjectName(QStringLiteral("MargenLineas"));
    }
    QSize sizeHint() const override { return {editor_->anchoMargen(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { editor_->PintarMargen(event); }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            editor_->PulsarMargen(event->position().toPoint().y());
    }

private:
    EditorCodigo* editor_;
};

EditorCodigo::EditorCodigo(QWidget* parent) : QPlainTextEdit(parent) {
    margen_ = new MargenLineas(this);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &EditorCodigo::AjustarMargen);
    connect(this, &QPlainTextEdit::updateRequest, this, &EditorCodigo::DesplazarMargen);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        ResaltarLineaActual();
        AvisarPosicion();
    });
    // An edit that moves marked lines tells who keeps the marks' lines.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (puntos_.isEmpty()) return;
        const QList<int> lineas = PuntosParada();
        if (lineas == ultimasMarcas_) return;
        ultimasMarcas_ = lineas;
        emit puntosParadaCambiados();
    });
    AjustarMargen();
    ResaltarLineaActual();
}

void EditorCodigo::setResaltado(bool activo) {
    if (activo == (resaltador_ != nullptr)) return;
    if (activo) {
        resaltador_ = new ResaltadorAsm(nullptr, palette());
        resaltador_->setParent(this);
        resaltador_->setVisibles([this](const QTextBlock& b) { return Visible(b); });
        connect(resaltador_, &ResaltadorAsm::simbolosCambiados, viewport(),
                qOverload<>(&QWidget::update));
        resaltador_->setDocument(document());
    } else {
        delete resaltador_; // takes its formats off the document
        resaltador_ = nullptr;
    }
}

int EditorCodigo::lineaActual() const {
    return textCursor().blockNumber() + 1;
}

int EditorCodigo::columnaActual() const {
    return textCursor().positionInBlock() + 1;
}

void EditorCodigo::IrALinea(int linea) {
    const QTextBlock bloque = document()->findBlockByNumber(qBound(1, linea, blockCount()) - 1);
    QTextCursor cursor(bloque);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    centerCursor();
}

int EditorCodigo::anchoMarca() const {
    return fontMetrics().height() + 2;
}

int EditorCodigo::anchoMargen() const {
    int digitos = 1;
    for (int n = qMax(1, blockCount()); n >= 10; n /= 10)
        ++digitos;
    // Room for at least three digits, so that the text does not jump at line 10 and 100.
    digitos = qMax(digitos, 3);
    // and, on the left, for a breakpoint's mark and the arrow of the line being run
    return 6 + anchoMarca() + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digitos;
}

QList<std::pair<int, int>> EditorCodigo::numerosVisibles() const {
    QList<std::pair<int, int>> numeros;
    QTextBlock bloque = firstVisibleBlock();
    int arriba = qRound(blockBoundingGeometry(bloque).translated(contentOffset()).top());
    const int alto = viewport()->height();
    while (bloque.isValid() && arriba <= alto) {
        const int abajo = arriba + qRound(blockBoundingRect(bloque).height());
        if (bloque.isVisible() && abajo >= 0) numeros.append({bloque.blockNumber() + 1, arriba});
        bloque = bloque.next();
        arriba = abajo;
    }
    return numeros;
}

void EditorCodigo::PintarMargen(QPaintEvent* event) {
    const ColoresCodigo colores = ColoresPara(palette());
    QPainter p(margen_);
    p.fillRect(event->rect(), colores.margen);
    p.setFont(font());
    const int actual = lineaActual();
    const int alto = fontMetrics().height();
    for (const auto& [numero, arriba] : numerosVisibles()) {
        if (arriba > event->rect().bottom()) break;
        p.setPen(numero == actual ? colores.numeroLineaActual : colores.numeroLinea);
        p.drawText(0, arriba, margen_->width() - 3, alto, Qt::AlignRight, QString::number(numero));
    }
    const QList<int> puntos = PuntosParada();
    const int lado = alto - 4;
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& [numero, arriba] : numerosVisibles()) {
        if (puntos.contains(numero)) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xC0, 0x10, 0x10));
            p.drawEllipse(QRect(2, arriba + 2, lado, lado));
        }
        if (numero == lineaEjecucion_) {
            QPainterPath flecha;
            flecha.moveTo(2, arriba + 3);
            flecha.lineTo(2 + lado, arriba + alto / 2.0);
            flecha.lineTo(2, arriba + alto - 3);
            flecha.closeSubpath();
            p.setPen(QColor(0x60, 0x50, 0x00));
            p.setBrush(QColor(0xF0, 0xD0, 0x20));
            p.drawPath(flecha);
        }
    }
}

void EditorCodigo::PulsarMargen(int y) {
    const int alto = fontMetrics().height();
    for (const auto& [numero, arriba] : numerosVisibles()) {
        const int abajo = arriba + qMax(alto, 1);
        if (y >= arriba && y < abajo) {
            emit margenPulsado(numero);
            return;
        }
    }
}

void EditorCodigo::AlternarPuntoParada(int linea) {
    if (linea < 1 || linea > blockCount()) return;
    bool quitado = false;
    for (qsizetype i = puntos_.size() - 1; i >= 0; --i) {
        if (puntos_[i].blockNumber() + 1 == linea) {
            puntos_.removeAt(i);
            quitado = true;
        }
    }
    if (!quitado) puntos_.append(QTextCursor(document()->findBlockByNumber(linea - 1)));
    margen_->update();
    ultimasMarcas_ = PuntosParada();
    emit puntosParadaCambiados();
}

void EditorCodigo::PonerPuntosParada(const QList<int>& lineas) {
    puntos_.clear();
    for (int linea : lineas)
        if (linea >= 1 && linea <= blockCount())
            puntos_.append(QTextCursor(document()->findBlockByNumber(linea - 1)));
    margen_->update();
    ultimasMarcas_ = PuntosParada();
    emit puntosParadaCambiados();
}

void EditorCodigo::OlvidarPuntosParada() {
    puntos_.clear();
    ultimasMarcas_.clear();
    margen_->update();
}

QList<int> EditorCodigo::PuntosParada() const {
    QList<int> lineas;
    for (const QTextCursor& c : puntos_)
        if (!c.isNull()) lineas.append(c.blockNumber() + 1);
    std::sort(lineas.begin(), lineas.end());
    lineas.erase(std::unique(lineas.begin(), lineas.end()), lineas.end());
    return lineas;
}

void EditorCodigo::MostrarLineaEjecucion(int linea) {
    lineaEjecucion_ = linea;
    if (linea > 0) {
        const QTextBlock bloque = document()->findBlockByNumber(linea - 1);
        if (bloque.isValid()) {
            QTextCursor cursor(bloque);
            setTextCursor(cursor);
            ensureCursorVisible();
        }
    }
    ResaltarLineaActual();
    margen_->update();
}

void EditorCodigo::AjustarMargen() {
    const int ancho = anchoMargen();
    if (viewportMargins().left() != ancho) setViewportMargins(ancho, 0, 0, 0);
    const QRect r = contentsRect();
    margen_->setGeometry(r.left(), r.top(), ancho, r.height());
}

void EditorCodigo::DesplazarMargen(const QRect& rect, int dy) {
    if (dy != 0)
        margen_->scroll(0, dy);
    else
        margen_->update(0, rect.y(), margen_->width(), rect.height());
}

// The blocks from the first shown down a viewport's height of lines of the editor's font;
// larger fonts make it more than needed, and the paint colours whatever else shows.
bool EditorCodigo::Visible(const QTextBlock& bloque) const {
    const int primero = firstVisibleBlock().blockNumber();
    const int lineas = viewport()->height() / qMax(1, fontMetrics().lineSpacing()) + 2;
    const int n = bloque.blockNumber();
    return n >= primero && n <= primero + lineas;
}

void EditorCodigo::paintEvent(QPaintEvent* event) {
    if (resaltador_) {
        const auto numeros = numerosVisibles();
        if (!numeros.isEmpty())
            resaltador_->ResaltarPendientes(
                document()->findBlockByNumber(numeros.first().first - 1),
                document()->findBlockByNumber(numeros.last().first - 1));
    }
    QPlainTextEdit::paintEvent(event);
}

void EditorCodigo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    AjustarMargen();
}

void EditorCodigo::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        if (resaltador_) resaltador_->usarPaleta(palette());
        ResaltarLineaActual();
        margen_->update();
    } else if (event->type() == QEvent::FontChange) {
        AjustarMargen();
    }
}

void EditorCodigo::ResaltarLineaActual() {
    QTextEdit::ExtraSelection linea;
    linea.format.setBackground(ColoresPara(palette()).lineaActual);
    linea.format.setProperty(QTextFormat::FullWidthSelection, true);
    linea.cursor = textCursor();
    linea.cursor.clearSelection();
    QList<QTextEdit::ExtraSelection> selecciones{linea};
    if (lineaEjecucion_ > 0) {
        const QTextBlock bloque = document()->findBlockByNumber(lineaEjecucion_ - 1);
        if (bloque.isValid()) {
            QTextEdit::ExtraSelection ejecucion;
            ejecucion.format.setBackground(QColor(0xFF, 0xF0, 0x80));
            ejecucion.format.setProperty(QTextFormat::FullWidthSelection, true);
            ejecucion.cursor = QTextCursor(bloque);
            selecciones.append(ejecucion);
        }
    }
    setExtraSelections(selecciones);
}

void EditorCodigo::AvisarPosicion() {
    const int linea = lineaActual();
    const int columna = columnaActual();
    if (linea != ultimaLinea_) margen_->update();
    if (linea == ultimaLinea_ && columna == ultimaColumna_) return;
    ultimaLinea_ = linea;
    ultimaColumna_ = columna;
    emit posicionCambiada(linea, columna);
}

} // namespace vireo

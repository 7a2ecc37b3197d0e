#include "terminal/VistaTerminal.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace vireo {

VistaTerminal::VistaTerminal(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // One block more: the last is the line still being written.
    setMaximumBlockCount(kLineasMaximas + 1);
    QFont fuente(QStringLiteral("Monospace"));
    fuente.setStyleHint(QFont::TypeWriter);
    setFont(fuente);
    refresco_.setInterval(kRefrescoMs);
    refresco_.setSingleShot(true);
    connect(&refresco_, &QTimer::timeout, this, &VistaTerminal::Volcar);
}

void VistaTerminal::Agregar(const QString& texto) {
    if (texto.isEmpty()) return;
    pendiente_ += texto;
    lineasPendientes_ += int(texto.count(u'\n'));
    // Paused for long, only the newest lines can ever be shown: the rest goes now.
    if (lineasPendientes_ > kLineasMaximas) {
        qsizetype corte = 0;
        for (int sobran = lineasPendientes_ - kLineasMaximas; sobran > 0; --sobran)
            corte = pendiente_.indexOf(u'\n', corte) + 1;
        pendiente_.remove(0, corte);
        lineasPendientes_ = kLineasMaximas;
    }
    if (!pausada_ && !refresco_.isActive()) refresco_.start();
}

void VistaTerminal::Volcar() {
    refresco_.stop();
    if (pausada_ || pendiente_.isEmpty()) return;
    QScrollBar* barra = verticalScrollBar();
    const bool alFinal = barra->value() == barra->maximum();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(pendiente_);
    pendiente_.clear();
    lineasPendientes_ = 0;
    // Following the output unless the user went up to read something.
    if (alFinal) barra->setValue(barra->maximum());
}

void VistaTerminal::Pausar(bool pausa) {
    pausada_ = pausa;
    if (!pausa) Volcar();
}

void VistaTerminal::Limpiar() {
    pendiente_.clear();
    lineasPendientes_ = 0;
    clear();
}

int VistaTerminal::lineas() const {
    // An empty last block is the start of a line not yet written: it holds nothing.
    const QTextBlock ultimo = document()->lastBlock();
    const int enPantalla = document()->blockCount() - (ultimo.length() <= 1 ? 1 : 0);
    return enPantalla + lineasPendientes_;
}

} // namespace vireo

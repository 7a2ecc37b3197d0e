#include "operations/TForm5.h"

#include "base/Mensajes.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vireo {

TForm5::TForm5(QWidget& principal) : principal_(principal) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("LEER MEMORIA"));

    Panel1 = new QLabel(mensajes::kLeyendo);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    // The bar sits inside the panel, so the panel must make room for it.
    Panel1->setMinimumSize(284 + 16, 72);

    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedSize(284, 16);
    ProgressBar1->setRange(0, 511);
    ProgressBar1->setTextVisible(false);

    auto* capa = new QVBoxLayout(Panel1);
    capa->setContentsMargins(2, 2, 2, 2);
    capa->addStretch();
    capa->addWidget(ProgressBar1, 0, Qt::AlignHCenter);
    auto* ventana = new QVBoxLayout(this);
    ventana->setContentsMargins(0, 0, 0, 0);
    ventana->addWidget(Panel1);
    adjustSize();
}

void TForm5::Preparar(const QString& titulo, const QString& texto, int maximo) {
    setWindowTitle(titulo);
    Panel1->setText(texto);
    ProgressBar1->setMaximum(maximo);
    ProgressBar1->setValue(0);
}

Progreso TForm5::ProgresoBarra() {
    QProgressBar* barra = ProgressBar1;
    return Progreso{[barra] { barra->setValue(barra->value() + 1); },
                    [barra](int posicion) { barra->setValue(posicion); }};
}

void TForm5::FormShow() {
    principal_.setEnabled(false);
}

void TForm5::FormClose() {
    principal_.setEnabled(true);
    // The keys go back to the main window (its shortcuts, the grid being edited), which
    // the window system does not do for a window it has no relation to.
    principal_.activateWindow();
}

void TForm5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
    FormShow();
}

void TForm5::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous()) FormClose();
}

} // namespace vireo

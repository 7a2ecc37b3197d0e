#include "operations/TForm2.h"

#include "app/Contexto.h"
#include "base/Hex.h"
#include "base/Mensajes.h"
#include "memory/AreaUsuario.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vireo {

namespace {

// The field read as a hexadecimal number: leading blanks skipped, up to the first character
// that is not a digit. -1 when there is no digit at all.
int LeerDireccion(const QString& texto) {
    qsizetype i = 0;
    while (i < texto.size() && (texto[i] == QLatin1Char('_') || texto[i] == QLatin1Char(' ')))
        ++i;
    int valor = -1;
    for (; i < texto.size() && ValorDigitoHex(texto[i]) >= 0; ++i)
        valor = (valor < 0 ? 0 : valor * 16) + ValorDigitoHex(texto[i]);
    return valor;
}

bool EsTeclaEscrita(const QKeyEvent& tecla) {
    if (tecla.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString texto = tecla.text();
    return !texto.isEmpty() && texto[0].isPrint();
}

} // namespace

TForm2::TForm2(Contexto& contexto, QWidget& principal) : ctx(contexto), principal_(principal) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Ejecución Desde"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    Label1 = new QLabel(QStringLiteral("Dirección"));
    Label1->setObjectName(QStringLiteral("Label1"));
    MEditDireccion = new QLineEdit;
    MEditDireccion->setObjectName(QStringLiteral("MEditDireccion"));
    // Four optional hexadecimal positions in upper case; what else is typed becomes a blank.
    MEditDireccion->setInputMask(QStringLiteral(">hhhh;_"));
    MEditDireccion->setContextMenuPolicy(Qt::NoContextMenu);
    Label1->setBuddy(MEditDireccion);
    OK = new QPushButton(QStringLiteral("Ejecutar"));
    OK->setObjectName(QStringLiteral("OK"));
    Cancel1 = new QPushButton(QStringLiteral("Cancelar"));
    Cancel1->setObjectName(QStringLiteral("Cancel1"));
    connect(OK, &QPushButton::clicked, this, &TForm2::OKClick);
    connect(Cancel1, &QPushButton::clicked, this, &TForm2::Cancel1Click);

    auto* panel = new QFrame;
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* rejilla = new QGridLayout(panel);
    rejilla->addWidget(Label1, 0, 0);
    rejilla->addWidget(MEditDireccion, 0, 1);
    rejilla->addWidget(OK, 1, 0);
    rejilla->addWidget(Cancel1, 1, 1);
    auto* ventana = new QVBoxLayout(this);
    ventana->setContentsMargins(0, 0, 0, 0);
    ventana->addWidget(panel);
    setFixedSize(sizeHint().expandedTo(QSize(285, 85)));

    // The form sees every key before the focused control does.
    for (QWidget* control : {static_cast<QWidget*>(MEditDireccion), static_cast<QWidget*>(OK),
                             static_cast<QWidget*>(Cancel1)})
        control->installEventFilter(this);
}

void TForm2::FormShow() {
    principal_.setEnabled(false);
    MEditDireccion->setFocus();
    MEditDireccion->selectAll();
}

void TForm2::FormClose() {
    principal_.setEnabled(true);
    // The keys go back to the main window (its shortcuts, the grid being edited), which
    // the window system does not do for a window it has no relation to.
    principal_.activateWindow();
}

bool TForm2::FormKeyPress(const QKeyEvent& tecla) {
    if (tecla.key() != Qt::Key_Escape) return false;
    close();
    return true;
}

bool TForm2::EditDireccionKeyPress(const QKeyEvent& tecla) {
    if (tecla.key() == Qt::Key_Return || tecla.key() == Qt::Key_Enter) {
        OKClick();
        return true;
    }
    if (!EsTeclaEscrita(tecla) || ValorDigitoHex(tecla.text()[0]) >= 0)
        return false; // digits, editing and moving keys: the field's own handling
    // Blank the position (or the selection) and move on, as the digit would have.
    if (!MEditDireccion->hasSelectedText() &&
        MEditDireccion->cursorPosition() >= MEditDireccion->maxLength())
        return true;
    MEditDireccion->del();
    MEditDireccion->cursorForward(false, 1);
    return true;
}

void TForm2::OKClick() {
    const int direccion = LeerDireccion(MEditDireccion->displayText());
    if (!EnAreaUsuario(direccion)) {
        ctx.dialogos.Mensaje(mensajes::kRangoUsuario);
        return;
    }
    if (!ctx.protocolo.EjecutarDesde(direccion)) {
        ctx.dialogos.Error(mensajes::kComunicacionFallida);
        return;
    }
    close();
}

void TForm2::Cancel1Click() {
    close();
}

bool TForm2::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const auto& tecla = static_cast<const QKeyEvent&>(*evento);
        if (FormKeyPress(tecla)) return true;
        if (objeto == MEditDireccion && EditDireccionKeyPress(tecla)) return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    move(principal_.frameGeometry().center() - rect().center());
    FormShow();
}

void TForm2::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous()) FormClose();
}

} // namespace vireo

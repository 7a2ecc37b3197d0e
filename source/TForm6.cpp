#include "source/TForm6.h"

#include "source/ListaMensajes.h"

#include <QFileInfo>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace vireo {

TForm6::TForm6() {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Se han detectado errores..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(589, 353);

    Mensajes = new ListaMensajes;
    Mensajes->setObjectName(QStringLiteral("ListaMensajes"));
    connect(Mensajes, &ListaMensajes::mensajeActivado, this, &TForm6::MensajeActivado);

    // The file's text stays, editable and wrapped at the edge, for what the list cannot say;
    // it scrolls when it does not fit.
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* division = new QSplitter(Qt::Vertical, this);
    division->setObjectName(QStringLiteral("DivisionErrores"));
    division->setChildrenCollapsible(false);
    division->addWidget(Mensajes);
    division->addWidget(Memo1);
    division->setStretchFactor(0, 3);
    division->setStretchFactor(1, 1);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(6, 6, 6, 8);
    columna->addWidget(division, 1);
    columna->addWidget(Button1, 0, Qt::AlignHCenter);
}

void TForm6::MostrarErrores(const QString& texto, const QString& fuente) {
    fuente_ = fuente;
    destino_.reset();
    Memo1->setPlainText(texto);
    Mensajes->MostrarTexto(texto, fuente);
    // Enter on the first message takes the student to it at once.
    Mensajes->Lista->setFocus();
}

void TForm6::MensajeActivado(const QString& fichero, int linea) {
    // Only the source is in the editor: a message about an included file says so in the list
    // and goes nowhere.
    if (QFileInfo(fichero) != QFileInfo(fuente_)) return;
    destino_ = Destino{fichero, linea};
    accept();
}

void TForm6::Button1Click() {
    accept();
}

} // namespace vireo

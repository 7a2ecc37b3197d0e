#include "app/TManualUsuario.h"

#include <QFile>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vireo {

namespace {

QString textoManual() {
    QFile archivo(QStringLiteral(":/resources/manual.txt"));
    if (!archivo.open(QIODevice::ReadOnly)) return {};
    QString texto = QString::fromUtf8(archivo.readAll());
    // The file ends its last line; the text area would show that as one more empty line.
    if (texto.endsWith(QLatin1Char('\n'))) texto.chop(1);
    return texto;
}

} // namespace

TManualUsuario::TManualUsuario()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("ManualUsuario"));
    setWindowTitle(QStringLiteral("Manual de Usuario"));

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setPlainText(textoManual());
    RichEdit1->setFixedSize(569, 345);

    Button1 = new QPushButton(QStringLiteral("Aceptar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedSize(265, 25);
    connect(Button1, &QPushButton::clicked, this, &TManualUsuario::Button1Click);

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(7, 8, 8, 8);
    capa->setSpacing(14);
    capa->addWidget(RichEdit1, 0, Qt::AlignHCenter);
    capa->addWidget(Button1, 0, Qt::AlignHCenter);
    capa->addStretch();
    setFixedSize(584, 409);
}

void TManualUsuario::reject() {}

void TManualUsuario::Button1Click() {
    hide();
}

} // namespace vireo

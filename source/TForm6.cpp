#include "source/TForm6.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vireo {

TForm6::TForm6() {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Se han detectado errores..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(589, 353);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFixedSize(589, 305);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 8);
    columna->addWidget(Memo1);
    columna->addWidget(Button1, 0, Qt::AlignHCenter);
}

void TForm6::Button1Click() {
    accept();
}

} // namespace vireo

#include "app/TAboutBox.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vireo {

namespace {

QLabel* etiqueta(const char* nombre, const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QLatin1String(nombre));
    return l;
}

QFont negrita(const QFont& base, int pixeles) {
    QFont f = base;
    f.setBold(true);
    f.setPixelSize(pixeles);
    return f;
}

} // namespace

TAboutBox::TAboutBox()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setFixedSize(257, 153);

    Image1 = etiqueta("Image1", {}, Panel1);
    Image1->setPixmap(QPixmap(QStringLiteral(":/resources/chip.png")));
    Image1->setScaledContents(true);
    Image1->setFixedSize(65, 57);

    Image2 = etiqueta("Image2", {}, Panel1);
    Image2->setPixmap(QPixmap(QStringLiteral(":/resources/placa.png")));
    Image2->setFixedSize(50, 136);

    ProductName = etiqueta("ProductName", QStringLiteral("Vireo"), Panel1);
    ProductName->setFont(negrita(font(), 16));
    Version = etiqueta("Version", QStringLiteral(VIREO_VERSION), Panel1);
    Version->setFont(negrita(font(), 13));
    Copyright = etiqueta("Copyright", QStringLiteral("Para la placa PIC16F87x"), Panel1);
    Comments = etiqueta("Comments", QStringLiteral("Hecho por el equipo Vireo"), Panel1);
    Label2 = etiqueta("Label2", QStringLiteral(" Diciembre 2001"), Panel1);

    auto* rejilla = new QGridLayout(Panel1);
    rejilla->setContentsMargins(6, 6, 6, 6);
    rejilla->setHorizontalSpacing(8);
    rejilla->setVerticalSpacing(2);
    auto* titulo = new QVBoxLayout;
    titulo->addWidget(ProductName);
    titulo->addWidget(Version);
    titulo->addStretch();
    rejilla->addWidget(Image1, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    rejilla->addLayout(titulo, 0, 1);
    rejilla->addWidget(Copyright, 1, 0, 1, 2);
    rejilla->addWidget(Comments, 2, 0, 1, 2);
    rejilla->addWidget(Label2, 3, 0, 1, 2);
    rejilla->setRowStretch(4, 1);
    rejilla->addWidget(Image2, 0, 2, 5, 1, Qt::AlignRight | Qt::AlignVCenter);
    rejilla->setColumnStretch(1, 1);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(7, 7, 7, 7);
    capa->addWidget(Panel1, 0, Qt::AlignHCenter);
    capa->addStretch();
    capa->addWidget(OKButton, 0, Qt::AlignHCenter);
    setFixedSize(271, 202);
}

} // namespace vireo

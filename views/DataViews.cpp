// The "Mem EEPROM" and "Mem RAM" tabs: the EEPROM and RAM grids, the register panel with the
// W display, their blank fills, the dumps that fill them and the single-cell reads.
#include "app/TForm1.h"

#include "views/CeldaFijaDelegate.h"
#include "base/MapaRegistros.h"
#include "views/ProgramGridModel.h"
#include "views/Rejillas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vireo {

namespace {

using EsFija = CeldaFijaDelegate::EsFija;

// A grid with an item in every cell; the fixed cells hold their label and can be neither
// selected nor edited.
QTableWidget* CrearRejillaDatos(const QString& nombre, int filas, int columnas,
                                const EsFija& esFija, CeldaFijaDelegate::DibujarCelda dibujar,
                                const std::function<QString(int fila, int columna)>& etiqueta) {
    auto* rejilla = new QTableWidget(filas, columnas);
    rejilla->setObjectName(nombre);
    for (int f = 0; f < filas; ++f) {
        for (int c = 0; c < columnas; ++c) {
            auto* item = new QTableWidgetItem;
            if (esFija(f, c)) {
                item->setText(etiqueta(f, c));
                item->setFlags(Qt::ItemIsEnabled);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            }
            rejilla->setItem(f, c, item);
        }
    }
    rejilla->setItemDelegate(new CeldaFijaDelegate(esFija, std::move(dibujar), rejilla));
    return rejilla;
}

QPushButton* CrearBoton(const QString& nombre, const QString& texto) {
    auto* boton = new QPushButton(texto);
    boton->setObjectName(nombre);
    return boton;
}

bool EsColumnaEtiqueta(int, int columna) {
    return columna == 0;
}
bool EsFijaPanel(int fila, int columna) {
    return fila == 0 || columna < 2;
}

} // namespace

void TForm1::CrearPaginasDatos() {
    const auto etiquetaFila = [](int fila, int) { return TextoDireccion(fila * 8); };

    SGEprom = CrearRejillaDatos(
        QStringLiteral("SGEprom"), 32, 9, EsColumnaEtiqueta,
        [this](QPainter& canvas, const QRect& rect, int columna, int fila) {
            SGEpromDrawCell(canvas, rect, columna, fila);
        },
        etiquetaFila);
    PrepararRejilla(*SGEprom, FuenteSansSerif(16), 45, 24);
    SGEprom->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGEprom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AnchoParaColumnas(*SGEprom);

    SGRam = CrearRejillaDatos(
        QStringLiteral("SGRam"), 64, 9, EsColumnaEtiqueta,
        [this](QPainter& canvas, const QRect& rect, int columna, int fila) {
            SGRamDrawCell(canvas, rect, columna, fila);
        },
        etiquetaFila);
    PrepararRejilla(*SGRam, FuenteSansSerif(13), 35, 24);
    AnchoParaColumnas(*SGRam);

    SGSFR = CrearRejillaDatos(
        QStringLiteral("SGSFR"), kFilasPanel, 3, EsFijaPanel,
        [this](QPainter& canvas, const QRect& rect, int columna, int fila) {
            SGSFRDrawCell(canvas, rect, columna, fila);
        },
        [](int fila, int columna) {
            if (columna == 0) return TextoDireccionFila(fila);
            if (columna == 1) return QString::fromLatin1(NombreDeFila(fila));
            return TextoCabecera(columna);
        });
    PrepararRejilla(*SGSFR, FuenteCourier(13), 64, 20);
    SGSFR->setColumnWidth(1, 120);
    SGSFR->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGSFR->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AnchoParaColumnas(*SGSFR);

    // The pop-up is looked up when asked for, as the menu belongs to the frame.
    for (QTableWidget* rejilla : {SGEprom, SGRam, SGSFR}) {
        rejilla->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(rejilla, &QWidget::customContextMenuRequested, this,
                [this, rejilla](const QPoint& p) {
                    MenuLeerByte->popup(rejilla->viewport()->mapToGlobal(p));
                });
    }
    // The first value cell is current, as a string grid starts beside its fixed cells.
    SGEprom->setCurrentCell(0, 1);
    SGRam->setCurrentCell(0, 1);
    SGSFR->setCurrentCell(1, 2);

    LEprom = CrearBoton(QStringLiteral("LEprom"), QStringLiteral("LEER EEPROM"));
    connect(LEprom, &QPushButton::clicked, this, &TForm1::LEpromClick);
    EsEprom = CrearBoton(QStringLiteral("EsEprom"), QStringLiteral("ESCR EEPROM"));
    connect(EsEprom, &QPushButton::clicked, this, &TForm1::EsEpromClick);
    EsEprom->hide();
    auto* botonesEeprom = new QVBoxLayout;
    botonesEeprom->addWidget(LEprom);
    botonesEeprom->addWidget(EsEprom);
    botonesEeprom->addStretch();
    auto* paginaEeprom = new QHBoxLayout(TabSheet3);
    paginaEeprom->addWidget(SGEprom);
    paginaEeprom->addLayout(botonesEeprom);
    paginaEeprom->addStretch();

    LRam = CrearBoton(QStringLiteral("LRam"), QStringLiteral("LEER RAM"));
    connect(LRam, &QPushButton::clicked, this, &TForm1::LRamClick);
    ERam = CrearBoton(QStringLiteral("ERam"), QStringLiteral("ESCR RAM"));
    connect(ERam, &QPushButton::clicked, this, &TForm1::ERamClick);
    ERam->hide();

    Label4 = new QLabel(QStringLiteral("W"));
    Label4->setObjectName(QStringLiteral("Label4"));
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setMaxLength(2);
    Edit1->setFixedWidth(Edit1->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")));
    Label4->setBuddy(Edit1);

    PanelSFR = new QWidget;
    PanelSFR->setObjectName(QStringLiteral("PanelSFR"));
    auto* lineaW = new QHBoxLayout;
    lineaW->addWidget(Label4);
    lineaW->addWidget(Edit1);
    lineaW->addStretch();
    auto* panel = new QVBoxLayout(PanelSFR);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addLayout(lineaW);
    panel->addWidget(SGSFR, 1);

    auto* botonesRam = new QHBoxLayout;
    botonesRam->addWidget(LRam);
    botonesRam->addWidget(ERam);
    botonesRam->addStretch();
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(SGRam, 1);
    izquierda->addLayout(botonesRam);
    auto* paginaRam = new QHBoxLayout(TabSheet4);
    paginaRam->addLayout(izquierda);
    paginaRam->addStretch();
    paginaRam->addWidget(PanelSFR, 0, Qt::AlignRight);
}

void TForm1::InicializarRejillasDatos(int codigo) {
    switch (codigo) {
    case 32:
        for (int f = 0; f < SGEprom->rowCount(); ++f)
            for (int c = 1; c < SGEprom->columnCount(); ++c)
                SGEprom->item(f, c)->setText(QStringLiteral("FF"));
        break;
    case 64:
        for (int f = 0; f < SGRam->rowCount(); ++f)
            for (int c = 1; c < SGRam->columnCount(); ++c)
                SGRam->item(f, c)->setText(QStringLiteral("00"));
        break;
    case 80:
        // The header row's value cell too, although its header text is drawn over it.
        for (int f = 0; f < SGSFR->rowCount(); ++f)
            SGSFR->item(f, 2)->setText(QStringLiteral("00"));
        break;
    default:
        break;
    }
}

void TForm1::SGEpromDrawCell(QPainter& canvas, const QRect& rect, int columna, int fila) {
    if (columna == 0) canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop, TextoDireccion(fila * 8));
}

void TForm1::SGRamDrawCell(QPainter& canvas, const QRect& rect, int columna, int fila) {
    if (columna == 0) canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop, TextoDireccion(fila * 8));
}

void TForm1::SGSFRDrawCell(QPainter& canvas, const QRect& rect, int columna, int fila) {
    QString texto;
    if (columna == 0)
        texto = TextoDireccionFila(fila);
    else if (columna == 1)
        texto = QString::fromLatin1(NombreDeFila(fila));
    else if (fila == 0)
        texto = TextoCabecera(2);
    canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop, texto);
}

void TForm1::MostrarCeldaRam(int direccion, const QString& texto) {
    SGRam->item(direccion / 8, direccion % 8 + 1)->setText(texto);
    const int fila = FilaDeDireccion(direccion);
    if (fila > 0) SGSFR->item(fila, 2)->setText(texto);
}

void TForm1::LeerRamPlaca() {
    // A failed dump still refreshes the views: they show what the image holds.
    if (!ctx.protocolo.VolcarRam())
        ctx.dialogos.Caja(QStringLiteral("Fallo en Placa,no es posible realizar el Volcado"),
                          QStringLiteral("ERROR"));
    const auto& ram = ctx.memoria.ImagenRam;
    Edit1->setText(TextoByte(ram[0]));
    for (int direccion = 0; direccion < 512; ++direccion)
        MostrarCeldaRam(direccion, TextoByte(ram[std::size_t(direccion) + 1]));
}

void TForm1::LeerEepromPlaca() {
    if (!ctx.protocolo.VolcarEeprom()) {
        ctx.dialogos.Caja(QStringLiteral("Fallo en Placa,no es posible realizar el Volcado"),
                          QStringLiteral("ERROR"));
        return;
    }
    const auto& eeprom = ctx.memoria.ImagenEeprom;
    for (int direccion = 0; direccion < 256; ++direccion)
        SGEprom->item(direccion / 8, direccion % 8 + 1)
            ->setText(TextoByte(eeprom[std::size_t(direccion)]));
}

void TForm1::LeerCelda(int fila, int columna, MemoriaCelda memoria) {
    QTableWidget* rejilla = memoria == MemoriaCelda::Ram ? SGRam : SGEprom;
    // No value cell is current (the grid has none selected yet): nothing to read.
    if (fila < 0 || fila >= rejilla->rowCount() || columna < 1 || columna > 8) return;
    const int direccion = fila * 8 + columna - 1;
    std::uint8_t valor = 0;
    if (memoria == MemoriaCelda::Ram) {
        if (!ctx.protocolo.LeerCeldaRam(direccion, valor)) {
            ctx.dialogos.Mensaje(QStringLiteral("Error de Sincronización con la placa"));
            return;
        }
        MostrarCeldaRam(direccion, TextoByte(valor));
        return;
    }
    if (!ctx.protocolo.LeerCeldaEeprom(std::uint8_t(direccion), valor)) {
        ctx.dialogos.Mensaje(QStringLiteral("Error de Sincronización con la placa"));
        return;
    }
    SGEprom->item(fila, columna)->setText(TextoByte(valor));
}

} // namespace vireo

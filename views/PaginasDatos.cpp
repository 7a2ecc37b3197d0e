// The "Mem EEPROM" and "Mem RAM" tabs: the EEPROM and RAM grids, the register panel with the
// W display, their blank fills, the dumps that fill them and the single-cell reads.
#include "views/PaginasDatos.h"

#include "base/MapaRegistros.h"
#include "base/Mensajes.h"
#include "frame/Contexto.h"
#include "frame/Marco.h"
#include "views/DelegadoCeldaFija.h"
#include "views/ModeloPrograma.h"
#include "views/Rejillas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vireo {

namespace {

using EsFija = DelegadoCeldaFija::EsFija;

// A grid with an item in every cell. The fixed cells hold their label and are neither enabled
// nor selectable, so neither a key nor a click can make one the current cell.
QTableWidget* CrearRejillaDatos(const QString& nombre, int filas, int columnas,
                                const EsFija& esFija, DelegadoCeldaFija::DibujarCelda dibujar,
                                const std::function<QString(int fila, int columna)>& etiqueta) {
    // Every cell gets an item, so item(f, c) inside the grid is never null. The fill loops of both
    // pages call setText on it without a check.
    auto* rejilla = new QTableWidget(filas, columnas);
    rejilla->setObjectName(nombre);
    for (int f = 0; f < filas; ++f) {
        for (int c = 0; c < columnas; ++c) {
            auto* item = new QTableWidgetItem;
            if (esFija(f, c)) {
                item->setText(etiqueta(f, c));
                item->setFlags(Qt::NoItemFlags);
            } else {
                // Value cells carry ItemIsEditable; EsEpromClick later reads their text back.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            }
            rejilla->setItem(f, c, item);
        }
    }
    // The delegate receives the same esFija test that chose the flags, so painting and flags agree
    // on which cells are fixed.
    rejilla->setItemDelegate(new DelegadoCeldaFija(esFija, std::move(dibujar), rejilla));
    // CustomContextMenu makes the grid emit customContextMenuRequested, which each page connects
    // to the frame's cell menu.
    rejilla->setContextMenuPolicy(Qt::CustomContextMenu);
    return rejilla;
}

QPushButton* CrearBoton(const QString& nombre, const QString& texto) {
    auto* boton = new QPushButton(texto);
    boton->setObjectName(nombre);
    return boton;
}

// Used by the EEPROM and RAM grids: only column 0 is fixed, and columns 1 to 8 hold values.
bool EsColumnaEtiqueta(int, int columna) {
    return columna == 0;
}
bool EsFijaPanel(int fila, int columna) {
    // The panel's row 0 is its header, and columns 0 and 1 hold address and name. Only column 2,
    // from row 1 down, holds values.
    return fila == 0 || columna < 2;
}

QString EtiquetaFila(int fila, int) {
    // Rows are 8 bytes apart: row 3 is labelled TextoDireccion(24).
    return TextoDireccion(fila * 8);
}

bool EsCeldaValor(const QTableWidget& rejilla, int fila, int columna) {
    // Rejects the -1 row or column a grid reports with no current cell, and the label column. For
    // example, (2, 0) fails and (2, 1) passes.
    return fila >= 0 && fila < rejilla.rowCount() && columna >= 1 && columna <= 8;
}

} // namespace

// ---- Mem EEPROM -------------------------------------------------------------------------

PaginaEeprom::PaginaEeprom(Contexto& contexto, Marco& marco, QWidget* padre)
    : QWidget(padre), ctx(contexto), marco_(marco) {
    setObjectName(QStringLiteral("TabSheet3"));
    SGEprom = CrearRejillaDatos(
        QStringLiteral("SGEprom"), 32, 9, EsColumnaEtiqueta,
        [this](QPainter& canvas, const QRect& rect, int columna, int fila) {
            SGEpromDrawCell(canvas, rect, columna, fila);
        },
        EtiquetaFila);
    SGEprom->setAccessibleName(QStringLiteral("Memoria EEPROM"));
    PrepararRejilla(*SGEprom, FuenteSansSerif(16), 45, 24);
    SGEprom->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGEprom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AnchoParaColumnas(*SGEprom);
    // The point arrives in viewport coordinates, so it is mapped to global coordinates through the
    // viewport before the frame's menu opens.
    connect(SGEprom, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { marco_.MenuCelda(SGEprom->viewport()->mapToGlobal(p)); });
    // The first value cell is current, as a string grid starts beside its fixed cells.
    SGEprom->setCurrentCell(0, 1);

    LEprom = CrearBoton(QStringLiteral("LEprom"), QStringLiteral("LEER EEPROM"));
    connect(LEprom, &QPushButton::clicked, this, &PaginaEeprom::LEpromClick);
    EsEprom = CrearBoton(QStringLiteral("EsEprom"), QStringLiteral("ESCR EEPROM"));
    connect(EsEprom, &QPushButton::clicked, this, &PaginaEeprom::EsEpromClick);
    // Hidden, yet still connected and still enabled or disabled by HabilitarPlaca.
    EsEprom->hide();
    auto* botones = new QVBoxLayout;
    botones->addWidget(LEprom);
    botones->addWidget(EsEprom);
    botones->addStretch();
    auto* pagina = new QHBoxLayout(this);
    pagina->addWidget(SGEprom);
    pagina->addLayout(botones);
    // The trailing stretch keeps the grid and buttons packed at the left.
    pagina->addStretch();
}

void PaginaEeprom::HabilitarPlaca(bool on) {
    LEprom->setEnabled(on);
    EsEprom->setEnabled(on);
}

void PaginaEeprom::InicializarRejilla() {
    // Column 0 holds labels and is skipped; 32 rows of 8 columns give 256 value cells.
    for (int f = 0; f < SGEprom->rowCount(); ++f)
        for (int c = 1; c < SGEprom->columnCount(); ++c)
            SGEprom->item(f, c)->setText(QStringLiteral("FF"));
}

void PaginaEeprom::SGEpromDrawCell(QPainter& canvas, const QRect& rect, int columna, int fila) {
    if (columna == 0) canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop, TextoDireccion(fila * 8));
}

void PaginaEeprom::MostrarCelda(int direccion, const QString& texto) {
    // Address 10 goes to row 1, column 3. item returns null past the last row, and the check skips
    // such an address.
    if (QTableWidgetItem* celda = SGEprom->item(direccion / 8, direccion % 8 + 1))
        celda->setText(texto);
}

void PaginaEeprom::LeerEepromPlaca() {
    if (!ctx.protocolo.VolcarEeprom()) {
        ctx.dialogos.Caja(mensajes::kFalloVolcado, mensajes::kError);
        return;
    }
    // The image is read only after a successful dump, and all 256 addresses are shown.
    const auto& eeprom = ctx.memoria.ImagenEeprom;
    for (int direccion = 0; direccion < 256; ++direccion)
        MostrarCelda(direccion, TextoByte(eeprom[std::size_t(direccion)]));
}

void PaginaEeprom::LeerCelda(int fila, int columna) {
    // No value cell is current (the grid has none selected yet): nothing to read.
    if (!EsCeldaValor(*SGEprom, fila, columna)) return;
    // Row 2, column 5 gives 2*8 + 5 - 1 = 20. With 32 rows the highest address is 255, which fits
    // the uint8_t passed on.
    const int direccion = fila * 8 + columna - 1;
    std::uint8_t valor = 0;
    if (!ctx.protocolo.LeerCeldaEeprom(std::uint8_t(direccion), valor)) {
        ctx.dialogos.Mensaje(mensajes::kFalloLecturaCelda);
        return;
    }
    MostrarCelda(direccion, TextoByte(valor));
}

void PaginaEeprom::Leerbyte1Click() {
    LeerCelda(SGEprom->currentRow(), SGEprom->currentColumn());
}

void PaginaEeprom::LEpromClick() {
    marco_.MostrarHoja(Hoja::Eeprom);
    LeerEepromPlaca();
}

void PaginaEeprom::EsEpromClick() {
    // Each value cell is sent on its own, in address order from 0 to 255.
    for (int fila = 0; fila < 32; ++fila) {
        for (int columna = 1; columna <= 8; ++columna) {
            bool numero = false;
            // Base 16: "FF" gives 255 and "1a" gives 26. The & 0xFF below keeps only the low byte,
            // so "1FF" sends 255.
            const int valor = SGEprom->item(fila, columna)->text().toInt(&numero, 16);
            // A cell left empty or unreadable has no value to send.
            if (!numero) continue;
            // errorPic is fresh for each cell, so one cell's report does not carry into the next.
            bool errorPic = false;
            const auto direccion = std::uint8_t(fila * 8 + columna - 1);
            if (!ctx.protocolo.EscribirCeldaEeprom(direccion, std::uint8_t(valor & 0xFF),
                                                   errorPic)) {
                ctx.dialogos.Caja(QStringLiteral("Fallo en la comunicación con la Placa"),
                                  mensajes::kError);
                // A port that is gone fails every further cell the same way.
                if (ctx.canal.puertoPerdido()) return;
            } else if (errorPic) {
                // A PIC-side error shows its box and the loop goes on to the next cell.
                ctx.dialogos.Caja(mensajes::kErrorPicEeprom, mensajes::kPicError);
            }
        }
    }
}

// ---- Mem RAM ----------------------------------------------------------------------------

PaginaRam::PaginaRam(Contexto& contexto, Marco& marco, QWidget* padre)
    : QWidget(padre), ctx(contexto), marco_(marco) {
    setObjectName(QStringLiteral("TabSheet4"));
    SGRam = CrearRejillaDatos(
        QStringLiteral("SGRam"), 64, 9, EsColumnaEtiqueta,
        [this](QPainter& canvas, const QRect& rect, int columna, int fila) {
            SGRamDrawCell(canvas, rect, columna, fila);
        },
        EtiquetaFila);
    SGRam->setAccessibleName(QStringLiteral("Memoria RAM"));
    // 64 rows of 8 value columns cover addresses 0 to 511, in a smaller font and narrower columns
    // than the EEPROM grid.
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
            // In column 2 only row 0 is fixed, so this branch gives the header text.
            return TextoCabecera(columna);
        });
    SGSFR->setAccessibleName(QStringLiteral("Registros especiales"));
    PrepararRejilla(*SGSFR, FuenteCourier(13), 64, 20);
    SGSFR->setColumnWidth(1, 120);
    SGSFR->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGSFR->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AnchoParaColumnas(*SGSFR);

    // The captured rejilla picks which viewport maps the point, so each grid's menu opens where
    // that grid was clicked.
    for (QTableWidget* rejilla : {SGRam, SGSFR})
        connect(rejilla, &QWidget::customContextMenuRequested, this,
                [this, rejilla](const QPoint& p) {
                    marco_.MenuCelda(rejilla->viewport()->mapToGlobal(p));
                });
    SGRam->setCurrentCell(0, 1);
    // (1, 2) is the panel's first value cell, since row 0 and columns 0 and 1 are fixed.
    SGSFR->setCurrentCell(1, 2);

    LRam = CrearBoton(QStringLiteral("LRam"), QStringLiteral("LEER RAM"));
    connect(LRam, &QPushButton::clicked, this, &PaginaRam::LRamClick);
    ERam = CrearBoton(QStringLiteral("ERam"), QStringLiteral("ESCR RAM"));
    connect(ERam, &QPushButton::clicked, this, &PaginaRam::ERamClick);
    ERam->hide();

    Label4 = new QLabel(QStringLiteral("W"));
    Label4->setObjectName(QStringLiteral("Label4"));
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("Registro W"));
    Edit1->setReadOnly(true);
    // Two hexadecimal digits, read-only: the field only shows W as LeerRamPlaca sets it.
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

    auto* botones = new QHBoxLayout;
    botones->addWidget(LRam);
    botones->addWidget(ERam);
    botones->addStretch();
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(SGRam, 1);
    izquierda->addLayout(botones);
    auto* pagina = new QHBoxLayout(this);
    pagina->addLayout(izquierda);
    pagina->addStretch();
    // The stretch before the panel and AlignRight push the register panel to the right edge.
    pagina->addWidget(PanelSFR, 0, Qt::AlignRight);
}

void PaginaRam::HabilitarPlaca(bool on) {
    LRam->setEnabled(on);
    ERam->setEnabled(on);
}

void PaginaRam::InicializarRejillas(int codigo) {
    // Codes other than 64 and 80 change nothing.
    if (codigo == 64) {
        for (int f = 0; f < SGRam->rowCount(); ++f)
            for (int c = 1; c < SGRam->columnCount(); ++c)
                SGRam->item(f, c)->setText(QStringLiteral("00"));
    } else if (codigo == 80) {
        // The header row's value cell too, although its header text is drawn over it.
        for (int f = 0; f < SGSFR->rowCount(); ++f)
            SGSFR->item(f, 2)->setText(QStringLiteral("00"));
    }
}

void PaginaRam::SGRamDrawCell(QPainter& canvas, const QRect& rect, int columna, int fila) {
    if (columna == 0) canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop, TextoDireccion(fila * 8));
}

void PaginaRam::SGSFRDrawCell(QPainter& canvas, const QRect& rect, int columna, int fila) {
    QString texto;
    if (columna == 0)
        texto = TextoDireccionFila(fila);
    else if (columna == 1)
        texto = QString::fromLatin1(NombreDeFila(fila));
    else if (fila == 0)
        texto = TextoCabecera(2);
    canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop, texto);
}

void PaginaRam::MostrarCeldaRam(int direccion, const QString& texto) {
    SGRam->item(direccion / 8, direccion % 8 + 1)->setText(texto);
    const int fila = FilaDeDireccion(direccion);
    // Only a row above 0 is written, row 0 being the panel's header. An address with no panel row
    // updates the RAM grid alone.
    if (fila > 0) SGSFR->item(fila, 2)->setText(texto);
}

void PaginaRam::LeerRamPlaca() {
    // A failed dump still refreshes the views: they show what the image holds.
    if (!ctx.protocolo.VolcarRam()) ctx.dialogos.Caja(mensajes::kFalloVolcado, mensajes::kError);
    const auto& ram = ctx.memoria.ImagenRam;
    // ram[0] holds W, so address n comes from ram[n + 1]. Address 9, for example, fills row 1,
    // column 2 from ram[10].
    Edit1->setText(TextoByte(ram[0]));
    for (int direccion = 0; direccion < 512; ++direccion)
        MostrarCeldaRam(direccion, TextoByte(ram[std::size_t(direccion) + 1]));
}

void PaginaRam::LeerCelda(int fila, int columna) {
    if (!EsCeldaValor(*SGRam, fila, columna)) return;
    const int direccion = fila * 8 + columna - 1;
    std::uint8_t valor = 0;
    // A failed read shows a message and leaves both grids as they were.
    if (!ctx.protocolo.LeerCeldaRam(direccion, valor)) {
        ctx.dialogos.Mensaje(mensajes::kFalloLecturaCelda);
        return;
    }
    MostrarCeldaRam(direccion, TextoByte(valor));
}

void PaginaRam::Leerbyte1Click() {
    LeerCelda(SGRam->currentRow(), SGRam->currentColumn());
}

void PaginaRam::LRamClick() {
    marco_.MostrarHoja(Hoja::Ram);
    LeerRamPlaca();
}

void PaginaRam::ERamClick() {}

} // namespace vireo

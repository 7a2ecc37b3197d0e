// The "Mem Programa" tab: the hexadecimal and mnemonic grids, their blank fill and refresh,
// the program read from the board and the HEX load.
#include "app/TForm1.h"

#include "memory/IntelHex.h"
#include "views/CeldaFijaDelegate.h"
#include "views/ProgramGridModel.h"
#include "views/Rejillas.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace vireo {

namespace {

// Without grid lines only the line that closes the fixed columns is drawn.
QTableView* CrearRejillaPrograma(ProgramGridModel* modelo, CeldaFijaDelegate::DibujarCelda dibujar,
                                 const QFont& fuente, int anchoColumna, bool lineas) {
    // Same builder as the tab page's: the model, font and column width, no editing, the horizontal
    // bar always off and the vertical always on.
    auto* rejilla = new QTableView;
    rejilla->setModel(modelo);
    PrepararRejilla(*rejilla, fuente, anchoColumna, 24);
    rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rejilla->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rejilla->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int fijas = modelo->columnasFijas();
    // Columns below columnasFijas are fixed, and the lambda captures that count by value.
    auto* delegado = new CeldaFijaDelegate([fijas](int, int columna) { return columna < fijas; },
                                           std::move(dibujar), rejilla);
    rejilla->setShowGrid(lineas);
    if (!lineas) delegado->setCierreFijas(fijas - 1);
    rejilla->setItemDelegate(delegado);
    return rejilla;
}

} // namespace

void TForm1::CrearPaginaPrograma() {
    // Models and grids are made here, so this must run before InicializarRejillas(512),
    // MostrarPrograma or a draw call reaches them.
    ModeloProg1 = new ProgramGridModel(ProgramGridModel::Vista::Hexadecimal, this);
    ModeloProg2 = new ProgramGridModel(ProgramGridModel::Vista::Nemonico, this);

    SGProg1 = CrearRejillaPrograma(
        ModeloProg1,
        [this](QPainter& canvas, const QRect& rect, int columna, int fila) {
            SGProg1DrawCell(canvas, rect, columna, fila);
        },
        FuenteSansSerif(15), 55, true);
    SGProg1->setObjectName(QStringLiteral("SGProg1"));
    // A double click on the hexadecimal grid runs the form's single-cell read.
    connect(SGProg1, &QTableView::doubleClicked, this, &TForm1::Leerbyte1Click);

    SGProg2 = CrearRejillaPrograma(
        ModeloProg2,
        [this](QPainter& canvas, const QRect& rect, int columna, int fila) {
            SGProg2DrawCell(canvas, rect, columna, fila);
        },
        FuenteSansSerif(16), 64, false);
    SGProg2->setObjectName(QStringLiteral("SGProg2"));
    SGProg2->setColumnWidth(2, 70);
    SGProg2->setColumnWidth(3, 100);
    SGProg2->setColumnWidth(4, 120);
    AnchoParaColumnas(*SGProg1);
    AnchoParaColumnas(*SGProg2);

    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->addTab(SGProg1, QStringLiteral("Hexadecimal"));
    PageControl2->addTab(SGProg2, QStringLiteral("Nemónico"));
    PageControl2->setCurrentWidget(SGProg2);

    LUsu = new QPushButton(QStringLiteral("LEER PROG"));
    LUsu->setObjectName(QStringLiteral("LUsu"));
    connect(LUsu, &QPushButton::clicked, this, &TForm1::LUsuClick);
    EProg = new QPushButton(QStringLiteral("ESCR PROG"));
    EProg->setObjectName(QStringLiteral("EProg"));
    connect(EProg, &QPushButton::clicked, this, &TForm1::EProgClick);

    auto* botones = new QVBoxLayout;
    botones->addWidget(LUsu);
    botones->addWidget(EProg);
    botones->addStretch();
    // The page layout is installed on TabSheet2, which must exist before this runs.
    auto* pagina = new QHBoxLayout(TabSheet2);
    pagina->addWidget(PageControl2, 1);
    pagina->addLayout(botones);
}

void TForm1::SGProg1DrawCell(QPainter& canvas, const QRect& rect, int columna, int fila) {
    if (columna == 0)
        canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop, TextoDireccion(4 + 8 * fila));
}

void TForm1::SGProg2DrawCell(QPainter& canvas, const QRect& rect, int columna, int fila) {
    if (columna == 0)
        canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop, QString::number(fila + 5));
    else if (columna == 1)
        canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop, TextoDireccion(fila + 4));
}

void TForm1::InicializarRejillas(int codigo) {
    // Only code 512 clears the program grids; every other code goes to InicializarRejillasDatos.
    if (codigo != 512) {
        InicializarRejillasDatos(codigo);
        return;
    }
    ModeloProg1->Borrar();
    ModeloProg2->Borrar();
}

void TForm1::MostrarPrograma() {
    ModeloProg1->Mostrar(ctx.memoria.ImagenPrograma.data());
    ModeloProg2->Mostrar(ctx.memoria.ImagenPrograma.data());
}

void TForm1::LeerProgramaPlaca() {
    if (!ctx.protocolo.VolcarPrograma(ProgresoBarra())) {
        ctx.dialogos.Caja(QStringLiteral("Fallo en Placa,no es posible realizar el Volcado"),
                          QStringLiteral("ERROR"));
        return;
    }
    MostrarPrograma();
}

void TForm1::Abrirhex1Click() {
    DialogAbrir1.titulo = QStringLiteral("Cargar");
    DialogAbrir1.nombre = QStringLiteral("*.hex");
    DialogAbrir1.extension = QStringLiteral("hex");
    DialogAbrir1.filtro = QStringLiteral("Archivo hexadecimal|*.hex|Todos los archivos|*.*");
    DialogAbrir1.directorio = ctx.config.RutaHex;
    const std::optional<QString> ruta = ctx.dialogos.AbrirArchivo(DialogAbrir1);
    // A cancelled dialog changes nothing.
    if (!ruta) return;
    try {
        ctx.config.RutaHex = *ruta;
        GuardarConfiguracion();
        // The title is kPrefijoTitulo followed by the full path of the chosen file.
        TituloPrograma = kPrefijoTitulo + *ruta;
        setWindowTitle(TituloPrograma);
        // The first HEX opened reveals the page control and enables saving and closing. Later
        // opens find it visible and skip this.
        if (PageControl1->isHidden()) {
            PageControl1->show();
            Guardar1->setEnabled(true);
            ToolButton3->setEnabled(true);
            Cerrar1->setEnabled(true);
        }
        // Grids and image are emptied before the load, so words the new HEX does not set show
        // blank.
        InicializarRejillas(512);
        ctx.memoria.BorrarImagenPrograma();
        PageControl1->setCurrentWidget(TabSheet2);
        if (!CargarHex(ctx.memoria, *ruta, ctx.dialogos))
            ctx.dialogos.Mensaje(QStringLiteral("Error en la carga del fichero .hex"));
        ctx.memoria.TablaHexAImagen();
        MostrarPrograma();
    } catch (const std::exception&) {
        ctx.dialogos.Mensaje(QStringLiteral("No es posible cargar el archivo indicado"));
    }
}

void TForm1::ToolButton2Click() {
    // Opens whatever fits the current tab: a source on TabSheet1, a HEX on any other tab.
    if (PageControl1->currentWidget() == TabSheet1)
        Abrir1Click();
    else
        Abrirhex1Click();
}

} // namespace vireo

// The main window built in named steps: the menus, the tool bars, the pages, the status bar,
// and the connections of each to its handlers.
#include "app/TForm1.h"

#include "boardwindow/OrdenPicPlaca.h"
#include "boardwindow/OrdenesPlacaVirtual.h"
#include "debugwindows/ControlDepuracion.h"
#include "grading/ComprobarPractica.h"
#include "guide/OrdenGuia.h"
#include "link/ByteTransport.h"
#include "operations/OrdenesPlaca.h"
#include "operations/TForm2.h"
#include "portchooser/OrdenElegirPuerto.h"
#include "source/EditorCodigo.h"
#include "source/OrdenesEjemplos.h"
#include "source/PaginaEditor.h"
#include "terminal/VentanaTerminal.h"
#include "views/EdicionCeldas.h"
#include "views/PaginaPrograma.h"
#include "views/PaginasDatos.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <initializer_list>

namespace vireo {

namespace {

// Calls back when a widget is shown or hidden within its parent, whether or not the window
// itself is on screen yet.
class SeguidorVisibilidad : public QObject {
public:
    SeguidorVisibilidad(QObject* padre, std::function<void()> alCambiar)
        : QObject(padre), alCambiar_(std::move(alCambiar)) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::ShowToParent || evento->type() == QEvent::HideToParent)
            alCambiar_();
        return QObject::eventFilter(objeto, evento);
    }

private:
    std::function<void()> alCambiar_;
};

QAction* accion(QMenu* menu, const char* nombre, const QString& texto,
                const QKeySequence& atajo = {}) {
    auto* a = menu->addAction(texto);
    a->setObjectName(QLatin1String(nombre));
    if (!atajo.isEmpty()) a->setShortcut(atajo);
    return a;
}

QMenu* submenu(QWidget* padre, const char* nombre, const QString& texto) {
    auto* m = new QMenu(texto, padre);
    m->setObjectName(QLatin1String(nombre));
    m->menuAction()->setObjectName(QLatin1String(nombre) + QLatin1String("Accion"));
    return m;
}

QToolButton* boton(QToolBar* barra, const char* nombre, const QString& consejo,
                   const char* temaIcono, const char* archivoIcono) {
    auto* b = new QToolButton(barra);
    b->setObjectName(QLatin1String(nombre));
    b->setToolTip(consejo);
    // The button shows only its icon: a screen reader says what the tool tip says.
    b->setAccessibleName(consejo);
    b->setAutoRaise(true);
    // Clicking a tool button must not take the focus from the editor or a grid.
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(QIcon::fromTheme(QLatin1String(temaIcono), QIcon(QStringLiteral(":/resources/") +
                                                                QLatin1String(archivoIcono))));
    b->setIconSize(barra->iconSize());
    barra->addWidget(b);
    return b;
}

void CrearMenuArchivo(TForm1& f) {
    f.Archivo1 = submenu(&f, "Archivo1", QStringLiteral("&Archivo"));
    f.Nuevo1 = accion(f.Archivo1, "Nuevo1", QStringLiteral("&Nuevo"));
    f.Abrir1 = accion(f.Archivo1, "Abrir1", QStringLiteral("Abrir .&asm"));
    f.Abrirhex1 = accion(f.Archivo1, "Abrirhex1", QStringLiteral("Abrir .&hex"));
    f.Cerrar1 = accion(f.Archivo1, "Cerrar1", QStringLiteral("&Cerrar"));
    f.Guardar1 = accion(f.Archivo1, "Guardar1", QStringLiteral("&Guardar"),
                        QKeySequence(QStringLiteral("Ctrl+G")));
    f.Archivo1->addSeparator();
    f.Salir1 = accion(f.Archivo1, "Salir1", QStringLiteral("&Salir"),
                      QKeySequence(QStringLiteral("Ctrl+S")));
    f.Cerrar1->setEnabled(false);
    f.Guardar1->setEnabled(false);
    f.menuBar()->addMenu(f.Archivo1);
}

void CrearMenuEdicion(TForm1& f) {
    f.Edicion1 = submenu(&f, "Edicion1", QStringLiteral("&Edicion"));
    f.Copiar1 = accion(f.Edicion1, "Copiar1", QStringLiteral("&Copiar"),
                       QKeySequence(QStringLiteral("Ctrl+C")));
    f.Cortar1 = accion(f.Edicion1, "Cortar1", QStringLiteral("&Cortar"),
                       QKeySequence(QStringLiteral("Ctrl+X")));
    f.Pegar1 = accion(f.Edicion1, "Pegar1", QStringLiteral("&Pegar"),
                      QKeySequence(QStringLiteral("Ctrl+V")));
    f.SeleccionarTodo1 =
        accion(f.Edicion1, "SeleccionarTodo1", QStringLiteral("&Seleccionar Todo"));
    f.Edicion1->addSeparator();
    f.Buscar1 = accion(f.Edicion1, "Buscar1", QStringLiteral("&Buscar"),
                       QKeySequence(QStringLiteral("Ctrl+B")));
    f.Reemplazar1 = accion(f.Edicion1, "Reemplazar1", QStringLiteral("&Reemplazar"),
                           QKeySequence(QStringLiteral("Ctrl+R")));
    f.menuBar()->addMenu(f.Edicion1);
}

void CrearMenuHerramientas(TForm1& f) {
    f.Herramientas1 = submenu(&f, "Herramientas1", QStringLiteral("&Herramientas"));
    f.Sincronizar1 = accion(f.Herramientas1, "Sincronizar1", QStringLiteral("Sincronizar"),
                            QKeySequence(Qt::Key_F2));
    f.LeerMemoria1 = submenu(f.Herramientas1, "LeerMemoria1", QStringLiteral("Leer Memoria"));
    f.Programa1 = accion(f.LeerMemoria1, "Programa1", QStringLiteral("Programa"));
    f.EEPROM1 = accion(f.LeerMemoria1, "EEPROM1", QStringLiteral("EEPROM"));
    f.RAM1 = accion(f.LeerMemoria1, "RAM1", QStringLiteral("RAM"));
    f.Herramientas1->addMenu(f.LeerMemoria1);
    f.LeerMemoria1->menuAction()->setEnabled(false);
    f.EscrRangoMemo1 =
        accion(f.Herramientas1, "EscrRangoMemo1", QStringLiteral("Escribir Rango Memo"));
    f.EscrRangoMemo1->setEnabled(false);
    f.Verificar1 = accion(f.Herramientas1, "Verificar1", QStringLiteral("Verificar"),
                          QKeySequence(Qt::Key_F7));
    f.Ensamblar1 = accion(f.Herramientas1, "Ensamblar1", QStringLiteral("Ensamblar"),
                          QKeySequence(Qt::Key_F8));
    f.Ensamblar1->setEnabled(false);
    f.Herramientas1->addSeparator();
    f.TestCARD1 =
        accion(f.Herramientas1, "TestCARD1", QStringLiteral("Test_Tarj"), QKeySequence(Qt::Key_F3));
    f.CopiarPICTarjeta1 = accion(f.Herramientas1, "CopiarPICTarjeta1",
                                 QStringLiteral("Copiar PIC->Tarj"), QKeySequence(Qt::Key_F4));
    f.LeerTarjPIC1 = accion(f.Herramientas1, "LeerTarjPIC1", QStringLiteral("Leer Tarj->PIC"),
                            QKeySequence(Qt::Key_F5));
    f.Herramientas1->addSeparator();
    f.Opciones1 = submenu(f.Herramientas1, "Opciones1", QStringLiteral("Opciones"));
    f.CambiarPuerto1 = submenu(f.Opciones1, "CambiarPuerto1", QStringLiteral("Cambiar Puerto"));
    f.COMM11 = accion(f.CambiarPuerto1, "COMM11", QStringLiteral("COMM 1"),
                      QKeySequence(QStringLiteral("Ctrl+1")));
    f.COMM21 = accion(f.CambiarPuerto1, "COMM21", QStringLiteral("COMM 2"),
                      QKeySequence(QStringLiteral("Ctrl+2")));
    auto* grupoPuertos = new QActionGroup(&f);
    grupoPuertos->setObjectName(QStringLiteral("GrupoPuertos"));
    grupoPuertos->setExclusive(true);
    for (QAction* a : {f.COMM11, f.COMM21}) {
        a->setCheckable(true);
        grupoPuertos->addAction(a);
    }
    f.COMM11->setChecked(true);
    f.Opciones1->addMenu(f.CambiarPuerto1);
    f.RutaMpasm1 = accion(f.Opciones1, "RutaMpasm1", QStringLiteral("Ruta Ensamblador"),
                          QKeySequence(QStringLiteral("Ctrl+P")));
    f.Herramientas1->addMenu(f.Opciones1);
    f.menuBar()->addMenu(f.Herramientas1);
}

void CrearMenuEjecucion(TForm1& f) {
    f.Ejecucin1 = submenu(&f, "Ejecucin1", QStringLiteral("Eje&cución"));
    f.Ejecucin2 =
        accion(f.Ejecucin1, "Ejecucin2", QStringLiteral("Ejecución"), QKeySequence(Qt::Key_F9));
    f.Ejecucindesde1 = accion(f.Ejecucin1, "Ejecucindesde1", QStringLiteral("Ejecución desde"),
                              QKeySequence(Qt::CTRL | Qt::Key_F9));
    f.menuBar()->addMenu(f.Ejecucin1);
}

void CrearMenuAyuda(TForm1& f) {
    f.Ayuda1 = submenu(&f, "Ayuda1", QStringLiteral("Ay&uda"));
    f.ManualdeUsuario1 = accion(f.Ayuda1, "ManualdeUsuario1", QStringLiteral("Manual de Usuario"),
                                QKeySequence(Qt::Key_F1));
    f.AcercadeVireo1 = accion(f.Ayuda1, "AcercadeVireo1", QStringLiteral("Acerca de Vireo"),
                              QKeySequence(Qt::Key_F12));
    f.menuBar()->addMenu(f.Ayuda1);
}

} // namespace

void TForm1::CrearMenus() {
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    CrearMenuArchivo(*this);
    CrearMenuEdicion(*this);
    CrearMenuHerramientas(*this);
    CrearMenuEjecucion(*this);
    CrearMenuAyuda(*this);
}

// The cool bar: the file and edit tools, the card and run tools, and the synchronise button.
void TForm1::CrearBarras() {
    CoolBar1 = new QWidget(centralWidget());
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    ToolBar2 = new QToolBar(CoolBar1);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolButton4 =
        boton(ToolBar2, "ToolButton4", QStringLiteral("Nuevo"), "document-new", "nuevo.png");
    ToolButton2 =
        boton(ToolBar2, "ToolButton2", QStringLiteral("Abrir"), "document-open", "abrir.png");
    ToolButton3 =
        boton(ToolBar2, "ToolButton3", QStringLiteral("Guardar"), "document-save", "guardar.png");
    ToolButton3->setEnabled(false);
    ToolBar2->addSeparator();
    ToolButton6 =
        boton(ToolBar2, "ToolButton6", QStringLiteral("Copiar"), "edit-copy", "copiar.png");
    ToolButton7 =
        boton(ToolBar2, "ToolButton7", QStringLiteral("Cortar"), "edit-cut", "cortar.png");
    ToolButton8 =
        boton(ToolBar2, "ToolButton8", QStringLiteral("Pegar"), "edit-paste", "pegar.png");
    ToolBar2->addSeparator();
    ToolButton10 =
        boton(ToolBar2, "ToolButton10", QStringLiteral("Buscar"), "edit-find", "buscar.png");
    ToolButton11 = boton(ToolBar2, "ToolButton11", QStringLiteral("Reemplazar"),
                         "edit-find-replace", "reemplazar.png");
    // Never shown, yet enabled: kept out of the bar's layout, which would disable it.
    Button1 = new QPushButton(QStringLiteral("Bórrame"), ToolBar2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->hide();

    ToolBar3 = new QToolBar(CoolBar1);
    ToolBar3->setObjectName(QStringLiteral("ToolBar3"));
    ToolButton12 = boton(ToolBar3, "ToolButton12", QStringLiteral("Testear tarjeta"), "media-flash",
                         "tarjeta_test.png");
    ToolButton13 = boton(ToolBar3, "ToolButton13", QStringLiteral("Copiar PIC->Tarjeta"),
                         "document-send", "tarjeta_copiar.png");
    ToolButton14 = boton(ToolBar3, "ToolButton14", QStringLiteral("Leer Tarjeta->PIC"),
                         "document-import", "tarjeta_leer.png");
    ToolBar3->addSeparator();
    ToolButton16 = boton(ToolBar3, "ToolButton16", QStringLiteral("Ejecucion(F9)"),
                         "media-playback-start", "ejecutar.png");
    ToolButton17 = boton(ToolBar3, "ToolButton17", QStringLiteral("Ejecución Desde"),
                         "media-skip-forward", "ejecutar_desde.png");

    for (QToolBar* barra : {ToolBar2, ToolBar3}) {
        barra->setMovable(false);
        barra->setFloatable(false);
    }

    BSincro = new QPushButton(QStringLiteral("Sincronizar PC-Placa"), CoolBar1);
    BSincro->setObjectName(QStringLiteral("BSincro"));

    auto* filas = new QVBoxLayout(CoolBar1);
    filas->setContentsMargins(2, 2, 2, 2);
    filas->setSpacing(2);
    auto* banda = new QHBoxLayout;
    banda->setSpacing(6);
    banda->addWidget(ToolBar2);
    banda->addWidget(ToolBar3);
    banda->addStretch(1);
    banda->addWidget(BSincro, 0, Qt::AlignRight | Qt::AlignTop);
    filas->addLayout(banda);
    // The features' rows go under it; their menus go before the help menu.
    Funciones = new Anfitrion(ctx, *this, *filas, *Ayuda1);
}

// The four tab sheets, the cell editing of the data grids and the card and run commands.
void TForm1::CrearPaginas() {
    PageControl1 = new QTabWidget(centralWidget());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new PaginaEditor(ctx, *this, PageControl1);
    TabSheet2 = new PaginaPrograma(ctx, *this, PageControl1);
    TabSheet3 = new PaginaEeprom(ctx, *this, PageControl1);
    TabSheet4 = new PaginaRam(ctx, *this, PageControl1);
    PageControl1->addTab(TabSheet1, QStringLiteral("EDITOR"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Mem Programa"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Mem EEPROM"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Mem RAM"));
    PageControl1->setVisible(false);

    Edicion = new EdicionCeldas(
        ctx, *TabSheet3->SGEprom, *TabSheet4->SGRam, *TabSheet4->SGSFR,
        [this](int direccion, const QString& texto) {
            TabSheet4->MostrarCeldaRam(direccion, texto);
        },
        [this] {
            const QWidget* frente = PageControl1->currentWidget();
            if (frente == TabSheet3) return HojaDatos::Eeprom;
            if (frente == TabSheet4) return HojaDatos::Ram;
            return HojaDatos::Ninguna;
        },
        this);
    Ordenes = new OrdenesPlaca(
        ctx, [this] { Edicion->CompletarEdicionActiva(); }, [this]() -> QWidget* { return Form2; },
        this);

    auto* columna = new QVBoxLayout(centralWidget());
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(CoolBar1);
    columna->addWidget(PageControl1, 1);
    columna->addStretch(0);
}

void TForm1::CrearBarraEstado() {
    MenuLeerByte = new QMenu(this);
    MenuLeerByte->setObjectName(QStringLiteral("MenuLeerByte"));
    Leerbyte1 = accion(MenuLeerByte, "Leerbyte1", QStringLiteral("Leer byte"));

    EstadoPuerto = new QLabel(this);
    EstadoPuerto->setObjectName(QStringLiteral("EstadoPuerto"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(EstadoPuerto, 1);
    PosicionCursor = new QLabel(this);
    PosicionCursor->setObjectName(QStringLiteral("PosicionCursor"));
    PosicionCursor->hide();
    statusBar()->addPermanentWidget(PosicionCursor);

    VigiaPuerto = new QTimer(this);
    VigiaPuerto->setObjectName(QStringLiteral("VigiaPuerto"));
    VigiaPuerto->setInterval(kVigiaPuertoMs);
}

void TForm1::ConectarMenus() {
    connect(Nuevo1, &QAction::triggered, this, &TForm1::Nuevo1Click);
    connect(Abrir1, &QAction::triggered, this, &TForm1::Abrir1Click);
    connect(Abrirhex1, &QAction::triggered, TabSheet2, &PaginaPrograma::Abrirhex1Click);
    connect(Cerrar1, &QAction::triggered, this, &TForm1::Cerrar1Click);
    connect(Guardar1, &QAction::triggered, this, &TForm1::Guardar1Click);
    connect(Salir1, &QAction::triggered, this, &TForm1::Salir1Click);
    connect(Copiar1, &QAction::triggered, TabSheet1, &PaginaEditor::Copiar1Click);
    connect(Cortar1, &QAction::triggered, TabSheet1, &PaginaEditor::Cortar1Click);
    connect(Pegar1, &QAction::triggered, TabSheet1, &PaginaEditor::Pegar1Click);
    connect(SeleccionarTodo1, &QAction::triggered, TabSheet1, &PaginaEditor::SeleccionarTodo1Click);
    connect(Buscar1, &QAction::triggered, TabSheet1, &PaginaEditor::Buscar1Click);
    connect(Reemplazar1, &QAction::triggered, TabSheet1, &PaginaEditor::Reemplazar1Click);
    connect(Sincronizar1, &QAction::triggered, this, &TForm1::BSincroClick);
    connect(Programa1, &QAction::triggered, TabSheet2, &PaginaPrograma::LUsuClick);
    connect(EEPROM1, &QAction::triggered, TabSheet3, &PaginaEeprom::LEpromClick);
    connect(RAM1, &QAction::triggered, TabSheet4, &PaginaRam::LRamClick);
    connect(EscrRangoMemo1, &QAction::triggered, this, &TForm1::EscrRangoMemo1Click);
    connect(Verificar1, &QAction::triggered, TabSheet2, &PaginaPrograma::VerificarClick);
    connect(TabSheet1, &PaginaEditor::ProgramaEnsamblado, TabSheet2, &PaginaPrograma::AbrirHex);
    connect(TabSheet1->Texto, &EditorCodigo::posicionCambiada, this,
            &TForm1::MostrarPosicionCursor);
    connect(Ensamblar1, &QAction::triggered, TabSheet1, &PaginaEditor::Ensamblar1Click);
    connect(TestCARD1, &QAction::triggered, Ordenes, &OrdenesPlaca::TestCARD1Click);
    connect(CopiarPICTarjeta1, &QAction::triggered, Ordenes, &OrdenesPlaca::CopiarPICTarjeta1Click);
    connect(LeerTarjPIC1, &QAction::triggered, Ordenes, &OrdenesPlaca::LeerTarjPIC1Click);
    connect(COMM11, &QAction::triggered, this, &TForm1::COMM11Click);
    connect(COMM21, &QAction::triggered, this, &TForm1::COMM21Click);
    connect(VigiaPuerto, &QTimer::timeout, this, &TForm1::VigilarPuerto);
    connect(RutaMpasm1, &QAction::triggered, this, &TForm1::RutaMpasm1Click);
    connect(Ejecucin2, &QAction::triggered, Ordenes, &OrdenesPlaca::Ejecucin2Click);
    connect(Ejecucindesde1, &QAction::triggered, Ordenes, &OrdenesPlaca::Ejecucindesde1Click);
    connect(ManualdeUsuario1, &QAction::triggered, this, &TForm1::ManualdeUsuario1Click);
    connect(AcercadeVireo1, &QAction::triggered, this, &TForm1::AcercadeVireo1Click);
    connect(Leerbyte1, &QAction::triggered, this, &TForm1::Leerbyte1Click);
}

void TForm1::ConectarBotones() {
    connect(ToolButton4, &QToolButton::clicked, this, &TForm1::Nuevo1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TForm1::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TForm1::Guardar1Click);
    connect(ToolButton6, &QToolButton::clicked, TabSheet1, &PaginaEditor::Copiar1Click);
    connect(ToolButton7, &QToolButton::clicked, TabSheet1, &PaginaEditor::Cortar1Click);
    connect(ToolButton8, &QToolButton::clicked, TabSheet1, &PaginaEditor::Pegar1Click);
    connect(ToolButton10, &QToolButton::clicked, TabSheet1, &PaginaEditor::Buscar1Click);
    connect(ToolButton11, &QToolButton::clicked, TabSheet1, &PaginaEditor::Reemplazar1Click);
    connect(ToolButton12, &QToolButton::clicked, Ordenes, &OrdenesPlaca::TestCARD1Click);
    connect(ToolButton13, &QToolButton::clicked, Ordenes, &OrdenesPlaca::CopiarPICTarjeta1Click);
    connect(ToolButton14, &QToolButton::clicked, Ordenes, &OrdenesPlaca::LeerTarjPIC1Click);
    connect(ToolButton16, &QToolButton::clicked, Ordenes, &OrdenesPlaca::Ejecucin2Click);
    connect(ToolButton17, &QToolButton::clicked, Ordenes, &OrdenesPlaca::Ejecucindesde1Click);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(BSincro, &QPushButton::clicked, this, &TForm1::BSincroClick);
}

void TForm1::ConectarPaginas() {
    // A sheet's show and hide handlers follow what the user sees: the front tab while the
    // page control itself is shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::SeguirHojaVisible);
    PageControl1->installEventFilter(
        new SeguidorVisibilidad(this, [this] { SeguirHojaVisible(); }));

    connect(TabSheet2, &PaginaPrograma::Leerbyte1Pedido, this, &TForm1::Leerbyte1Click);

    DialogAbrir1.titulo = QStringLiteral("Cargar");
    DialogSalvar1.titulo = QStringLiteral("Guardar");
    DialogSalvar1.extension = QStringLiteral("asm");
    DialogSalvar1.filtro = QStringLiteral("Archivos fuente|*.asm|Todos los archivos|*.*");
}

void TForm1::ConectarCanal() {
    // An adapter pulled mid-command shows in the status bar as soon as the channel sees it.
    ctx.canal.alPerderPuerto = [this] { ActualizarEstadoPuerto(); };
    // The virtual board tells here of a change that it could not keep.
    ctx.canal.alFallarTransporte = [this](const QString& texto) {
        ctx.dialogos.Caja(texto, QStringLiteral("ERROR"));
    };
}

// The features, each adding its commands in the order its entries are shown.
void TForm1::CrearFunciones() {
    // Debugging keeps these off: they would talk to the board or change the program debugged.
    for (QObject* o : std::initializer_list<QObject*>{Ejecucin2,
                                                      Ejecucindesde1,
                                                      ToolButton16,
                                                      ToolButton17,
                                                      TestCARD1,
                                                      ToolButton12,
                                                      CopiarPICTarjeta1,
                                                      ToolButton13,
                                                      LeerTarjPIC1,
                                                      ToolButton14,
                                                      Sincronizar1,
                                                      BSincro,
                                                      Verificar1,
                                                      EscrRangoMemo1,
                                                      LeerMemoria1->menuAction(),
                                                      COMM11,
                                                      COMM21,
                                                      Abrirhex1,
                                                      TabSheet2->LUsu,
                                                      TabSheet2->EProg,
                                                      TabSheet2->VerificarProg})
        Funciones->registrarOrdenPlaca(o);

    Placa = new OrdenesPlacaVirtual(*Funciones);
    // Every board command takes the line back through the channel, which asks the terminal to
    // let go first: the frame only opens the window.
    Terminal = new VentanaTerminal(*Funciones);
    Puertos = new OrdenElegirPuerto(*Funciones);
    PicPlaca = new OrdenPicPlaca(*Funciones);
    Ejemplos = new OrdenesEjemplos(*Funciones);
    Guia = new OrdenGuia(*Funciones);

    ControlDepuracion::Marco marco;
    marco.rutaFuente = [this] { return RutaFuente(); };
    marco.rutaHex = [this] { return TituloPrograma.mid(kPrefijoTitulo.size()); };
    marco.placaVirtual = [this]() -> VirtualBoardTransport* {
        ByteTransport* t = ctx.canal.transporte();
        VirtualBoardTransport* placa = t && t->isOpen() ? t->virtualBoard() : nullptr;
        return placa && placa->isOpen() ? placa : nullptr;
    };
    marco.picPlaca = [this] { return Funciones->picPlaca(); };
    marco.abrirFuente = [this](const QString& ruta) {
        return !TabSheet1->TextoModificado() && AbrirFuente(ruta);
    };
    Depuracion = new ControlDepuracion(*Funciones, *TabSheet1->Texto, *TabSheet2, marco);
    new ComprobarPractica(*Funciones, *this, *TabSheet1, [this] { return ArchivoPuertos; });
}

} // namespace vireo

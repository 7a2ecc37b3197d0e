#include "app/TForm1.h"

#include "app/TAboutBox.h"
#include "app/TManualUsuario.h"
#include "app/TSplashScreen1.h"
#include "base/Mensajes.h"
#include "link/Ports.h"
#include "link/VirtualBoardTransport.h"
#include "operations/CardRunCommands.h"
#include "operations/TForm2.h"
#include "operations/TForm5.h"
#include "source/EditorCodigo.h"
#include "source/PaginaEditor.h"
#include "source/TForm3.h"
#include "views/CellEditing.h"
#include "views/DataViews.h"
#include "views/ProgramViews.h"
#include "views/VentanaPlacaVirtual.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace vireo {

namespace {

// The editor's caret in the status bar.
QString TextoPosicion(int linea, int columna) {
    return QStringLiteral("Línea %1, columna %2").arg(linea).arg(columna);
}

// The client area the window is laid out for; it may grow, never below what the pages need.
constexpr int kAnchoCliente = 650;
constexpr int kAltoCliente = 414;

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

} // namespace

TForm1::TForm1(Contexto& contexto, QWidget* parent) : QMainWindow(parent), ctx(contexto) {
    setObjectName(QStringLiteral("Form1"));
    TituloEditor = kPrefijoTitulo;
    TituloPrograma = kPrefijoTitulo;
    setWindowTitle(kPrefijoTitulo);

    // ---- Menu bar ----
    QMenuBar* barraMenu = menuBar();
    barraMenu->setObjectName(QStringLiteral("MainMenu1"));

    Archivo1 = submenu(this, "Archivo1", QStringLiteral("&Archivo"));
    Nuevo1 = accion(Archivo1, "Nuevo1", QStringLiteral("&Nuevo"));
    Abrir1 = accion(Archivo1, "Abrir1", QStringLiteral("Abrir .&asm"));
    Abrirhex1 = accion(Archivo1, "Abrirhex1", QStringLiteral("Abrir .&hex"));
    Cerrar1 = accion(Archivo1, "Cerrar1", QStringLiteral("&Cerrar"));
    Guardar1 = accion(Archivo1, "Guardar1", QStringLiteral("&Guardar"),
                      QKeySequence(QStringLiteral("Ctrl+G")));
    Archivo1->addSeparator();
    Salir1 = accion(Archivo1, "Salir1", QStringLiteral("&Salir"),
                    QKeySequence(QStringLiteral("Ctrl+S")));
    Cerrar1->setEnabled(false);
    Guardar1->setEnabled(false);
    barraMenu->addMenu(Archivo1);

    Edicion1 = submenu(this, "Edicion1", QStringLiteral("&Edicion"));
    Copiar1 = accion(Edicion1, "Copiar1", QStringLiteral("&Copiar"),
                     QKeySequence(QStringLiteral("Ctrl+C")));
    Cortar1 = accion(Edicion1, "Cortar1", QStringLiteral("&Cortar"),
                     QKeySequence(QStringLiteral("Ctrl+X")));
    Pegar1 = accion(Edicion1, "Pegar1", QStringLiteral("&Pegar"),
                    QKeySequence(QStringLiteral("Ctrl+V")));
    SeleccionarTodo1 = accion(Edicion1, "SeleccionarTodo1", QStringLiteral("&Seleccionar Todo"));
    Edicion1->addSeparator();
    Buscar1 = accion(Edicion1, "Buscar1", QStringLiteral("&Buscar"),
                     QKeySequence(QStringLiteral("Ctrl+B")));
    Reemplazar1 = accion(Edicion1, "Reemplazar1", QStringLiteral("&Reemplazar"),
                         QKeySequence(QStringLiteral("Ctrl+R")));
    barraMenu->addMenu(Edicion1);

    Herramientas1 = submenu(this, "Herramientas1", QStringLiteral("&Herramientas"));
    Sincronizar1 = accion(Herramientas1, "Sincronizar1", QStringLiteral("Sincronizar"),
                          QKeySequence(Qt::Key_F2));
    LeerMemoria1 = submenu(Herramientas1, "LeerMemoria1", QStringLiteral("Leer Memoria"));
    Programa1 = accion(LeerMemoria1, "Programa1", QStringLiteral("Programa"));
    EEPROM1 = accion(LeerMemoria1, "EEPROM1", QStringLiteral("EEPROM"));
    RAM1 = accion(LeerMemoria1, "RAM1", QStringLiteral("RAM"));
    Herramientas1->addMenu(LeerMemoria1);
    LeerMemoria1->menuAction()->setEnabled(false);
    EscrRangoMemo1 = accion(Herramientas1, "EscrRangoMemo1", QStringLiteral("Escribir Rango Memo"));
    EscrRangoMemo1->setEnabled(false);
    Verificar1 =
        accion(Herramientas1, "Verificar1", QStringLiteral("Verificar"), QKeySequence(Qt::Key_F7));
    Ensamblar1 =
        accion(Herramientas1, "Ensamblar1", QStringLiteral("Ensamblar"), QKeySequence(Qt::Key_F8));
    Ensamblar1->setEnabled(false);
    Herramientas1->addSeparator();
    TestCARD1 =
        accion(Herramientas1, "TestCARD1", QStringLiteral("Test_Tarj"), QKeySequence(Qt::Key_F3));
    CopiarPICTarjeta1 = accion(Herramientas1, "CopiarPICTarjeta1",
                               QStringLiteral("Copiar PIC->Tarj"), QKeySequence(Qt::Key_F4));
    LeerTarjPIC1 = accion(Herramientas1, "LeerTarjPIC1", QStringLiteral("Leer Tarj->PIC"),
                          QKeySequence(Qt::Key_F5));
    Herramientas1->addSeparator();
    Opciones1 = submenu(Herramientas1, "Opciones1", QStringLiteral("Opciones"));
    CambiarPuerto1 = submenu(Opciones1, "CambiarPuerto1", QStringLiteral("Cambiar Puerto"));
    COMM11 = accion(CambiarPuerto1, "COMM11", QStringLiteral("COMM 1"),
                    QKeySequence(QStringLiteral("Ctrl+1")));
    COMM21 = accion(CambiarPuerto1, "COMM21", QStringLiteral("COMM 2"),
                    QKeySequence(QStringLiteral("Ctrl+2")));
    auto* grupoPuertos = new QActionGroup(this);
    grupoPuertos->setObjectName(QStringLiteral("GrupoPuertos"));
    grupoPuertos->setExclusive(true);
    for (QAction* a : {COMM11, COMM21}) {
        a->setCheckable(true);
        grupoPuertos->addAction(a);
    }
    COMM11->setChecked(true);
    Opciones1->addMenu(CambiarPuerto1);
    RutaMpasm1 = accion(Opciones1, "RutaMpasm1", QStringLiteral("Ruta Ensamblador"),
                        QKeySequence(QStringLiteral("Ctrl+P")));
    Herramientas1->addMenu(Opciones1);
    barraMenu->addMenu(Herramientas1);

    Ejecucin1 = submenu(this, "Ejecucin1", QStringLiteral("Eje&cución"));
    Ejecucin2 =
        accion(Ejecucin1, "Ejecucin2", QStringLiteral("Ejecución"), QKeySequence(Qt::Key_F9));
    Ejecucindesde1 = accion(Ejecucin1, "Ejecucindesde1", QStringLiteral("Ejecución desde"),
                            QKeySequence(Qt::CTRL | Qt::Key_F9));
    PlacaVirtual1 = accion(Ejecucin1, "PlacaVirtual1", QStringLiteral("Placa virtual"));
    PlacaVirtual1->setEnabled(false);
    barraMenu->addMenu(Ejecucin1);

    Ayuda1 = submenu(this, "Ayuda1", QStringLiteral("Ay&uda"));
    ManualdeUsuario1 = accion(Ayuda1, "ManualdeUsuario1", QStringLiteral("Manual de Usuario"),
                              QKeySequence(Qt::Key_F1));
    AcercadeVireo1 = accion(Ayuda1, "AcercadeVireo1", QStringLiteral("Acerca de Vireo"),
                            QKeySequence(Qt::Key_F12));
    barraMenu->addMenu(Ayuda1);

    // ---- Tool bars and the synchronise button ----
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel1"));
    setCentralWidget(central);

    CoolBar1 = new QWidget(central);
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

    auto* banda = new QHBoxLayout(CoolBar1);
    banda->setContentsMargins(2, 2, 2, 2);
    banda->setSpacing(6);
    banda->addWidget(ToolBar2);
    banda->addWidget(ToolBar3);
    banda->addStretch(1);
    banda->addWidget(BSincro, 0, Qt::AlignRight | Qt::AlignTop);

    // ---- Pages ----
    PageControl1 = new QTabWidget(central);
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

    auto* columna = new QVBoxLayout(central);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(CoolBar1);
    columna->addWidget(PageControl1, 1);
    columna->addStretch(0);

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

    // ---- Handlers ----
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
            [this](int fila, int col) { PosicionCursor->setText(TextoPosicion(fila, col)); });
    connect(Ensamblar1, &QAction::triggered, TabSheet1, &PaginaEditor::Ensamblar1Click);
    connect(TestCARD1, &QAction::triggered, Ordenes, &OrdenesPlaca::TestCARD1Click);
    connect(CopiarPICTarjeta1, &QAction::triggered, Ordenes, &OrdenesPlaca::CopiarPICTarjeta1Click);
    connect(LeerTarjPIC1, &QAction::triggered, Ordenes, &OrdenesPlaca::LeerTarjPIC1Click);
    connect(COMM11, &QAction::triggered, this, &TForm1::COMM11Click);
    connect(COMM21, &QAction::triggered, this, &TForm1::COMM21Click);
    connect(RutaMpasm1, &QAction::triggered, this, &TForm1::RutaMpasm1Click);
    connect(Ejecucin2, &QAction::triggered, Ordenes, &OrdenesPlaca::Ejecucin2Click);
    connect(Ejecucindesde1, &QAction::triggered, Ordenes, &OrdenesPlaca::Ejecucindesde1Click);
    connect(PlacaVirtual1, &QAction::triggered, this, &TForm1::PlacaVirtual1Click);
    connect(ManualdeUsuario1, &QAction::triggered, this, &TForm1::ManualdeUsuario1Click);
    connect(AcercadeVireo1, &QAction::triggered, this, &TForm1::AcercadeVireo1Click);
    connect(Leerbyte1, &QAction::triggered, this, &TForm1::Leerbyte1Click);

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

    // An adapter pulled mid-command shows in the status bar as soon as the channel sees it.
    ctx.canal.alPerderPuerto = [this] { ActualizarEstadoPuerto(); };
    // The virtual board tells here of a change that it could not keep.
    ctx.canal.alFallarTransporte = [this](const QString& texto) {
        ctx.dialogos.Caja(texto, QStringLiteral("ERROR"));
    };
    FormCreate();
}

TForm1::~TForm1() {
    ctx.canal.alPerderPuerto = nullptr;
    ctx.canal.alFallarTransporte = nullptr;
}

void TForm1::HabilitarPlaca(bool on) {
    TabSheet2->HabilitarPlaca(on);
    TabSheet3->HabilitarPlaca(on);
    TabSheet4->HabilitarPlaca(on);
    LeerMemoria1->menuAction()->setEnabled(on);
    for (QAction* a :
         {TestCARD1, CopiarPICTarjeta1, LeerTarjPIC1, Ejecucin2, Ejecucindesde1, Verificar1})
        a->setEnabled(on);
    for (QToolButton* b : {ToolButton12, ToolButton13, ToolButton14, ToolButton16, ToolButton17})
        b->setEnabled(on);
}

void TForm1::HabilitarEdicion(bool on) {
    for (QAction* a : {Copiar1, Cortar1, Pegar1, SeleccionarTodo1, Buscar1, Reemplazar1})
        a->setEnabled(on);
    for (QToolButton* b : {ToolButton6, ToolButton7, ToolButton8, ToolButton10, ToolButton11})
        b->setEnabled(on);
}

void TForm1::ActualizarEstadoPuerto() {
    const int puerto = ctx.config.PuertoActual;
    const QString dispositivo = deviceForPort(puerto);
    const QString nombre =
        dispositivo == QLatin1String("virtual") ? QStringLiteral("placa virtual") : dispositivo;
    QString texto = QStringLiteral("Puerto COM%1 (%2): ").arg(puerto).arg(nombre);
    const ByteTransport* transporte = ctx.canal.transporte();
    if (transporte && transporte->isOpen()) {
        texto += ctx.canal.puertoPerdido() ? QStringLiteral("conexión perdida")
                                           : QStringLiteral("abierto");
    } else {
        texto += QStringLiteral("no abierto");
        const QString porque = transporte ? describeOpenFailure(*transporte, dispositivo)
                                          : describeOpenError(OpenError::Other, dispositivo);
        if (!porque.isEmpty()) texto += QStringLiteral(". ") + porque;
    }
    EstadoPuerto->setText(texto);
    ByteTransport* abierto = ctx.canal.transporte();
    PlacaVirtual1->setEnabled(abierto && abierto->virtualBoard() && abierto->isOpen());
}

void TForm1::PlacaVirtual1Click() {
    if (!PlacaVirtual)
        PlacaVirtual = new VentanaPlacaVirtual(
            [this] {
                ByteTransport* transporte = ctx.canal.transporte();
                VirtualBoardTransport* placa = transporte ? transporte->virtualBoard() : nullptr;
                return placa && placa->isOpen() ? placa : nullptr;
            },
            this);
    PlacaVirtual->show();
    PlacaVirtual->raise();
    PlacaVirtual->activateWindow();
}

void TForm1::FormCreate() {
    // The font boxes and the column widths are set by the pages that own them; what is left
    // is the window's size, known only now that every page has its contents.
    const int extra = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    resize(QSize(kAnchoCliente, kAltoCliente + extra).expandedTo(minimumSizeHint()));
    if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        QRect marco = frameGeometry();
        marco.moveCenter(pantalla->availableGeometry().center());
        move(marco.topLeft());
    }
}

void TForm1::FormShow() {
    TabSheet1->FijarTabulaciones();
    DirectorioInicial = QDir::currentPath();
    LeerConfiguracion();
    ctx.canal.AbrirPuerto(ctx.config.PuertoActual);
    ActualizarEstadoPuerto();
    (ctx.config.PuertoActual == 2 ? COMM21 : COMM11)->setChecked(true);
    ctx.esperar(1000);
    if (SplashScreen1) SplashScreen1->hide();
    if (ctx.protocolo.Sincronizar()) {
        HabilitarPlaca(true);
    } else {
        ctx.dialogos.Caja(QStringLiteral("Sincronización inicial fallida"), mensajes::kError);
        HabilitarPlaca(false);
    }
    ActualizarEstadoPuerto();
    HabilitarEdicion(false);
    InicializarRejillas(32);
    InicializarRejillas(64);
    InicializarRejillas(80);
    InicializarRejillas(512);
    ctx.memoria.BorrarImagenPrograma();
}

void TForm1::FormClose() {
    ctx.canal.CerrarPuerto();
    if (SplashScreen1) SplashScreen1->Cerrar();
}

void TForm1::BSincroClick() {
    if (ctx.protocolo.Sincronizar())
        HabilitarPlaca(true);
    else
        ctx.dialogos.Caja(mensajes::kSincronizacionFallida, mensajes::kError);
    ActualizarEstadoPuerto();
}

void TForm1::CambiarPuerto(int puerto) {
    ctx.canal.CerrarPuerto();
    ctx.config.PuertoActual = puerto;
    GuardarConfiguracion();
    ctx.canal.AbrirPuerto(puerto);
    (puerto == 2 ? COMM21 : COMM11)->setChecked(true);
    ActualizarEstadoPuerto();
}

void TForm1::COMM11Click() {
    CambiarPuerto(1);
}

void TForm1::COMM21Click() {
    CambiarPuerto(2);
}

void TForm1::SeguirHojaVisible() {
    QWidget* ahora = PageControl1->isVisibleTo(this) ? PageControl1->currentWidget() : nullptr;
    if (ahora == hojaVisible_) return;
    QWidget* antes = hojaVisible_;
    hojaVisible_ = ahora;
    if (antes == TabSheet1) TabSheet1Hide();
    if (ahora == TabSheet1)
        TabSheet1Show();
    else if (ahora == TabSheet2)
        TabSheet2Show();
    else if (ahora == TabSheet3)
        TabSheet3Show();
    else if (ahora == TabSheet4)
        TabSheet4Show();
}

void TForm1::TabSheet1Show() {
    Guardar1->setEnabled(true);
    ToolButton3->setEnabled(true);
    EscrRangoMemo1->setEnabled(false);
    if (TabSheet1->EnsamblarHabilitado()) Ensamblar1->setEnabled(true);
    HabilitarEdicion(true);
    setWindowTitle(TituloEditor);
    PosicionCursor->setText(
        TextoPosicion(TabSheet1->Texto->lineaActual(), TabSheet1->Texto->columnaActual()));
    PosicionCursor->show();
}

void TForm1::TabSheet2Show() {
    Guardar1->setEnabled(true);
    ToolButton3->setEnabled(true);
    EscrRangoMemo1->setEnabled(false);
    setWindowTitle(TituloPrograma);
}

void TForm1::TabSheet3Show() {
    Guardar1->setEnabled(false);
    ToolButton3->setEnabled(false);
    EscrRangoMemo1->setEnabled(true);
}

void TForm1::TabSheet4Show() {
    TabSheet3Show();
}

void TForm1::TabSheet1Hide() {
    PosicionCursor->hide();
    Ensamblar1->setEnabled(false);
    HabilitarEdicion(false);
}

void TForm1::Button1Click() {
    HabilitarPlaca(true);
}

void TForm1::AcercadeVireo1Click() {
    if (AboutBox) ctx.dialogos.Modal(*AboutBox);
}

void TForm1::ManualdeUsuario1Click() {
    if (!ManualUsuario) return;
    ManualUsuario->show();
    ManualUsuario->raise();
    ManualUsuario->activateWindow();
}

void TForm1::InicializarRejillas(int codigo) {
    switch (codigo) {
    case 32:
        TabSheet3->InicializarRejilla();
        break;
    case 64:
    case 80:
        TabSheet4->InicializarRejillas(codigo);
        break;
    case 512:
        TabSheet2->InicializarRejillas();
        break;
    default:
        break;
    }
}

void TForm1::Leerbyte1Click() {
    if (PageControl1->currentWidget() == TabSheet3)
        TabSheet3->Leerbyte1Click();
    else
        TabSheet4->Leerbyte1Click();
}

void TForm1::ToolButton2Click() {
    if (PageControl1->currentWidget() == TabSheet1)
        Abrir1Click();
    else
        TabSheet2->Abrirhex1Click();
}

// Not modal: the dialog disables this window itself while it is shown.
void TForm1::EscrRangoMemo1Click() {
    Form4->show();
    Form4->raise();
    Form4->activateWindow();
}

void TForm1::RutaMpasm1Click() {
    Form3->show();
}

void TForm1::LeerConfiguracion() {
    const bool completa = ctx.config.LeerConfiguracion(DirectorioInicial);
    COMM11->setChecked(ctx.config.PuertoActual == 1);
    COMM21->setChecked(ctx.config.PuertoActual == 2);
    // A directory that is gone leaves the dialog where it was; the setting keeps its text.
    if (completa && Form3) Form3->CambiarDirectorio(ctx.config.RutaEnsamblador);
    if (Form3) Form3->NombrarEnsamblador(ctx.config.NombreEnsamblador);
}

void TForm1::GuardarConfiguracion() {
    if (ctx.config.GuardarConfiguracion(DirectorioInicial) || avisoConfiguracion_) return;
    // Every later change would fail the same way: one word is enough.
    avisoConfiguracion_ = true;
    ctx.dialogos.Mensaje(QStringLiteral("No es posible guardar la configuración en %1")
                             .arg(QDir::toNativeSeparators(
                                 QDir(DirectorioInicial).filePath(QStringLiteral("vireo.cfg")))));
}

void TForm1::FijarEnsamblador(const QString& directorio, const QString& nombre) {
    ctx.config.NombreEnsamblador = nombre;
    ctx.config.RutaEnsamblador = directorio;
    if (Form3) Form3->NombrarEnsamblador(nombre);
    GuardarConfiguracion();
}

void TForm1::MostrarHoja(Hoja hoja) {
    QWidget* const hojas[] = {TabSheet1, TabSheet2, TabSheet3, TabSheet4};
    PageControl1->setCurrentWidget(hojas[static_cast<int>(hoja)]);
}

void TForm1::AbrirPaginas() {
    if (!PageControl1->isHidden()) return;
    PageControl1->show();
    HabilitarGuardar(true);
    Cerrar1->setEnabled(true);
}

void TForm1::MostrarTituloPrograma(const QString& ruta) {
    TituloPrograma = kPrefijoTitulo + ruta;
    setWindowTitle(TituloPrograma);
}

void TForm1::MenuCelda(const QPoint& global) {
    MenuLeerByte->popup(global);
}

void TForm1::MostrarProgreso(const QString& titulo, const QString& texto, int maximo) {
    setEnabled(false);
    Form5->Preparar(titulo, texto, maximo);
    Form5->show();
    ctx.esperar(100);
    // One pass so the window is painted before the transfer blocks the thread.
    QCoreApplication::processEvents();
    setCursor(Qt::WaitCursor);
}

void TForm1::CerrarProgreso() {
    Form5->close();
    unsetCursor();
    setEnabled(true);
}

Progreso TForm1::ProgresoBarra() {
    return Form5->ProgresoBarra();
}

int TForm1::DireccionMaxima() const {
    const QWidget* frente = PageControl1->currentWidget();
    if (frente == TabSheet3) return 0xFF;
    if (frente == TabSheet4) return 0x1FF;
    return -1;
}

void TForm1::MostrarEscrita(int direccion, const QString& texto) {
    if (DireccionMaxima() == 0x1FF)
        TabSheet4->MostrarCeldaRam(direccion, texto);
    else
        TabSheet3->MostrarCelda(direccion, texto);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!mostrado_) {
        mostrado_ = true;
        FormShow();
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!ConfirmarCierre()) {
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

} // namespace vireo

// The main window built in named steps: the menus, the tool bars, the pages, the status bar,
// and the connections of each to its handlers.
#include "app/TForm1.h"

#include "device/PicPart.h"

#include "operations/OrdenesPlaca.h"
#include "operations/TForm2.h"
#include "source/EditorCodigo.h"
#include "source/PaginaEditor.h"
#include "terminal/VentanaTerminal.h"
#include "views/EdicionCeldas.h"
#include "views/PaginaPrograma.h"
#include "views/PaginasDatos.h"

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

} // namespace

void TForm1::CrearMenus() {
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    CrearMenuArchivo();
    CrearMenuEdicion();
    CrearMenuHerramientas();
    CrearMenuEjecucion();
    CrearMenuDepuracion();
    CrearMenuAyuda();
}

void TForm1::CrearMenuArchivo() {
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
    menuBar()->addMenu(Archivo1);
}

void TForm1::CrearMenuEdicion() {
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
    menuBar()->addMenu(Edicion1);
}

void TForm1::CrearMenuHerramientas() {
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
    // Not the pins panel of "Ejecución", which has the same words: this one makes the virtual
    // board the port.
    PlacaVirtual2 = accion(CambiarPuerto1, "PlacaVirtualPuerto1", QStringLiteral("Placa virtual"),
                           QKeySequence(QStringLiteral("Ctrl+3")));
    auto* grupoPuertos = new QActionGroup(this);
    grupoPuertos->setObjectName(QStringLiteral("GrupoPuertos"));
    grupoPuertos->setExclusive(true);
    for (QAction* a : {COMM11, COMM21, PlacaVirtual2}) {
        a->setCheckable(true);
        grupoPuertos->addAction(a);
    }
    COMM11->setChecked(true);
    CambiarPuerto1->addSeparator();
    ElegirPuerto1 = accion(CambiarPuerto1, "ElegirPuerto1", QStringLiteral("Elegir puerto..."));
    Opciones1->addMenu(CambiarPuerto1);
    PicPlaca1 = submenu(Opciones1, "PicPlaca1", QStringLiteral("Microcontrolador de la placa"));
    auto* grupoPic = new QActionGroup(this);
    grupoPic->setObjectName(QStringLiteral("GrupoPicPlaca"));
    grupoPic->setExclusive(true);
    for (const sim::PicPart& parte : sim::picParts()) {
        QAction* a = PicPlaca1->addAction(parte.displayName());
        a->setObjectName(QStringLiteral("Pic") + parte.displayName().mid(3));
        a->setCheckable(true);
        a->setData(int(parte.model));
        a->setChecked(parte.model == sim::PicModel::F877);
        grupoPic->addAction(a);
    }
    connect(grupoPic, &QActionGroup::triggered, this, &TForm1::PicPlacaClick);
    Opciones1->addMenu(PicPlaca1);
    RutaMpasm1 = accion(Opciones1, "RutaMpasm1", QStringLiteral("Ruta Ensamblador"),
                        QKeySequence(QStringLiteral("Ctrl+P")));
    Herramientas1->addMenu(Opciones1);
    menuBar()->addMenu(Herramientas1);
}

void TForm1::CrearMenuEjecucion() {
    Ejecucin1 = submenu(this, "Ejecucin1", QStringLiteral("Eje&cución"));
    Ejecucin2 =
        accion(Ejecucin1, "Ejecucin2", QStringLiteral("Ejecución"), QKeySequence(Qt::Key_F9));
    Ejecucindesde1 = accion(Ejecucin1, "Ejecucindesde1", QStringLiteral("Ejecución desde"),
                            QKeySequence(Qt::CTRL | Qt::Key_F9));
    PlacaVirtual1 = accion(Ejecucin1, "PlacaVirtual1", QStringLiteral("Placa virtual"));
    PlacaVirtual1->setEnabled(false);
    Terminal1 = accion(Ejecucin1, "Terminal1", QStringLiteral("Terminal"),
                       QKeySequence(QStringLiteral("Ctrl+T")));
    menuBar()->addMenu(Ejecucin1);
}

void TForm1::CrearMenuAyuda() {
    Ayuda1 = submenu(this, "Ayuda1", QStringLiteral("Ay&uda"));
    ManualdeUsuario1 = accion(Ayuda1, "ManualdeUsuario1", QStringLiteral("Manual de Usuario"),
                              QKeySequence(Qt::Key_F1));
    AcercadeVireo1 = accion(Ayuda1, "AcercadeVireo1", QStringLiteral("Acerca de Vireo"),
                            QKeySequence(Qt::Key_F12));
    menuBar()->addMenu(Ayuda1);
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
    // A row of its own: next to the others its eleven buttons do not fit the window.
    filas->addWidget(BarraDepuracion);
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

    // Under the tool bars, above the pages: seen at once, in the way of nothing.
    AvisoSinPlaca = new QFrame(centralWidget());
    AvisoSinPlaca->setObjectName(QStringLiteral("AvisoSinPlaca"));
    AvisoSinPlaca->setFrameShape(QFrame::StyledPanel);
    AvisoSinPlaca->setAccessibleName(QStringLiteral("Aviso: no hay placa"));
    auto* texto = new QLabel(QStringLiteral("No ha contestado ninguna placa. Si la placa está "
                                            "conectada por un adaptador USB-serie, elija su "
                                            "puerto; si no tiene placa, use la placa virtual."),
                             AvisoSinPlaca);
    texto->setWordWrap(true);
    AvisoElegirPuerto = new QPushButton(QStringLiteral("Elegir puerto..."), AvisoSinPlaca);
    AvisoElegirPuerto->setObjectName(QStringLiteral("AvisoElegirPuerto"));
    AvisoElegirPuerto->setAccessibleName(QStringLiteral("Elegir puerto"));
    AvisoPlacaVirtual = new QPushButton(QStringLiteral("Usar la placa virtual"), AvisoSinPlaca);
    AvisoPlacaVirtual->setObjectName(QStringLiteral("AvisoPlacaVirtual"));
    AvisoPlacaVirtual->setAccessibleName(QStringLiteral("Usar la placa virtual"));
    AvisoCerrar = new QPushButton(QStringLiteral("Cerrar"), AvisoSinPlaca);
    AvisoCerrar->setObjectName(QStringLiteral("AvisoCerrar"));
    AvisoCerrar->setAccessibleName(QStringLiteral("Cerrar el aviso"));
    auto* fila = new QHBoxLayout(AvisoSinPlaca);
    fila->setContentsMargins(6, 4, 6, 4);
    fila->addWidget(texto, 1);
    fila->addWidget(AvisoElegirPuerto);
    fila->addWidget(AvisoPlacaVirtual);
    fila->addWidget(AvisoCerrar);
    AvisoSinPlaca->hide();
    if (auto* columna = qobject_cast<QVBoxLayout*>(centralWidget()->layout()))
        columna->insertWidget(1, AvisoSinPlaca);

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
    connect(PlacaVirtual2, &QAction::triggered, this, &TForm1::PlacaVirtual2Click);
    connect(ElegirPuerto1, &QAction::triggered, this, &TForm1::ElegirPuerto1Click);
    connect(AvisoElegirPuerto, &QPushButton::clicked, this, [this] {
        AvisoSinPlaca->hide();
        ElegirPuerto1Click();
    });
    connect(AvisoPlacaVirtual, &QPushButton::clicked, this, [this] {
        AvisoSinPlaca->hide();
        PlacaVirtual2->trigger();
    });
    connect(AvisoCerrar, &QPushButton::clicked, AvisoSinPlaca, &QWidget::hide);
    connect(VigiaPuerto, &QTimer::timeout, this, &TForm1::VigilarPuerto);
    connect(RutaMpasm1, &QAction::triggered, this, &TForm1::RutaMpasm1Click);
    connect(Ejecucin2, &QAction::triggered, Ordenes, &OrdenesPlaca::Ejecucin2Click);
    connect(Ejecucindesde1, &QAction::triggered, Ordenes, &OrdenesPlaca::Ejecucindesde1Click);
    connect(PlacaVirtual1, &QAction::triggered, this, &TForm1::PlacaVirtual1Click);
    connect(Terminal1, &QAction::triggered, this, &TForm1::Terminal1Click);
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
    // Every board command takes the line back through the channel, which asks the terminal to
    // let go first: the frame only opens the window.
    Terminal = new VentanaTerminal(ctx.canal, ctx.dialogos, this);
}

} // namespace vireo

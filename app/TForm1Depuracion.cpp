// The debugger in the main window: the Depuración menu and its tool bar, the dock of its
// windows, and the board's commands kept off while a program is being debugged.
#include "app/TForm1.h"

#include "boardwindow/VentanaPlacaVirtual.h"
#include "debugwindows/ControlDepuracion.h"
#include "debugwindows/PanelDepuracion.h"
#include "debugwindows/SesionDepuracion.h"
#include "device/PicPart.h"
#include "link/ByteTransport.h"
#include "link/Canal.h"
#include "source/EditorCodigo.h"
#include "source/PaginaEditor.h"
#include "views/PaginaPrograma.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace vireo {

namespace {

// Makes one Depuración command in the menu. Its short text is what the text-only tool bar shows.
// Its tool tip adds the shortcut in the platform's own notation, e.g. "Continuar (F6)".
QAction* orden(QMenu* menu, const char* nombre, const QString& texto, const QString& corto,
               const QKeySequence& atajo, const char* temaIcono) {
    auto* a = menu->addAction(texto);
    a->setObjectName(QLatin1String(nombre));
    a->setIconText(corto);
    a->setToolTip(texto + QStringLiteral(" (") + atajo.toString(QKeySequence::NativeText) +
                  QLatin1Char(')'));
    if (!atajo.isEmpty()) a->setShortcut(atajo);
    // A null theme name leaves the action without an icon. ReinicioMclr1, PuntoParada1,
    // Inspeccionar1 and VentanasDepuracion1 pass nullptr and get none.
    if (temaIcono) a->setIcon(QIcon::fromTheme(QLatin1String(temaIcono)));
    return a;
}

} // namespace

void TForm1::CrearMenuDepuracion() {
    Depuracion1 = new QMenu(QStringLiteral("&Depuración"), this);
    Depuracion1->setObjectName(QStringLiteral("Depuracion1"));
    // The menu's own action is given a name apart from the menu widget's name.
    Depuracion1->menuAction()->setObjectName(QStringLiteral("Depuracion1Accion"));
    QMenu* m = Depuracion1;
    IniciarDepuracion1 =
        orden(m, "IniciarDepuracion1", QStringLiteral("Iniciar depuración"),
              QStringLiteral("Depurar"), QKeySequence(Qt::SHIFT | Qt::Key_F9), "debug-run");
    Continuar1 = orden(m, "Continuar1", QStringLiteral("Continuar"), QStringLiteral("Continuar"),
                       QKeySequence(Qt::Key_F6), "media-playback-start");
    Pausa1 = orden(m, "Pausa1", QStringLiteral("Pausa"), QStringLiteral("Pausa"),
                   QKeySequence(Qt::SHIFT | Qt::Key_F6), "media-playback-pause");
    m->addSeparator();
    PasoAPaso1 = orden(m, "PasoAPaso1", QStringLiteral("Paso a paso"), QStringLiteral("Paso"),
                       QKeySequence(Qt::Key_F11), "debug-step-into");
    PasoPorEncima1 =
        orden(m, "PasoPorEncima1", QStringLiteral("Paso por encima"), QStringLiteral("Por encima"),
              QKeySequence(Qt::Key_F10), "debug-step-over");
    SalirRutina1 =
        orden(m, "SalirRutina1", QStringLiteral("Salir de la rutina"), QStringLiteral("Salir"),
              QKeySequence(Qt::SHIFT | Qt::Key_F11), "debug-step-out");
    HastaCursor1 = orden(m, "HastaCursor1", QStringLiteral("Ejecutar hasta el cursor"),
                         QStringLiteral("Al cursor"), QKeySequence(Qt::CTRL | Qt::Key_F10),
                         "debug-run-cursor");
    m->addSeparator();
    PasoAtras1 = orden(m, "PasoAtras1", QStringLiteral("Paso atrás"), QStringLiteral("Atrás"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11), "edit-undo");
    Retroceder1 =
        orden(m, "Retroceder1", QStringLiteral("Retroceder"), QStringLiteral("Retroceder"),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), "media-seek-backward");
    m->addSeparator();
    ReinicioEncendido1 = orden(m, "ReinicioEncendido1", QStringLiteral("Reinicio de encendido"),
                               QStringLiteral("Reinicio"),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F2), "view-refresh");
    ReinicioMclr1 = orden(m, "ReinicioMclr1", QStringLiteral("Reinicio por MCLR"),
                          QStringLiteral("MCLR"), QKeySequence(Qt::SHIFT | Qt::Key_F2), nullptr);
    DetenerDepuracion1 = orden(m, "DetenerDepuracion1", QStringLiteral("Detener depuración"),
                               QStringLiteral("Detener"),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9), "process-stop");
    m->addSeparator();
    PuntoParada1 =
        orden(m, "PuntoParada1", QStringLiteral("Poner o quitar punto de parada"),
              QStringLiteral("Punto de parada"), QKeySequence(Qt::SHIFT | Qt::Key_F8), nullptr);
    Inspeccionar1 = orden(m, "Inspeccionar1", QStringLiteral("Añadir a inspección"),
                          QStringLiteral("Inspeccionar"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F7), nullptr);
    VentanasDepuracion1 = orden(m, "VentanasDepuracion1", QStringLiteral("Ventanas de depuración"),
                                QStringLiteral("Ventanas"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), nullptr);
    menuBar()->addMenu(Depuracion1);

    BarraDepuracion = new QToolBar(this);
    BarraDepuracion->setObjectName(QStringLiteral("BarraDepuracion"));
    BarraDepuracion->setAccessibleName(QStringLiteral("Barra de depuración"));
    BarraDepuracion->setMovable(false);
    BarraDepuracion->setFloatable(false);
    // Text only: each button shows the action's iconText, the short label passed to orden.
    BarraDepuracion->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Eleven buttons across the window's first width: each as wide as its text and a little.
    BarraDepuracion->layout()->setSpacing(1);
    // PuntoParada1, Inspeccionar1, VentanasDepuracion1 and ReinicioMclr1 are left out, so they are
    // reached through the menu and their shortcuts. The first two can also be reached through the
    // context menus built in CrearDepuracion.
    for (QAction* a :
         {IniciarDepuracion1, Continuar1, Pausa1, PasoAPaso1, PasoPorEncima1, SalirRutina1,
          HastaCursor1, PasoAtras1, Retroceder1, ReinicioEncendido1, DetenerDepuracion1}) {
        BarraDepuracion->addAction(a);
        // addAction made a button for the action, and that button is named "Boton" plus the
        // action's name, e.g. BotonContinuar1.
        QWidget* b = BarraDepuracion->widgetForAction(a);
        b->setObjectName(QLatin1String("Boton") + a->objectName());
        b->setAccessibleName(a->text());
        // A click on these buttons does not take the keyboard focus, so it stays in the widget
        // that had it.
        b->setFocusPolicy(Qt::NoFocus);
        // Width is the short label's pixel advance plus 10. "Al cursor" measuring 50 pixels in the
        // button's font gives a 60-pixel button.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(a->iconText()) + 10);
    }
}

void TForm1::CrearDepuracion() {
    // The control reaches the frame only through these callbacks. Each one reads the frame's state
    // when the control calls it, not when it is built.
    ControlDepuracion::Marco marco;
    marco.rutaFuente = [this] { return RutaFuente(); };
    // TituloPrograma holds kPrefijoTitulo followed by the path. Dropping the prefix leaves the hex
    // file's path, which is empty when no program was named.
    marco.rutaHex = [this] { return TituloPrograma.mid(kPrefijoTitulo.size()); };
    // Gives the virtual board only when the channel has a transport, that transport is open, and
    // its virtual board is itself open. Any other case gives nullptr.
    marco.placaVirtual = [this]() -> VirtualBoardTransport* {
        ByteTransport* t = ctx.canal.transporte();
        VirtualBoardTransport* placa = t && t->isOpen() ? t->virtualBoard() : nullptr;
        return placa && placa->isOpen() ? placa : nullptr;
    };
    // A PicPlaca setting that names no known part falls back to the F877 model.
    marco.picPlaca = [this] {
        return sim::findPicPart(ctx.config.PicPlaca).value_or(sim::PicModel::F877);
    };
    // Opens a source only when the editor has no unsaved edits. With edits it returns false at
    // once, without asking the question DejarProyecto would ask.
    marco.abrirFuente = [this](const QString& ruta) {
        return !TabSheet1->TextoModificado() && AbrirFuente(ruta);
    };
    // The start or stop of a session is passed with enMarcha false. Whether the session runs
    // arrives later, through enMarchaCambiada.
    marco.depurando = [this](bool depurando) { HabilitarDepuracion(depurando, false); };
    // The label is hidden for an empty text, so it takes no room in the status bar.
    marco.estado = [this](const QString& texto) {
        EstadoDepuracion->setText(texto);
        EstadoDepuracion->setVisible(!texto.isEmpty());
    };
    // The control works on the editor widget, the program page and the shared memory. Depuracion
    // must exist before its actions are connected below.
    Depuracion = new ControlDepuracion(*TabSheet1->Texto, *TabSheet2, ctx.memoria, marco, this);
    addDockWidget(Qt::RightDockWidgetArea, Depuracion->panel());

    EstadoDepuracion = new QLabel(this);
    EstadoDepuracion->setObjectName(QStringLiteral("EstadoDepuracion"));
    EstadoDepuracion->setAccessibleName(QStringLiteral("Estado de la depuración"));
    EstadoDepuracion->hide();
    // Stretch factor 2 gives this label a larger share of the status bar's spare width than
    // widgets added with a smaller one.
    statusBar()->addWidget(EstadoDepuracion, 2);

    ControlDepuracion* d = Depuracion;
    connect(IniciarDepuracion1, &QAction::triggered, d, &ControlDepuracion::Iniciar);
    connect(Continuar1, &QAction::triggered, d, &ControlDepuracion::Continuar);
    connect(Pausa1, &QAction::triggered, d, &ControlDepuracion::Pausar);
    connect(PasoAPaso1, &QAction::triggered, d, &ControlDepuracion::PasoAPaso);
    connect(PasoPorEncima1, &QAction::triggered, d, &ControlDepuracion::PasoPorEncima);
    connect(SalirRutina1, &QAction::triggered, d, &ControlDepuracion::SalirDeRutina);
    connect(HastaCursor1, &QAction::triggered, d, &ControlDepuracion::HastaCursor);
    connect(PasoAtras1, &QAction::triggered, d, &ControlDepuracion::PasoAtras);
    connect(Retroceder1, &QAction::triggered, d, &ControlDepuracion::Retroceder);
    connect(ReinicioEncendido1, &QAction::triggered, d, &ControlDepuracion::ReinicioEncendido);
    connect(ReinicioMclr1, &QAction::triggered, d, &ControlDepuracion::ReinicioMclr);
    connect(DetenerDepuracion1, &QAction::triggered, d, &ControlDepuracion::Detener);
    connect(PuntoParada1, &QAction::triggered, d, &ControlDepuracion::AlternarPuntoParada);
    connect(Inspeccionar1, &QAction::triggered, d, &ControlDepuracion::InspeccionarPalabra);
    // Shows the dock again after the user has closed it. The action only shows the dock, never
    // hides it.
    connect(VentanasDepuracion1, &QAction::triggered, d, [d] { d->panel()->show(); });
    // The running flag comes from the signal and the debugging flag from the control at that
    // moment, so both enabling rules are worked out together.
    connect(d, &ControlDepuracion::enMarchaCambiada, this,
            [this](bool enMarcha) { HabilitarDepuracion(Depuracion->depurando(), enMarcha); });
    // The pins panel shows the debugged PIC at every stop (and, from its own timer, while it
    // runs).
    connect(&d->sesion(), &SesionDepuracion::detenida, this, [this] {
        // The panel is refreshed only while it is visible. A hidden panel is left as it was.
        if (PlacaVirtual && PlacaVirtual->isVisible()) PlacaVirtual->Actualizar();
    });
    // The editor's own menu, with the debugger's two actions on the line or name clicked.
    EditorCodigo* editor = TabSheet1->Texto;
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this, [this, editor](const QPoint& p) {
        // With no selection, the caret moves to the click, so the two debugger actions act on the
        // line or word under the mouse. An existing selection is kept.
        if (!editor->textCursor().hasSelection())
            editor->setTextCursor(editor->cursorForPosition(p));
        QMenu* menu = editor->createStandardContextMenu(p);
        // Each request builds a new menu, and deleting it on close keeps them from piling up.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        menu->addAction(Inspeccionar1);
        menu->addAction(PuntoParada1);
        // The request gives a point in the viewport's coordinates, so the popup position is mapped
        // through the viewport, not through the editor.
        menu->popup(editor->viewport()->mapToGlobal(p));
    });
    // The mnemonic grid's menu: the breakpoint on the row clicked.
    QTableView* rejilla = TabSheet2->SGProg2;
    rejilla->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rejilla, &QWidget::customContextMenuRequested, this, [this, rejilla](const QPoint& p) {
        const QModelIndex fila = rejilla->indexAt(p);
        // A click below the last row, or in empty space, shows no menu.
        if (!fila.isValid()) return;
        // The clicked row becomes current, so the breakpoint action works on it rather than on the
        // row chosen before.
        rejilla->setCurrentIndex(fila);
        auto* menu = new QMenu(rejilla);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(PuntoParada1);
        menu->popup(rejilla->viewport()->mapToGlobal(p));
    });
    // Starting state: not debugging. Among the commands this method sets, only Iniciar depuración
    // is on, and no board states have been recorded yet.
    HabilitarDepuracion(false, false);
}

// Receives the session's two flags. The board commands are recorded and switched off once when
// debugging begins, and restored when it ends. The debugger commands follow both flags on every
// call.
void TForm1::HabilitarDepuracion(bool depurando, bool enMarcha) {
    // The commands that would talk to the board or change the program being debugged.
    const QList<QObject*> placa{Ejecucin2,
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
                                TabSheet2->VerificarProg};
    // The list mixes actions and widgets. Anything that is not a QAction is taken to be a QWidget.
    const auto habilitado = [](QObject* o) {
        if (auto* a = qobject_cast<QAction*>(o)) return a->isEnabled();
        return static_cast<QWidget*>(o)->isEnabled();
    };
    const auto habilitar = [](QObject* o, bool on) {
        if (auto* a = qobject_cast<QAction*>(o))
            a->setEnabled(on);
        else
            static_cast<QWidget*>(o)->setEnabled(on);
    };
    // The snapshot is taken only on the first call of a session. Later calls while debugging, e.g.
    // each enMarchaCambiada, find the list full and leave the saved states alone, instead of
    // recording the false just set.
    if (depurando && habilitadosAntes_.isEmpty()) {
        for (QObject* o : placa) {
            habilitadosAntes_.append({o, habilitado(o)});
            habilitar(o, false);
        }
    } else if (!depurando && !habilitadosAntes_.isEmpty()) {
        // Each item gets back the state it had before the session, so Verificar1 that was off at
        // the start is still off after Detener.
        for (const auto& [o, on] : habilitadosAntes_)
            habilitar(o, on);
        habilitadosAntes_.clear();
    }
    // The pins panel shows the debugged PIC, whatever the port.
    ByteTransport* abierto = ctx.canal.transporte();
    // The pins panel is usable during a session whatever the port. Outside a session, it is usable
    // only when the open transport is backed by a virtual board.
    PlacaVirtual1->setEnabled(depurando ||
                              (abierto && abierto->virtualBoard() && abierto->isOpen()));
    // Stepping needs a stopped session. depurando true with enMarcha true turns Pausa on and the
    // seven step commands off; with enMarcha false it is the other way round.
    const bool parado = depurando && !enMarcha;
    IniciarDepuracion1->setEnabled(!depurando);
    for (QAction* a : {Continuar1, PasoAPaso1, PasoPorEncima1, SalirRutina1, HastaCursor1,
                       PasoAtras1, Retroceder1})
        a->setEnabled(parado);
    Pausa1->setEnabled(depurando && enMarcha);
    ReinicioEncendido1->setEnabled(depurando);
    ReinicioMclr1->setEnabled(depurando);
    DetenerDepuracion1->setEnabled(depurando);
}

} // namespace vireo

// Start-up, the board and editing commands' enabling, synchronising again, the port menu,
// the status bar and closing, on the whole program over a scripted board.

#include "app/TSplashScreen1.h"
#include "link/Ports.h"
#include "support/gui/FormFixture.h"

#include "source/EditorCodigo.h"
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace vireo;
using namespace vireo::test;

namespace {

// These are the recorded forms of the message boxes. kOnline follows a successful handshake,
// kFalloInicial a failed one at start-up, and kFallo a failed later synchronisation.
const QString kOnline = QStringLiteral("caja:PLACA ESTA ONLINE:La placa ha sido conectada :)");
const QString kFalloInicial = QStringLiteral("caja:ERROR:Sincronización inicial fallida");
const QString kFallo = QStringLiteral("caja:ERROR:Sincronización fallida");

// Every control that sends a command to the board, by name, with its enabled state.
QMap<QString, bool> estadoPlaca(TForm1& f) {
    QMap<QString, bool> e;
    // LeerMemoria1 is a submenu, so its enabled state is read from its menu action.
    e[QStringLiteral("LeerMemoria1")] = f.LeerMemoria1->menuAction()->isEnabled();
    for (QAction* a : {f.TestCARD1, f.CopiarPICTarjeta1, f.LeerTarjPIC1, f.Ejecucin2,
                       f.Ejecucindesde1, f.Verificar1})
        e[a->objectName()] = a->isEnabled();
    for (QToolButton* b :
         {f.ToolButton12, f.ToolButton13, f.ToolButton14, f.ToolButton16, f.ToolButton17})
        e[b->objectName()] = b->isEnabled();
    for (QPushButton* b :
         {f.TabSheet4->LRam, f.TabSheet3->LEprom, f.TabSheet2->LUsu, f.TabSheet4->ERam,
          f.TabSheet3->EsEprom, f.TabSheet2->EProg, f.TabSheet2->VerificarProg})
        if (b) e[b->objectName()] = b->isEnabled();
    return e;
}

// The same controls, all with one state.
QMap<QString, bool> todos(QMap<QString, bool> e, bool on) {
    for (auto it = e.begin(); it != e.end(); ++it)
        it.value() = on;
    return e;
}

// These are the editing commands of the menu and the tool bar.
QMap<QString, bool> estadoEdicion(TForm1& f) {
    QMap<QString, bool> e;
    for (QAction* a :
         {f.Copiar1, f.Cortar1, f.Pegar1, f.SeleccionarTodo1, f.Buscar1, f.Reemplazar1})
        e[a->objectName()] = a->isEnabled();
    for (QToolButton* b :
         {f.ToolButton6, f.ToolButton7, f.ToolButton8, f.ToolButton10, f.ToolButton11})
        e[b->objectName()] = b->isEnabled();
    return e;
}

// Shows the main window as the splash timer does, which runs its first show.
void arrancar(FormFixture& fx) {
    // Calling the timer's slot directly runs the first show at once, so the checks after it need
    // no event loop.
    fx.app.iniciar();
    fx.app.splash().Timer1Timer();
}

} // namespace

class TestArranque : public QObject {
    Q_OBJECT

private slots:
    void arranque_data();
    void arranque();
    void arranqueOrdenDePasos();
    void arranqueBorraImagenYTomaDirectorio();
    void arranqueConPuertoGuardado();
    void sincronizarDeNuevo_data();
    void sincronizarDeNuevo();
    void botonOcultoHabilitaPlaca();
    void cambioDePuerto_data();
    void cambioDePuerto();
    void barraDeEstado_data();
    void barraDeEstado();
    void barraDeEstadoConPuertoPerdido();
    void pestanas();
    void pestanasConControlOculto();
    void ensamblarAlVolverAlEditor_data();
    void ensamblarAlVolverAlEditor();
    void cierreCierraPuertoYTermina();
    void cierreCanceladoNoCierra();
};

void TestArranque::arranque_data() {
    QTest::addColumn<bool>("placa");
    QTest::addColumn<bool>("abre");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<bool>("habilitada");
    // Only when the board answers and the port opens does start-up end online. An answering board
    // behind a port that will not open fails just as an absent board does.
    QTest::newRow("placa conectada") << true << true << kOnline << true;
    QTest::newRow("sin placa") << false << true << kFalloInicial << false;
    QTest::newRow("puerto ausente") << true << false << kFalloInicial << false;
}

void TestArranque::arranque() {
    QFETCH(bool, placa);
    QFETCH(bool, abre);
    QFETCH(QString, mensaje);
    QFETCH(bool, habilitada);
    FormFixture fx;
    if (placa) fx.conectarPlaca();
    fx.peer.openSucceeds = abre;
    TForm1& f = fx.form();

    arrancar(fx);

    QVERIFY(f.isVisible());
    QVERIFY(!fx.app.splash().isVisible());
    QCOMPARE(fx.dialogos.shown, QStringList{mensaje});
    // Every board command follows the handshake's result. Every editing command is off, because no
    // editor is in front.
    QCOMPARE(estadoPlaca(f), todos(estadoPlaca(f), habilitada));
    QCOMPARE(estadoEdicion(f), todos(estadoEdicion(f), false));
    // What stays usable offline.
    QVERIFY(f.Sincronizar1->isEnabled());
    QVERIFY(f.BSincro->isEnabled());
    QVERIFY(f.COMM11->isEnabled() && f.COMM21->isEnabled());
    QVERIFY(f.Leerbyte1->isEnabled());
    QVERIFY(f.Nuevo1->isEnabled() && f.Abrir1->isEnabled() && f.Abrirhex1->isEnabled());
    // Still in their start state: no project is open.
    QVERIFY(!f.PageControl1->isVisibleTo(&f));
    QVERIFY(!f.Guardar1->isEnabled() && !f.ToolButton3->isEnabled() && !f.Cerrar1->isEnabled());
    QVERIFY(!f.EscrRangoMemo1->isEnabled());
    QVERIFY(!f.Ensamblar1->isEnabled());
    // With no project open the title is the prefix alone.
    QCOMPARE(f.windowTitle(), QStringLiteral("Vireo  -  "));
    QVERIFY(f.COMM11->isChecked() && !f.COMM21->isChecked());
}

void TestArranque::arranqueOrdenDePasos() {
    FormFixture fx;
    fx.conectarPlaca();
    TForm1& f = fx.form();
    QStringList pasos;
    // The wait is replaced so that, instead of sleeping, it records its length, whether the port
    // is open, how many RTS changes there have been so far and whether the splash is visible.
    fx.ctx.esperar = [&](int ms) {
        pasos << QStringLiteral("esperar %1 abierto=%2 rts=%3 splash=%4")
                     .arg(ms)
                     .arg(fx.peer.isOpen)
                     .arg(fx.peer.rts.size())
                     .arg(fx.app.splash().isVisible());
    };
    // The fixture may already have opened the port, so openings are counted from here and the RTS
    // log is cleared to leave only start-up's changes.
    const int aperturasPrevias = fx.peer.opens;
    fx.peer.rts.clear();

    arrancar(fx);

    // The port was opened (once more) before the wait; the splash was still up; the handshake
    // came after it.
    QCOMPARE(fx.peer.opens, aperturasPrevias + 1);
    // There is one wait of 1000 ms. The port is already open, one RTS change (the lowering at
    // opening) has come before it, and the splash is still up.
    QCOMPARE(pasos, QStringList{QStringLiteral("esperar 1000 abierto=1 rts=1 splash=1")});
    QCOMPARE(fx.peer.rts, (QList<bool>{false, true, false})); // lowered at opening, then the pulse
    // The bytes written are exactly the fixture's echo, with nothing before or after the
    // handshake.
    QCOMPARE(fx.peer.written, FormFixture::eco());

    // A second show is not a first show: no second handshake.
    f.hide();
    f.show();
    QCOMPARE(fx.dialogos.shown, QStringList{kOnline});
    // The second show raised no message and no wait.
    QCOMPARE(pasos.size(), 1);
}

void TestArranque::arranqueBorraImagenYTomaDirectorio() {
    FormFixture fx;
    // The image is filled with another value, so the first show's erase is visible in it. The
    // start directory is cleared, so its value afterwards must come from start-up.
    fx.memoria.ImagenPrograma.fill(0x12);
    fx.form().DirectorioInicial.clear();

    arrancar(fx);

    QCOMPARE(fx.form().DirectorioInicial, QDir::currentPath());
    // Both ends of the 16384-byte image are checked, the first and last byte pairs, to show the
    // whole of it was rewritten.
    QCOMPARE(fx.memoria.ImagenPrograma[0], std::uint8_t(0x3F));
    QCOMPARE(fx.memoria.ImagenPrograma[1], std::uint8_t(0xFF));
    QCOMPARE(fx.memoria.ImagenPrograma[16382], std::uint8_t(0x3F));
    QCOMPARE(fx.memoria.ImagenPrograma[16383], std::uint8_t(0xFF));
}

void TestArranque::arranqueConPuertoGuardado() {
    FormFixture fx;
    Configuracion guardada;
    guardada.PuertoActual = 2;
    // The settings are saved in the fixture's directory before start-up reads them.
    QVERIFY(guardada.GuardarConfiguracion(fx.dir.path()));
    fx.puertosAbiertos.clear();

    arrancar(fx);

    QCOMPARE(fx.config.PuertoActual, 2);
    // Only COM2 was opened; COM1 was never tried first.
    QCOMPARE(fx.puertosAbiertos, QList<int>{2});
    QVERIFY(fx.form().COMM21->isChecked());
    QVERIFY(!fx.form().COMM11->isChecked());
    QVERIFY(fx.form().EstadoPuerto->text().startsWith(QStringLiteral("Puerto COM2 ")));
}

void TestArranque::sincronizarDeNuevo_data() {
    QTest::addColumn<bool>("placaAlArrancar");
    QTest::addColumn<bool>("placaDespues");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<bool>("habilitada");
    QTest::newRow("se conecta tras un arranque fallido")
        << false << true << QStringList{kFalloInicial, kOnline} << true;
    // A failed synchronisation after a good one keeps the board commands enabled, as the true in
    // this row shows.
    QTest::newRow("falla tras un arranque correcto")
        << true << false << QStringList{kOnline, kFallo} << true;
    QTest::newRow("sigue sin placa")
        << false << false << QStringList{kFalloInicial, kFallo} << false;
}

void TestArranque::sincronizarDeNuevo() {
    QFETCH(bool, placaAlArrancar);
    QFETCH(bool, placaDespues);
    QFETCH(QStringList, mensajes);
    QFETCH(bool, habilitada);
    FormFixture fx;
    TForm1& f = fx.form();
    if (placaAlArrancar) fx.conectarPlaca();
    arrancar(fx);

    // With the peer's handlers cleared the board stops answering. conectarPlaca puts them back
    // when the row has a board later.
    fx.peer.onRts = nullptr;
    fx.peer.onWrite = nullptr;
    if (placaDespues) fx.conectarPlaca();
    f.Sincronizar1->trigger();

    QCOMPARE(fx.dialogos.shown, mensajes);
    QCOMPARE(estadoPlaca(f), todos(estadoPlaca(f), habilitada));

    // The button does the same as the menu item.
    fx.dialogos.shown.clear();
    f.BSincro->click();
    // Nothing changed since the menu's synchronisation, so the button's result repeats the last
    // message.
    QCOMPARE(fx.dialogos.shown, QStringList{mensajes.last()});
}

void TestArranque::botonOcultoHabilitaPlaca() {
    FormFixture fx;
    TForm1& f = fx.form();
    arrancar(fx);
    QCOMPARE(estadoPlaca(f), todos(estadoPlaca(f), false));
    QVERIFY(!f.Button1->isVisibleTo(&f));
    QCOMPARE(f.Button1->text(), QStringLiteral("Bórrame"));
    const QByteArray escritoAntes = fx.peer.written;

    // click() needs the button to be enabled, not visible, so the hidden button still runs its
    // handler.
    f.Button1->click();

    QCOMPARE(estadoPlaca(f), todos(estadoPlaca(f), true));
    QCOMPARE(fx.peer.written, escritoAntes); // nothing was sent to the board
}

void TestArranque::cambioDePuerto_data() {
    QTest::addColumn<bool>("abre");
    QTest::newRow("el nuevo puerto se abre") << true;
    QTest::newRow("el nuevo puerto no se abre") << false;
}

void TestArranque::cambioDePuerto() {
    QFETCH(bool, abre);
    FormFixture fx;
    fx.conectarPlaca();
    TForm1& f = fx.form();
    arrancar(fx);
    fx.dialogos.shown.clear();
    fx.peer.rts.clear();
    fx.puertosAbiertos.clear();
    const int cierres = fx.peer.closes;
    // This outcome applies to opening the new port.
    fx.peer.openSucceeds = abre;

    f.COMM21->trigger();

    // The old port is closed once before the new one is opened.
    QCOMPARE(fx.peer.closes, cierres + 1);
    QCOMPARE(fx.puertosAbiertos, QList<int>{2});
    QCOMPARE(fx.config.PuertoActual, 2);
    QVERIFY(f.COMM21->isChecked());
    QVERIFY(!f.COMM11->isChecked());
    // The settings file names the new port at once, whatever the opening gave.
    Configuracion leida;
    leida.LeerConfiguracion(fx.dir.path());
    QCOMPARE(leida.PuertoActual, 2);
    // No handshake follows; the board commands keep their state; nothing is said.
    QVERIFY(!fx.peer.rts.contains(true));
    // The board commands stay enabled even in the row where the new port does not open.
    QCOMPARE(estadoPlaca(f), todos(estadoPlaca(f), true));
    QVERIFY(fx.dialogos.shown.isEmpty());

    f.COMM11->trigger();
    // Switching back opens COM1 after COM2, and the settings follow again.
    QCOMPARE(fx.puertosAbiertos, (QList<int>{2, 1}));
    QVERIFY(f.COMM11->isChecked() && !f.COMM21->isChecked());
    leida.LeerConfiguracion(fx.dir.path());
    QCOMPARE(leida.PuertoActual, 1);
}

void TestArranque::barraDeEstado_data() {
    QTest::addColumn<QString>("dispositivo");
    QTest::addColumn<bool>("abre");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("esperado");
    // The device comes from VIREO_COM1, and "virtual" is shown as the virtual board.
    const QString disp = QStringLiteral("/dev/ttyPRUEBA");
    QTest::newRow("abierto") << disp << true << int(OpenError::None)
                             << QStringLiteral("Puerto COM1 (/dev/ttyPRUEBA): abierto");
    QTest::newRow("placa virtual") << QStringLiteral("virtual") << true << int(OpenError::None)
                                   << QStringLiteral("Puerto COM1 (placa virtual): abierto");
    for (OpenError e :
         {OpenError::Absent, OpenError::Busy, OpenError::NoPermission, OpenError::Other})
        QTest::addRow("no se abre %d", int(e))
            << disp << false << int(e)
            << QStringLiteral("Puerto COM1 (/dev/ttyPRUEBA): no abierto. ") +
                   describeOpenError(e, disp);
}

void TestArranque::barraDeEstado() {
    QFETCH(QString, dispositivo);
    QFETCH(bool, abre);
    QFETCH(int, error);
    QFETCH(QString, esperado);
    const QByteArray antes = qgetenv("VIREO_COM1");
    // The variable is set before the fixture is built. It is restored before any comparison, so a
    // failing check does not leave it set for the tests that follow.
    qputenv("VIREO_COM1", dispositivo.toUtf8());
    FormFixture fx;
    fx.peer.openSucceeds = abre;
    fx.peer.openError = OpenError(error);

    arrancar(fx);
    const QString texto = fx.form().EstadoPuerto->text();
    qputenv("VIREO_COM1", antes);

    QCOMPARE(texto, esperado);
    QVERIFY(fx.form().statusBar()->isVisibleTo(&fx.form()));
}

void TestArranque::barraDeEstadoConPuertoPerdido() {
    const QByteArray antes = qgetenv("VIREO_COM1");
    qputenv("VIREO_COM1", "virtual");
    FormFixture fx;
    fx.conectarPlaca();
    arrancar(fx);
    QCOMPARE(fx.form().EstadoPuerto->text(),
             QStringLiteral("Puerto COM1 (placa virtual): abierto"));

    // The adapter is pulled: the next command fails and the status bar says so at once.
    fx.peer.onRts = nullptr;
    fx.peer.lost = true;
    fx.form().TabSheet4->LRamClick();
    // The text is read before the environment is restored, and compared after it.
    const QString texto = fx.form().EstadoPuerto->text();
    qputenv("VIREO_COM1", antes);

    QCOMPARE(texto, QStringLiteral("Puerto COM1 (placa virtual): conexión perdida"));
}

void TestArranque::pestanas() {
    FormFixture fx;
    TForm1& f = fx.form();
    arrancar(fx);
    // The captions are set by hand, so each tab has a title to show. The page control starts on
    // the program tab.
    const QString editor = QStringLiteral("Vireo  -  /tmp/a.asm");
    const QString programa = QStringLiteral("Vireo  -  /tmp/b.hex");
    f.TituloEditor = editor;
    f.TituloPrograma = programa;
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    f.PageControl1->show();

    struct Paso {
        QWidget* hoja;
        bool guardar;
        bool rango;
        bool edicion;
        QString titulo;
    };
    const Paso pasos[] = {
        {f.TabSheet2, true, false, false, programa},
        {f.TabSheet4, false, true, false, programa}, // RAM keeps the caption
        {f.TabSheet1, true, false, true, editor},
        {f.TabSheet3, false, true, false, editor}, // EEPROM keeps it too; editing goes off
        {f.TabSheet2, true, false, false, programa},
    };
    for (const Paso& p : pasos) {
        // Each step brings one tab to the front and checks saving, range writing, editing and the
        // title. The walk ends on the program tab again to show that leaving EEPROM brings back
        // the program's caption.
        f.PageControl1->setCurrentWidget(p.hoja);
        const QString donde = p.hoja->objectName();
        QVERIFY2(f.Guardar1->isEnabled() == p.guardar, qPrintable(donde));
        QVERIFY2(f.ToolButton3->isEnabled() == p.guardar, qPrintable(donde));
        QVERIFY2(f.EscrRangoMemo1->isEnabled() == p.rango, qPrintable(donde));
        QVERIFY2(f.Copiar1->isEnabled() == p.edicion && f.ToolButton11->isEnabled() == p.edicion,
                 qPrintable(donde));
        QCOMPARE(f.windowTitle(), p.titulo);
    }
}

void TestArranque::pestanasConControlOculto() {
    FormFixture fx;
    TForm1& f = fx.form();
    arrancar(fx);
    // The editor caption is set so that showing the editor tab has a title to put up.
    f.TituloEditor = QStringLiteral("Vireo  -  /tmp/a.asm");

    // While the page control is hidden, changing its tab is not showing one.
    f.PageControl1->setCurrentWidget(f.TabSheet1);
    QVERIFY(!f.Copiar1->isEnabled());
    QCOMPARE(f.windowTitle(), QStringLiteral("Vireo  -  "));

    // Showing it shows the front tab; hiding it leaves the editor.
    f.PageControl1->show();
    QVERIFY(f.Copiar1->isEnabled());
    QCOMPARE(f.windowTitle(), f.TituloEditor);
    // Hiding the page control turns off both the editing commands and Ensamblar1.
    f.PageControl1->hide();
    QVERIFY(!f.Copiar1->isEnabled());
    QVERIFY(!f.Ensamblar1->isEnabled());
}

void TestArranque::ensamblarAlVolverAlEditor_data() {
    QTest::addColumn<bool>("botonHabilitado");
    QTest::newRow("ENSAMBLAR habilitado") << true;
    QTest::newRow("ENSAMBLAR deshabilitado") << false;
}

void TestArranque::ensamblarAlVolverAlEditor() {
    QFETCH(bool, botonHabilitado);
    FormFixture fx;
    TForm1& f = fx.form();
    arrancar(fx);
    // The editor page must have its Ensamblar button for the menu item to follow.
    QVERIFY(f.TabSheet1->Ensamblar);
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    f.PageControl1->show();
    f.TabSheet1->Ensamblar->setEnabled(botonHabilitado);

    f.PageControl1->setCurrentWidget(f.TabSheet1);
    // On entering the editor tab the menu item copies the page button's state; on the EEPROM tab
    // it is off either way.
    QCOMPARE(f.Ensamblar1->isEnabled(), botonHabilitado);
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    QVERIFY(!f.Ensamblar1->isEnabled());
}

void TestArranque::cierreCierraPuertoYTermina() {
    FormFixture fx;
    fx.conectarPlaca();
    TForm1& f = fx.form();
    arrancar(fx);
    // cerrada is the signal that the program is ending, and it is counted to see closing finish.
    QSignalSpy fin(&fx.app.splash(), &TSplashScreen1::cerrada);
    QVERIFY(fx.peer.isOpen);

    // close() returns true only when the close was accepted.
    QVERIFY(f.close());

    QVERIFY(!fx.peer.isOpen);
    QVERIFY(!f.isVisible());
    QCOMPARE(fin.count(), 1);
    QVERIFY(fx.dialogos.shown == QStringList{kOnline}); // closing asks nothing
}

void TestArranque::cierreCanceladoNoCierra() {
    FormFixture fx;
    TForm1& f = fx.form();
    arrancar(fx);
    // A new editor with modified text makes closing ask whether to save. The queued Cancelar
    // answers that question.
    f.Nuevo1Click();
    f.TabSheet1->Texto->setPlainText(QStringLiteral("  movlw 1\n"));
    f.TabSheet1->Texto->document()->setModified(true);
    QSignalSpy fin(&fx.app.splash(), &TSplashScreen1::cerrada);
    fx.dialogos.shown.clear();
    fx.dialogos.respuestas.enqueue(Respuesta::Cancelar);

    // The cancelled question refuses the close: the window stays, the port stays open and cerrada
    // is never sent.
    QVERIFY(!f.close());

    QCOMPARE(fx.dialogos.shown.size(), 1);
    QVERIFY(fx.dialogos.shown.first().startsWith(QStringLiteral("pregunta:")));
    QVERIFY(f.isVisible());
    QVERIFY(fx.peer.isOpen);
    QCOMPARE(fin.count(), 0);
}

QTEST_MAIN(TestArranque)
#include "tst_arranque.moc"

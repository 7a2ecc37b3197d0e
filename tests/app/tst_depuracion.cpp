// The debugger in the real window: a program with a delay loop and a table lookup, assembled by
// gpasm here, started, stepped over its call, stopped by a conditional breakpoint set in the
// gutter, read in the watches, stepped back and forward to the same state, its delay timed by
// the stopwatch, and its stack overflow found by the diagnostics; the breakpoints kept beside
// the source and following its lines through edits.

#include "boardwindow/OrdenesPlacaVirtual.h"
#include "boardwindow/VentanaPlacaVirtual.h"
#include "debugwindows/ArchivoPuntosParada.h"
#include "debugwindows/ControlDepuracion.h"
#include "debugwindows/ModeloHistorial.h"
#include "debugwindows/PanelDepuracion.h"
#include "debugwindows/SesionDepuracion.h"
#include "debugwindows/VentanaCronometro.h"
#include "debugwindows/VentanaDiagnosticos.h"
#include "debugwindows/VentanaInspeccion.h"
#include "debugwindows/VentanaPuntosParada.h"
#include "memory/ArchivoCod.h"
#include "source/EditorCodigo.h"
#include "support/gui/FormFixture.h"
#include "views/ModeloPrograma.h"
#include "views/PaginaPrograma.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace vireo;
using namespace vireo::test;

namespace {

// The line (from 1) of the source whose text starts with prefijo.
int lineaDe(const EditorCodigo& editor, const QString& prefijo) {
    for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next())
        if (b.text().startsWith(prefijo)) return b.blockNumber() + 1;
    return 0;
}

void ponerCursor(EditorCodigo& editor, int linea, int columna = 0) {
    QTextCursor c(editor.document()->findBlockByNumber(linea - 1));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, columna);
    editor.setTextCursor(c);
}

// A click in the gutter beside a line that is on screen.
void pulsarMargen(EditorCodigo& editor, int linea) {
    editor.IrALinea(linea);
    for (const auto& [numero, arriba] : editor.numerosVisibles())
        if (numero == linea) {
            QTest::mouseClick(editor.margen(), Qt::LeftButton, {}, QPoint(4, arriba + 3));
            return;
        }
    QFAIL("line not shown");
}

// The program assembled by gpasm in a directory of the test's own.
struct Programa {
    QString asm_, hex;
    bool Ensamblar(const QString& dir) {
        asm_ = dir + QStringLiteral("/retardo.asm");
        hex = dir + QStringLiteral("/retardo.hex");
        if (!QFile::copy(QStringLiteral(VIREO_TEST_DATA "/depuracion/retardo.asm"), asm_))
            return false;
        QProcess gpasm;
        gpasm.setWorkingDirectory(dir);
        // as the editor's Ensamblar runs it: a HEX the program page reads
        gpasm.start(QStringLiteral("gpasm"), {QStringLiteral("-a"), QStringLiteral("inhx8m"),
                                              QStringLiteral("retardo.asm")});
        return gpasm.waitForFinished(30000) && gpasm.exitCode() == 0 && QFile::exists(hex);
    }
};

struct Banco : FormFixture {
    Programa programa;
    TForm1& v = form();
    EditorCodigo* editor = nullptr;
    ControlDepuracion* d = nullptr;

    bool Preparar() {
        if (!programa.Ensamblar(dir.path())) return false;
        conectarPlaca();
        v.show();
        if (!QTest::qWaitForWindowExposed(&v)) return false;
        v.activateWindow();
        if (!QTest::qWaitForWindowActive(&v)) return false;
        if (!v.AbrirFuente(programa.asm_)) return false;
        v.TabSheet2->AbrirHex(programa.hex);
        v.PageControl1->setCurrentWidget(v.TabSheet1);
        editor = v.TabSheet1->Texto;
        d = v.Depuracion;
        return true;
    }
    // The key of a command, pressed with the editor in front; the action must have it.
    void Tecla(QAction* accion, const QKeySequence& tecla) {
        QCOMPARE(accion->shortcut(), tecla);
        QVERIFY(accion->isEnabled());
        editor->setFocus();
        QTest::keySequence(&v, tecla);
    }
    void Esperar() { QTRY_VERIFY_WITH_TIMEOUT(!d->sesion().enMarcha(), 20000); }
    int pc() { return d->sesion().pic().pc(); }
    QString inspeccion(const char* nombre, int columna = VentanaInspeccion::Hex) {
        QTreeWidgetItem* f = d->panel()->inspeccion->Fila(QLatin1String(nombre));
        return f ? f->text(columna) : QStringLiteral("(ninguna)");
    }
};

} // namespace

class TestDepuracion : public QObject {
    Q_OBJECT

private slots:
    void init();
    void recorridoDelAlumno();
    void puntosConLaFuente();
    void controlesConNombre();
    void placaPropiaYPatillas();
    void placaVirtualDelPuerto();
    void programaDeOtroPic_data();
    void programaDeOtroPic();
    void puntosEnLaPaginaDePrograma();
    void barraEntera();
};

void TestDepuracion::init() {
    if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty())
        QSKIP("gpasm is not installed");
}

void TestDepuracion::recorridoDelAlumno() {
    Banco b;
    QVERIFY(b.Preparar());
    TForm1& v = b.v;
    EditorCodigo& e = *b.editor;
    const int inicio = lineaDe(e, QStringLiteral("inicio"));
    const int llamada = lineaDe(e, QStringLiteral("        call tabla"));
    const int guardar = lineaDe(e, QStringLiteral("        movwf resultado"));
    const int bucle = lineaDe(e, QStringLiteral("        movf contador,w"));
    const int retardo = lineaDe(e, QStringLiteral("        call retardo"));
    const int hondo = lineaDe(e, QStringLiteral("hondo"));
    QVERIFY(inicio && llamada && guardar && bucle && retardo && hondo);

    // Started by its key: stopped at the first instruction, the board's commands off.
    QVERIFY(v.Ejecucin2->isEnabled());
    b.Tecla(v.Depuracion->IniciarDepuracion1, QKeySequence(Qt::SHIFT | Qt::Key_F9));
    QVERIFY(b.d->depurando());
    QCOMPARE(b.pc(), 0x0004);
    QVERIFY2(e.lineaEjecucion() == inicio, qPrintable(v.Depuracion->EstadoDepuracion->text()));
    QVERIFY(!v.Ejecucin2->isEnabled());
    QVERIFY(!v.BSincro->isEnabled());
    QVERIFY(v.Depuracion->EstadoDepuracion->text().contains(QStringLiteral("placa virtual")));
    QCOMPARE(v.TabSheet2->SGProg2->currentIndex().row(), 0);

    // Into the loop one instruction at a time, then over the call of the table.
    for (int i = 0; i < 4; ++i)
        b.Tecla(v.Depuracion->PasoAPaso1, QKeySequence(Qt::Key_F11));
    QCOMPARE(e.lineaEjecucion(), llamada);
    b.Tecla(v.Depuracion->PasoPorEncima1, QKeySequence(Qt::Key_F10));
    b.Esperar();
    QCOMPARE(e.lineaEjecucion(), guardar);
    QCOMPARE(b.inspeccion("W"), QStringLiteral("0x22"));
    QCOMPARE(b.d->sesion().debugger().stack().size(), std::size_t(0));

    // A breakpoint in the loop from the gutter, its condition typed in the list.
    pulsarMargen(e, bucle);
    QCOMPARE(e.PuntosParada(), QList<int>{bucle});
    QTreeWidget* lista = b.d->panel()->puntos->lista();
    QCOMPARE(lista->topLevelItemCount(), 1);
    lista->topLevelItem(0)->setText(VentanaPuntosParada::Condicion,
                                    QStringLiteral("contador == 3"));
    QCOMPARE(b.d->puntosLinea().value(0).condicion, QStringLiteral("contador == 3"));
    b.Tecla(v.Depuracion->Continuar1, QKeySequence(Qt::Key_F6));
    b.Esperar();
    QCOMPARE(e.lineaEjecucion(), bucle);

    // contador picked from the source, STATUS typed: both in the watches.
    ponerCursor(e, bucle, 14);
    v.Depuracion->Inspeccionar1->trigger();
    auto* nombre =
        b.d->panel()->inspeccion->findChild<QLineEdit*>(QStringLiteral("NombreInspeccion"));
    QTest::keyClicks(nombre, QStringLiteral("STATUS"));
    QTest::mouseClick(
        b.d->panel()->inspeccion->findChild<QPushButton*>(QStringLiteral("AnadirInspeccion")),
        Qt::LeftButton);
    QCOMPARE(b.inspeccion("contador"), QStringLiteral("0x03"));
    QCOMPARE(b.inspeccion("contador", VentanaInspeccion::Decimal), QStringLiteral("3"));
    QCOMPARE(b.inspeccion("contador", VentanaInspeccion::Binario), QStringLiteral("00000011"));
    QCOMPARE(b.inspeccion("STATUS.Z", VentanaInspeccion::Decimal), QStringLiteral("0"));
    QCOMPARE(b.inspeccion("STATUS.RP0", VentanaInspeccion::Decimal), QStringLiteral("0"));
    QCOMPARE(b.inspeccion("STATUS.IRP", VentanaInspeccion::Decimal), QStringLiteral("0"));
    // incf changed it: shown in another colour
    QCOMPARE(b.d->panel()->inspeccion->Fila(QStringLiteral("contador"))->foreground(1).color(),
             QColor(0xD0, 0x00, 0x00));

    // Two steps back and two forward again: the same state.
    const int pcAntes = b.pc();
    const int wAntes = b.d->sesion().pic().w();
    const std::uint64_t ciclosAntes = b.d->sesion().pic().cycles();
    const QString statusAntes = b.inspeccion("STATUS");
    b.Tecla(v.Depuracion->PasoAtras1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
    b.Tecla(v.Depuracion->PasoAtras1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
    QVERIFY(b.pc() != pcAntes);
    QCOMPARE(b.inspeccion("contador"), QStringLiteral("0x02"));
    QCOMPARE(e.lineaEjecucion(), retardo + 5); // "goto bucle"
    b.Tecla(v.Depuracion->PasoAPaso1, QKeySequence(Qt::Key_F11));
    b.Tecla(v.Depuracion->PasoAPaso1, QKeySequence(Qt::Key_F11));
    QCOMPARE(b.pc(), pcAntes);
    QCOMPARE(int(b.d->sesion().pic().w()), wAntes);
    QCOMPARE(b.d->sesion().pic().cycles(), ciclosAntes);
    QCOMPARE(b.inspeccion("STATUS"), statusAntes);
    QCOMPARE(b.inspeccion("contador"), QStringLiteral("0x03"));
    QVERIFY(b.d->panel()->modeloHistorial->rowCount() > 10);
    // With the .cod at hand the history reads as the source does, names and labels.
    QStringList historial;
    const ModeloHistorial& modelo = *b.d->panel()->modeloHistorial;
    for (int fila = 0; fila < modelo.rowCount(); ++fila)
        historial << modelo.index(fila, ModeloHistorial::Instruccion).data().toString();
    for (const char* texto : {"INCF contador,F", "MOVF contador,W", "CALL tabla", "CALL retardo",
                              "BTFSC STATUS,Z", "GOTO bucle", "DECFSZ d1,F", "ANDLW 0x3"})
        QVERIFY2(historial.contains(QLatin1String(texto)), texto);
    // The program page offers the same names, and goes back to the plain disassembly.
    QCheckBox* nombres = v.TabSheet2->NombresPrograma;
    QVERIFY(nombres->isEnabled());
    QVERIFY(!nombres->accessibleName().isEmpty());
    const QModelIndex incf = v.TabSheet2->ModeloProg2->index(1, 4); // 0005: incf contador,f
    QCOMPARE(incf.data().toString(), QStringLiteral("0x20,0x1"));
    nombres->setChecked(true);
    QCOMPARE(incf.data().toString(), QStringLiteral("contador,F"));
    QCOMPARE(v.TabSheet2->ModeloProg2->index(4, 4).data().toString(), QStringLiteral("tabla"));
    nombres->setChecked(false);
    QCOMPARE(incf.data().toString(), QStringLiteral("0x20,0x1"));

    // retardo timed: run to its call, zero the stopwatch, step over it.
    ponerCursor(e, retardo);
    b.Tecla(v.Depuracion->HastaCursor1, QKeySequence(Qt::CTRL | Qt::Key_F10));
    b.Esperar();
    QCOMPARE(e.lineaEjecucion(), retardo);
    VentanaCronometro* cronometro = b.d->panel()->cronometro;
    QTest::mouseClick(cronometro->poner(), Qt::LeftButton);
    QCOMPARE(cronometro->ciclosCronometro()->text(), QStringLiteral("0"));
    b.Tecla(v.Depuracion->PasoPorEncima1, QKeySequence(Qt::Key_F10));
    b.Esperar();
    // call 2, movlw 1, movwf 1, decfsz and goto twice 6, the last decfsz 2, return 2
    QCOMPARE(cronometro->ciclosCronometro()->text(), QStringLiteral("14"));
    QCOMPARE(cronometro->tiempoCronometro()->text(), QStringLiteral("2,8 µs"));

    // Without the breakpoint, and with stack overflows set to stop: the sixth turn's deep call.
    pulsarMargen(e, bucle);
    QVERIFY(e.PuntosParada().isEmpty());
    QTreeWidgetItem* tipo =
        b.d->panel()->diagnosticos->tipos()->topLevelItem(int(sim::DiagnosticKind::StackOverflow));
    tipo->setCheckState(2, Qt::Checked);
    b.Tecla(v.Depuracion->Continuar1, QKeySequence(Qt::Key_F6));
    b.Esperar();
    QTreeWidget* diagnosticos = b.d->panel()->diagnosticos->lista();
    QCOMPARE(diagnosticos->topLevelItemCount(), 1);
    QCOMPARE(diagnosticos->topLevelItem(0)->text(VentanaDiagnosticos::Linea),
             QStringLiteral("retardo.asm:%1").arg(hondo));
    QVERIFY(diagnosticos->topLevelItem(0)
                ->text(VentanaDiagnosticos::Explicacion)
                .contains(QStringLiteral("pila")));
    QCOMPARE(e.lineaEjecucion(), hondo);

    if (const QByteArray captura = qgetenv("VIREO_CAPTURA"); !captura.isEmpty())
        v.grab().save(QString::fromLocal8Bit(captura));

    // Stopped: the board's commands are back.
    b.Tecla(v.Depuracion->DetenerDepuracion1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
    QVERIFY(!b.d->depurando());
    QVERIFY(v.Ejecucin2->isEnabled());
    QCOMPARE(e.lineaEjecucion(), 0);
}

// Kept beside the source, moved with their lines by an edit above them, read back on opening.
void TestDepuracion::puntosConLaFuente() {
    Banco b;
    QVERIFY(b.Preparar());
    EditorCodigo& e = *b.editor;
    const int bucle = lineaDe(e, QStringLiteral("        movf contador,w"));
    ponerCursor(e, bucle);
    b.v.Depuracion->PuntoParada1->trigger();
    b.d->FijarCondicion(bucle, QStringLiteral("contador == 3"), 2);
    b.d->AnadirPuntoDato(QStringLiteral("resultado"), true);

    ponerCursor(e, 1);
    e.textCursor().insertText(QStringLiteral("; dos líneas\n; más\n"));
    QCOMPARE(e.PuntosParada(), QList<int>{bucle + 2});

    QList<PuntoLinea> lineas;
    QList<PuntoDato> datos;
    ArchivoPuntosParada::Leer(b.programa.asm_, lineas, datos);
    QCOMPARE(lineas, (QList<PuntoLinea>{{bucle + 2, QStringLiteral("contador == 3"), 2, true}}));
    QCOMPARE(datos, (QList<PuntoDato>{{QStringLiteral("resultado"), true, true}}));

    // The source opened again (unchanged on disk): its marks where they were kept.
    e.document()->setModified(false);
    e.PonerPuntosParada({});
    ArchivoPuntosParada::Guardar(b.programa.asm_,
                                 {{bucle, QStringLiteral("contador == 3"), 2, true}}, datos);
    QVERIFY(b.v.AbrirFuente(b.programa.asm_));
    QCOMPARE(e.PuntosParada(), QList<int>{bucle});
    QCOMPARE(b.d->puntosLinea().value(0).cuenta, 2);
    QCOMPARE(b.d->panel()->puntos->lista()->topLevelItemCount(), 2);
}

// Every control of the debugger's dock and tool bar has a Spanish name for a screen reader.
void TestDepuracion::controlesConNombre() {
    Banco b;
    QVERIFY(b.Preparar());
    b.v.Depuracion->IniciarDepuracion1->trigger();
    // The controls made here, each named for the program: a screen reader finds them by
    // their accessible names.
    QList<QWidget*> controles;
    for (QWidget* w : b.d->panel()->findChildren<QWidget*>())
        if ((qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
             qobject_cast<QTabWidget*>(w)) &&
            !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            controles << w;
    for (QAction* a : b.v.Depuracion->BarraDepuracion->actions())
        controles << b.v.Depuracion->BarraDepuracion->widgetForAction(a);
    QVERIFY(controles.size() > 20);
    for (QWidget* w : controles)
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
}

// With a real board on the port the program runs on a board of the session's own: not a byte
// goes to the real one, and the pins panel shows the debugged PIC, its outputs at every stop
// and its switches reaching the program.
void TestDepuracion::placaPropiaYPatillas() {
    Banco b;
    QVERIFY(b.Preparar());
    TForm1& v = b.v;
    const QByteArray antes = b.peer.written;
    b.Tecla(v.Depuracion->IniciarDepuracion1, QKeySequence(Qt::SHIFT | Qt::Key_F9));
    QVERIFY(b.d->sesion().placaPropia());
    QVERIFY(v.Depuracion->EstadoDepuracion->text().contains(QStringLiteral("propia")));
    QVERIFY(v.Placa->PlacaVirtual1->isEnabled());
    v.Placa->PlacaVirtual1->trigger();
    QVERIFY(v.Placa->PlacaVirtual);
    PatillaPlaca* rb0 = v.Placa->PlacaVirtual->patilla({sim::Port::B, 0});
    PatillaPlaca* rb1 = v.Placa->PlacaVirtual->patilla({sim::Port::B, 1});
    QVERIFY(rb0->isEnabled());
    QVERIFY(!rb0->salida());

    // RB0 an output at 1, set while paused; the next stop shows it.
    sim::Debugger& dbg = b.d->sesion().debugger();
    dbg.writeRegister(0x86, 0xFE);
    dbg.writeRegister(0x06, 0x01);
    b.Tecla(v.Depuracion->PasoAPaso1, QKeySequence(Qt::Key_F11));
    QVERIFY(rb0->salida());
    QVERIFY(rb0->nivel());
    // RB1's switch: the debugged program reads it, and a step back and forth keeps it.
    QVERIFY(!rb1->salida());
    QTest::mouseClick(rb1, Qt::LeftButton);
    QVERIFY(b.d->sesion().pic().inputLevel(sim::Port::B, 1));
    b.Tecla(v.Depuracion->PasoAPaso1, QKeySequence(Qt::Key_F11));
    b.Tecla(v.Depuracion->PasoAtras1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
    b.Tecla(v.Depuracion->PasoAPaso1, QKeySequence(Qt::Key_F11));
    QVERIFY(b.d->sesion().pic().inputLevel(sim::Port::B, 1));
    QVERIFY(rb1->nivel());

    // While it runs the panel reads the same board.
    b.Tecla(v.Depuracion->Continuar1, QKeySequence(Qt::Key_F6));
    v.Placa->PlacaVirtual->Actualizar();
    QVERIFY(rb0->salida());
    b.Tecla(v.Depuracion->Pausa1, QKeySequence(Qt::SHIFT | Qt::Key_F6));
    b.Esperar();
    b.Tecla(v.Depuracion->DetenerDepuracion1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
    QCOMPARE(b.peer.written, antes);
    // No session: the panel has no board (the port is the real one).
    v.Placa->PlacaVirtual->Actualizar();
    QVERIFY(!rb0->isEnabled());
}

// With the virtual board as the port the session runs on its PIC, holds a program it was
// running in reset, and leaves the PIC without marks at the end.
void TestDepuracion::placaVirtualDelPuerto() {
    VirtualBoardOptions opciones;
    opciones.paced = false;
    VirtualBoardTransport placa(opciones);
    QVERIFY(placa.open());
    std::array<int, sim::Pic16F87x::kProgramWords> palabras;
    palabras.fill(-1);
    palabras[4] = 0x0AA0; // incf 0x20,f
    palabras[5] = 0x2804; // goto 4
    SesionDepuracion sesion;
    sesion.Iniciar(palabras, {}, {}, 4, &placa);
    QVERIFY(!sesion.placaPropia());
    QCOMPARE(sesion.placa(), &placa);
    QCOMPARE(&sesion.pic(), &placa.board().pic());
    sesion.debugger().addBreakpoint(5);
    sesion.Continuar();
    QCOMPARE(int(placa.board().pic().pc()), 5);
    QCOMPARE(int(placa.board().pic().readRegister(0x20)), 1);
    QVERIFY(placa.board().pic().breakpoint(5));
    sesion.Terminar();
    QVERIFY(!placa.board().pic().breakpoint(5));
    QVERIFY(!placa.board().pic().breakpoint(3));
    QCOMPARE(sesion.placa(), nullptr);
}

void TestDepuracion::programaDeOtroPic_data() {
    QTest::addColumn<int>("placa");
    QTest::addColumn<bool>("propia"); // the session's own board, with the chip set for the board
    QTest::addColumn<QString>("aviso");
    const QString otro = QStringLiteral("El programa está hecho para el PIC16F877A y la placa "
                                        "lleva un %1: se ejecuta en el de la placa.");
    QTest::newRow("otro PIC en la placa")
        << int(sim::PicModel::F877) << false << otro.arg(QStringLiteral("PIC16F877"));
    QTest::newRow("el mismo PIC") << int(sim::PicModel::F877A) << false << QString();
    QTest::newRow("placa propia con otro PIC")
        << int(sim::PicModel::F874A) << true << otro.arg(QStringLiteral("PIC16F874A"));
    QTest::newRow("placa propia con el mismo") << int(sim::PicModel::F877A) << true << QString();
}

// A program assembled for one part, debugged on a board that carries another: the session
// says so with the program, and runs it on the board's part.
void TestDepuracion::programaDeOtroPic() {
    QFETCH(int, placa);
    QFETCH(bool, propia);
    QFETCH(QString, aviso);
    if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty())
        QSKIP("gpasm no está instalado (scripts/setup.sh lo instala)");
    QTemporaryDir dir;
    QFile fuente(dir.filePath(QStringLiteral("a.asm")));
    QVERIFY(fuente.open(QIODevice::WriteOnly));
    fuente.write("\tlist p=16f877a\n\torg 4\n\tincf 0x20,f\n\tgoto 4\n\tend\n");
    fuente.close();
    QProcess as;
    as.setWorkingDirectory(dir.path());
    as.start(QStringLiteral("gpasm"), {QStringLiteral("a.asm")});
    QVERIFY(as.waitForFinished(60000) && as.exitCode() == 0);
    ArchivoCod cod;
    QCOMPARE(cod.Leer(dir.filePath(QStringLiteral("a.cod"))), ArchivoCod::Lectura::Leido);
    std::array<int, sim::Pic16F87x::kProgramWords> palabras;
    for (int a = 0; a < sim::Pic16F87x::kProgramWords; ++a)
        palabras[std::size_t(a)] = cod.TieneCodigo(a) ? cod.Palabra(a) : -1;

    VirtualBoardOptions opciones;
    opciones.paced = false;
    VirtualBoardTransport tablero(opciones);
    QVERIFY(tablero.open());
    tablero.setPart(sim::PicModel(placa));
    SesionDepuracion sesion;
    sesion.Iniciar(palabras, dir.filePath(QStringLiteral("a.cod")),
                   dir.filePath(QStringLiteral("a.hex")), 4, propia ? nullptr : &tablero,
                   sim::PicModel(placa));
    QCOMPARE(sesion.placaPropia(), propia);
    QCOMPARE(sesion.aviso(), aviso);
    QCOMPARE(int(sesion.pic().part().model), placa);
    sesion.PasoAPaso();
    QCOMPARE(int(sesion.pic().readRegister(0x20)), 1);
}

// Shift+F8 on the program page's row: a line of the source in the editor gets the editor's
// breakpoint (one list), which stops the run; a row with no line gets one by address, listed
// by address; both are marked on the page, and the PC's row is the current one.
void TestDepuracion::puntosEnLaPaginaDePrograma() {
    Banco b;
    QVERIFY(b.Preparar());
    TForm1& v = b.v;
    EditorCodigo& e = *b.editor;
    const int bucle = lineaDe(e, QStringLiteral("bucle"));
    b.Tecla(v.Depuracion->IniciarDepuracion1, QKeySequence(Qt::SHIFT | Qt::Key_F9));
    v.PageControl1->setCurrentWidget(v.TabSheet2);
    PaginaPrograma* pagina = v.TabSheet2;
    QTableView* rejilla = pagina->SGProg2;
    rejilla->setCurrentIndex(pagina->ModeloProg2->index(1, 3)); // 0005, bucle
    rejilla->setFocus();
    QTest::keySequence(&v, QKeySequence(Qt::SHIFT | Qt::Key_F8));
    QCOMPARE(e.PuntosParada(), QList<int>{bucle});
    QVERIFY(b.d->puntosDireccion().isEmpty());
    QVERIFY(pagina->puntosParada().contains(5));

    rejilla->setCurrentIndex(pagina->ModeloProg2->index(0x100, 3)); // erased, past the program
    QTest::keySequence(&v, QKeySequence(Qt::SHIFT | Qt::Key_F8));
    QCOMPARE(b.d->puntosDireccion().size(), 1);
    QCOMPARE(b.d->puntosDireccion()[0].direccion, 0x104);
    QTreeWidget* lista = b.d->panel()->puntos->lista();
    QCOMPARE(lista->topLevelItemCount(), 2);
    QVERIFY(lista->topLevelItem(1)
                ->text(VentanaPuntosParada::Lugar)
                .startsWith(QStringLiteral("Dirección 0104")));
    QVERIFY(pagina->puntosParada().contains(0x104));

    QTest::keySequence(&v, QKeySequence(Qt::Key_F6));
    b.Esperar();
    QCOMPARE(b.pc(), 5);
    QCOMPARE(rejilla->currentIndex().row(), 1);
    // Off again from the same key on the same row.
    QTest::keySequence(&v, QKeySequence(Qt::SHIFT | Qt::Key_F8));
    QVERIFY(e.PuntosParada().isEmpty());
    QVERIFY(!pagina->puntosParada().contains(5));
}

// The debugger's tool bar at the window's first size: every button on screen, none in the
// bar's overflow menu.
void TestDepuracion::barraEntera() {
    Banco b;
    QVERIFY(b.Preparar());
    QToolBar* barra = b.v.Depuracion->BarraDepuracion;
    if (const QByteArray captura = qgetenv("VIREO_CAPTURA_BARRA"); !captura.isEmpty())
        b.v.grab().save(QString::fromLocal8Bit(captura));
    QCOMPARE(barra->actions().size(), 11);
    for (QAction* a : barra->actions()) {
        QWidget* boton = barra->widgetForAction(a);
        QVERIFY2(boton->isVisible(), qPrintable(a->text()));
        QVERIFY2(barra->rect().contains(boton->geometry()), qPrintable(a->text()));
    }
}

QTEST_MAIN(TestDepuracion)
#include "tst_depuracion.moc"

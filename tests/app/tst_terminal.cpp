// The terminal in the whole program over a scripted board: opened from "Ejecución", receiving
// from F9 until F2 or a board command takes the line back, and a lost port told both in the
// terminal and by the next F2 as always. On the virtual board, the program's own USART: a
// program that prints its A/D readings fills the terminal and the curve, answers what is typed,
// and one at another baud rate brings the hint.

#include "base/Mensajes.h"
#include "link/LineaPrograma.h"
#include "support/gui/FormFixture.h"
#include "terminal/Grafica.h"
#include "terminal/PaginaGrafica.h"
#include "terminal/VentanaTerminal.h"
#include "terminal/VistaTerminal.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vireo;
using vireo::test::FormFixture;

namespace {

QString Texto(VentanaTerminal& t) {
    t.vista()->Volcar();
    return t.vista()->toPlainText();
}

// The whole program on the virtual board (not paced: the program runs only when the test says,
// as the board's time).
struct EnPlacaVirtual {
    QTemporaryDir dir;
    test::DirectorioActual actual{dir.path()};
    VirtualBoardTransport* placa = nullptr;
    Memoria memoria;
    Canal canal{[this](int) {
        auto t = std::make_unique<VirtualBoardTransport>(
            VirtualBoardOptions{dir.filePath(QStringLiteral("placa.estado")), false, {}});
        placa = t.get();
        return t;
    }};
    test::ScriptedDialogos dialogos;
    Protocolo protocolo{canal, memoria, dialogos};
    Configuracion config;
    Contexto ctx{memoria, canal, protocolo, config, dialogos, [](int) {}};
    Aplicacion app{ctx};

    EnPlacaVirtual() {
        form().DirectorioInicial = dir.path();
        form().ArchivoPuertos = dir.filePath(QStringLiteral("puertos.conf"));
        canal.AbrirPuerto(1);
    }
    TForm1& form() { return app.form1(); }

    // F2, the program written from its HEX file, F9.
    void arrancar(const char* hex) {
        form().Sincronizar1->trigger();
        form().TabSheet2->AbrirHex(QStringLiteral(VIREO_TEST_DATA "/tools/") + QLatin1String(hex));
        form().TabSheet2->EProgClick();
        form().Ejecucin2->trigger();
        placa->board().runProgram(1000); // set up; Timer 1 starts counting
    }
    void an0(double voltios) {
        placa->board().pic().pinBus().setVoltage({sim::Port::A, 0}, voltios);
    }
    // One reading of lectura.asm: a Timer 1 overflow, 524 288 cycles.
    void lectura() { placa->board().runProgram(524'288); }
};

} // namespace

class TestTerminal : public QObject {
    Q_OBJECT

private slots:
    void openedFromTheRunMenu();
    void runsUntilF2TakesTheLineBack();
    void anyBoardCommandTakesTheLineBack();
    void lostPortIsToldTwice();
    void virtualBoardProgramFillsTheTerminal();
    void virtualBoardAtAnotherBaudRateGivesTheHint();
};

void TestTerminal::openedFromTheRunMenu() {
    FormFixture fx;
    TForm1& f = fx.form();
    QVERIFY(f.Terminal);
    QVERIFY(!f.Terminal->isVisible());
    QCOMPARE(f.Terminal->Terminal1->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    f.Terminal->Terminal1->trigger();
    QVERIFY(f.Terminal->isVisible());
    QCOMPARE(f.Terminal->windowType(), Qt::Window);
    QVERIFY(!f.Terminal->isModal());
    QCOMPARE(f.Terminal->estado(), mensajes::kLineaDelMonitor);
}

void TestTerminal::runsUntilF2TakesTheLineBack() {
    FormFixture fx;
    TForm1& f = fx.form();
    fx.conectarPlaca();
    VentanaTerminal& t = *f.Terminal;
    // F9: the program prints a reading and waits for a key.
    fx.peer.onWrite = [](std::uint8_t b, test::ScriptedPeer& p) {
        if (b == 'G') p.send("AN0:512\r\n");
        if (b == 'r') p.send("reinicio\r\n");
    };
    f.Ejecucin2->trigger();
    QTRY_COMPARE(Texto(t), QStringLiteral("AN0:512\n"));
    QTRY_COMPARE(t.paginaGrafica()->grafica()->curvas().size(), 1);
    t.TextoEnviar->setEditText(QStringLiteral("r"));
    t.Enviar->click();
    QTRY_COMPARE(Texto(t), QStringLiteral("AN0:512\nreinicio\n"));
    // F2: the terminal lets go, and the handshake is the monitor's as before.
    fx.conectarPlaca();
    f.Sincronizar1->trigger();
    QVERIFY(!fx.canal.lineaPrestada());
    QCOMPARE(t.estado(), mensajes::kLineaDelMonitor);
    QVERIFY(fx.dialogos.shown.last().startsWith(QStringLiteral("caja:PLACA ESTA ONLINE")));
    QCOMPARE(Texto(t), QStringLiteral("AN0:512\nreinicio\n"));
    t.TextoEnviar->setEditText(QStringLiteral("r"));
    t.Enviar->click();
    QCOMPARE(t.avisoEnvio(), mensajes::kLineaDelMonitor);
}

void TestTerminal::anyBoardCommandTakesTheLineBack() {
    FormFixture fx;
    TForm1& f = fx.form();
    f.Ejecucin2->trigger();
    QVERIFY(fx.canal.lineaPrestada());
    QStringList orden;
    QObject::connect(&f.Terminal->linea(), &LineaPrograma::recuperada,
                     [&] { orden << QStringLiteral("terminal:") + fx.peer.written; });
    // The card test's 'K' goes out only after the terminal has let go.
    f.TestCARD1->trigger();
    QCOMPARE(orden, QStringList{"terminal:G"});
    QCOMPARE(fx.peer.written, QByteArray("GK"));
}

void TestTerminal::lostPortIsToldTwice() {
    FormFixture fx;
    TForm1& f = fx.form();
    f.Ejecucin2->trigger();
    fx.peer.lost = true;
    QTRY_COMPARE(f.Terminal->estado(), mensajes::kLineaPerdida);
    QVERIFY(Texto(*f.Terminal).contains(mensajes::kLineaPerdida));
    QVERIFY(f.EstadoPuerto->text().endsWith(QStringLiteral("conexión perdida")));
    // The next F2 reports it as it always has.
    f.Sincronizar1->trigger();
    QCOMPARE(fx.dialogos.shown.last(),
             QStringLiteral("caja:ERROR:") + mensajes::kSincronizacionFallida);
}

// F9 on the virtual board: the readings the program sends from its USART at 38400 baud fill
// the terminal, the curve follows the voltage on AN0, "r" typed in the terminal reaches RCREG
// and is answered, and F2 takes the line back cleanly.
void TestTerminal::virtualBoardProgramFillsTheTerminal() {
    EnPlacaVirtual p;
    TForm1& f = p.form();
    VentanaTerminal& t = *f.Terminal;
    p.arrancar("lectura.hex");
    QVERIFY(p.placa && p.placa->board().running());
    QVERIFY(t.linea().activa());
    // Three readings at 1, 2.5 and 4 V: ADRESH = floor(1024 V / 5 V) / 4.
    for (double v : {1.0, 2.5, 4.0}) {
        p.an0(v);
        p.lectura();
    }
    p.placa->board().runProgram(20'000); // the last line's bytes
    QTRY_COMPARE(Texto(t), QStringLiteral("AN0:051\nAN0:128\nAN0:204\n"));
    QTRY_COMPARE(t.paginaGrafica()->grafica()->curvas().size(), 1);
    const Grafica::Curva& curva = t.paginaGrafica()->grafica()->curvas().first();
    QCOMPARE(curva.nombre, QStringLiteral("AN0"));
    QList<double> valores;
    for (const QPointF& punto : curva.puntos)
        valores << punto.y();
    QCOMPARE(valores, (QList<double>{51, 128, 204}));
    // "r" typed in the terminal reaches the program, which answers.
    t.TextoEnviar->setEditText(QStringLiteral("r"));
    t.Enviar->click();
    QCOMPARE(t.avisoEnvio(), QString());
    p.placa->board().runProgram(50'000);
    QTRY_VERIFY(Texto(t).endsWith(QStringLiteral("r ok\n")));
    QCOMPARE(t.pistaVelocidad(), QString());
    // F2: the monitor has the line again and answers the handshake.
    f.Sincronizar1->trigger();
    QVERIFY(!p.canal.lineaPrestada());
    QCOMPARE(t.estado(), mensajes::kLineaDelMonitor);
    QVERIFY(p.dialogos.shown.last().startsWith(QStringLiteral("caja:PLACA ESTA ONLINE")));
    QVERIFY(!p.placa->board().running());
    QVERIFY(Texto(t).endsWith(QStringLiteral("r ok\n")));
}

// The same program at 9600 baud: the terminal shows what a PC at 38400 makes of it, and says
// why.
void TestTerminal::virtualBoardAtAnotherBaudRateGivesTheHint() {
    EnPlacaVirtual p;
    VentanaTerminal& t = *p.form().Terminal;
    p.arrancar("lectura9600.hex");
    p.an0(2.5);
    p.lectura();
    p.lectura();
    QTRY_VERIFY(!Texto(t).isEmpty());
    QVERIFY(!Texto(t).contains(QStringLiteral("AN0:128")));
    QTRY_VERIFY(t.pistaVelocidad().contains(QStringLiteral("38400")));
    // The next run starts without it.
    p.form().Sincronizar1->trigger();
    p.form().Ejecucin2->trigger();
    QCOMPARE(t.pistaVelocidad(), QString());
}

QTEST_MAIN(TestTerminal)
#include "tst_terminal.moc"

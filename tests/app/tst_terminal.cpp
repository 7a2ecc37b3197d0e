// The terminal in the whole program over a scripted board: opened from "Ejecución", receiving
// from F9 until F2 or a board command takes the line back, and a lost port told both in the
// terminal and by the next F2 as always.

#include "base/Mensajes.h"
#include "link/LineaPrograma.h"
#include "support/gui/FormFixture.h"
#include "terminal/Grafica.h"
#include "terminal/PaginaGrafica.h"
#include "terminal/VentanaTerminal.h"
#include "terminal/VistaTerminal.h"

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

} // namespace

class TestTerminal : public QObject {
    Q_OBJECT

private slots:
    void openedFromTheRunMenu();
    void runsUntilF2TakesTheLineBack();
    void anyBoardCommandTakesTheLineBack();
    void lostPortIsToldTwice();
};

void TestTerminal::openedFromTheRunMenu() {
    FormFixture fx;
    TForm1& f = fx.form();
    QVERIFY(f.Terminal);
    QVERIFY(!f.Terminal->isVisible());
    QCOMPARE(f.Terminal1->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    f.Terminal1->trigger();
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

QTEST_MAIN(TestTerminal)
#include "tst_terminal.moc"

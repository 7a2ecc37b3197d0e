// The line while the user's program has it: lent by the run commands, read without waiting,
// taken back by any monitor operation after the last bytes are handed on; over a scripted
// peer, a pseudo-terminal standing for a real board, and the virtual board's seam.

#include "base/Mensajes.h"
#include "link/LineaPrograma.h"
#include "link/Protocolo.h"
#include "link/SerialPortTransport.h"
#include "memory/Memoria.h"
#include "support/core/RecordingAvisos.h"
#include "support/core/ScriptedTransport.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include "support/core/PtyPair.h"
#endif

#include <functional>

using namespace vireo;
using vireo::test::RecordingAvisos;
using vireo::test::ScriptedPeer;

namespace {

// A canal, its protocol and a listener, with every event of the listener in order.
struct Banco {
    Memoria memoria;
    RecordingAvisos avisos;
    Canal canal;
    Protocolo protocolo{canal, memoria, avisos};
    LineaPrograma linea{canal};
    QStringList sucesos;
    QByteArray recibido;

    explicit Banco(Canal::TransportFactory fabrica) : canal(std::move(fabrica)) {
        QObject::connect(&linea, &LineaPrograma::prestada, [this] { sucesos << "prestada"; });
        QObject::connect(&linea, &LineaPrograma::recuperada, [this] { sucesos << "recuperada"; });
        QObject::connect(&linea, &LineaPrograma::perdida, [this] { sucesos << "perdida"; });
        QObject::connect(&linea, &LineaPrograma::recibidos, [this](const QByteArray& b) {
            sucesos << "bytes:" + QString::fromLatin1(b);
            recibido += b;
        });
    }
};

using Operacion = std::function<void(Canal&)>;

} // namespace

Q_DECLARE_METATYPE(Operacion)

class TstLineaPrograma : public QObject {
    Q_OBJECT

private slots:
    void runCommandsLendTheLine_data();
    void runCommandsLendTheLine();
    void bytesArriveFromTheEventLoop();
    void everyMonitorOperationTakesTheLineBack_data();
    void everyMonitorOperationTakesTheLineBack();
    void sendingGoesRawToTheProgram();
    void sendingIsRefusedWhileTheMonitorHasTheLine();
    void lostPortEndsTheLending();
    void failedRunCommandLendsNothing();
#ifdef Q_OS_UNIX
    void realPort_readsWhatThePeerSendsAndWritesToIt();
    void realPort_hangUpIsSeenWithoutAnyRead();
#endif
    void virtualBoard_programSendsAndReceivesOnTheLine();
};

void TstLineaPrograma::runCommandsLendTheLine_data() {
    QTest::addColumn<bool>("desde");
    QTest::addColumn<QByteArray>("orden");
    QTest::newRow("Ejecución (G)") << false << QByteArray("G");
    QTest::newRow("Ejecución desde 0123 (H)") << true << QByteArray("H\x01\x23");
}

void TstLineaPrograma::runCommandsLendTheLine() {
    QFETCH(bool, desde);
    QFETCH(QByteArray, orden);
    ScriptedPeer peer;
    Banco banco(peer.factory());
    QCOMPARE(banco.canal.AbrirPuerto(1), 1);
    QVERIFY(!banco.canal.lineaPrestada());
    QVERIFY(!banco.linea.activa());
    // The program's first words come as the command's last byte is written.
    peer.onWrite = [](std::uint8_t b, ScriptedPeer& p) {
        if (b == 'G' || b == 0x23) p.send("Hola\r\n");
    };
    QCOMPARE(desde ? banco.protocolo.EjecutarDesde(0x0123) : banco.protocolo.EjecutarPrograma(), 1);
    QCOMPARE(peer.written, orden);
    QVERIFY(banco.canal.lineaPrestada());
    QVERIFY(banco.linea.activa());
    QCOMPARE(banco.sucesos, (QStringList{"prestada", "bytes:Hola\r\n"}));
}

void TstLineaPrograma::bytesArriveFromTheEventLoop() {
    ScriptedPeer peer;
    Banco banco(peer.factory());
    QCOMPARE(banco.canal.AbrirPuerto(1), 1);
    QCOMPARE(banco.protocolo.EjecutarPrograma(), 1);
    // Nobody reads: the poll of the event loop finds the bytes.
    peer.send("512\n");
    QTRY_COMPARE(banco.recibido, QByteArray("512\n"));
    peer.send(QByteArray("\x1b\x06\x00", 3));
    QTRY_COMPARE(banco.recibido, QByteArray("512\n\x1b\x06\x00", 7));
    QCOMPARE(peer.reads > 0, true);
}

void TstLineaPrograma::everyMonitorOperationTakesTheLineBack_data() {
    QTest::addColumn<Operacion>("operacion");
    QTest::addColumn<int>("rtsAntes"); // RTS changes already seen when the line is taken back
    QTest::newRow("Sincronizar's pulse") << Operacion([](Canal& c) { c.PulsoRts(); }) << 1;
    QTest::newRow("a command byte") << Operacion([](Canal& c) { c.EnviarByte('D'); }) << 1;
    QTest::newRow("a read") << Operacion([](Canal& c) {
        std::uint8_t b = 0;
        c.RecibirByte(b);
    }) << 1;
    QTest::newRow("purge") << Operacion([](Canal& c) { c.VaciarRecepcion(); }) << 1;
    QTest::newRow("port change") << Operacion([](Canal& c) { c.AbrirPuerto(2); }) << 1;
    QTest::newRow("close") << Operacion([](Canal& c) { c.CerrarPuerto(); }) << 1;
}

void TstLineaPrograma::everyMonitorOperationTakesTheLineBack() {
    QFETCH(Operacion, operacion);
    QFETCH(int, rtsAntes);
    ScriptedPeer peer;
    Banco banco(peer.factory());
    QCOMPARE(banco.canal.AbrirPuerto(1), 1);
    QCOMPARE(banco.protocolo.EjecutarPrograma(), 1);
    int rtsAlRecuperar = -1;
    int purgasAlRecuperar = -1;
    int escritosAlRecuperar = -1;
    QObject::connect(&banco.linea, &LineaPrograma::recuperada, [&] {
        rtsAlRecuperar = int(peer.rts.size());
        purgasAlRecuperar = peer.purges;
        escritosAlRecuperar = int(peer.written.size());
    });
    // Said by the program just before the user pressed F2: still the program's.
    peer.send("fin\n");
    operacion(banco.canal);
    QCOMPARE(banco.sucesos, (QStringList{"prestada", "bytes:fin\n", "recuperada"}));
    QVERIFY(!banco.canal.lineaPrestada());
    QVERIFY(!banco.linea.activa());
    // Taken back before the operation touched the line.
    QCOMPARE(rtsAlRecuperar, rtsAntes);
    QCOMPARE(purgasAlRecuperar, 0);
    QCOMPARE(escritosAlRecuperar, 1);
    // Nothing is read for the terminal any more.
    peer.send("x");
    QTest::qWait(3 * LineaPrograma::kSondeoMs);
    QCOMPARE(banco.recibido, QByteArray("fin\n"));
}

void TstLineaPrograma::sendingGoesRawToTheProgram() {
    ScriptedPeer peer;
    Banco banco(peer.factory());
    QCOMPARE(banco.canal.AbrirPuerto(1), 1);
    QCOMPARE(banco.protocolo.EjecutarPrograma(), 1);
    QString porque = QStringLiteral("sin tocar");
    // 27 and 6 go as they are: the escape rule is the monitor's.
    QVERIFY(banco.linea.Enviar(QByteArray("r\x1b\x06\r\n"), &porque));
    QCOMPARE(peer.written, QByteArray("Gr\x1b\x06\r\n"));
    QCOMPARE(porque, QStringLiteral("sin tocar"));
    QVERIFY(banco.canal.lineaPrestada());
}

void TstLineaPrograma::sendingIsRefusedWhileTheMonitorHasTheLine() {
    ScriptedPeer peer;
    Banco banco(peer.factory());
    QCOMPARE(banco.canal.AbrirPuerto(1), 1);
    QString porque;
    QVERIFY(!banco.linea.Enviar("r", &porque));
    QCOMPARE(porque, mensajes::kLineaDelMonitor);
    QVERIFY(peer.written.isEmpty());
    // Nor after the monitor took it back.
    QCOMPARE(banco.protocolo.EjecutarPrograma(), 1);
    banco.canal.PulsoRts();
    QVERIFY(!banco.linea.Enviar("r", &porque));
    QCOMPARE(porque, mensajes::kLineaDelMonitor);
    QCOMPARE(peer.written, QByteArray("G"));
}

void TstLineaPrograma::lostPortEndsTheLending() {
    ScriptedPeer peer;
    Banco banco(peer.factory());
    int avisos = 0;
    banco.canal.alPerderPuerto = [&avisos] { ++avisos; };
    QCOMPARE(banco.canal.AbrirPuerto(1), 1);
    QCOMPARE(banco.protocolo.EjecutarPrograma(), 1);
    peer.send("ultimo");
    peer.lost = true;
    // What came before the loss is shown, then the loss.
    QTRY_VERIFY(banco.sucesos.contains("perdida"));
    QCOMPARE(banco.sucesos, (QStringList{"prestada", "bytes:ultimo", "perdida"}));
    QVERIFY(banco.canal.puertoPerdido());
    QCOMPARE(avisos, 1);
    QString porque;
    QVERIFY(!banco.linea.Enviar("r", &porque));
    QCOMPARE(porque, mensajes::kLineaPerdida);
    // The next F2 finds the port lost, as it always has; the listener has nothing to give up.
    QCOMPARE(banco.protocolo.Sincronizar(), 0);
    QCOMPARE(banco.sucesos.count("recuperada"), 0);
    QVERIFY(!banco.canal.lineaPrestada());
}

void TstLineaPrograma::failedRunCommandLendsNothing() {
    ScriptedPeer peer;
    peer.writesBeforeFailure = 0;
    Banco banco(peer.factory());
    QCOMPARE(banco.canal.AbrirPuerto(1), 1);
    QCOMPARE(banco.protocolo.EjecutarPrograma(), 0);
    QVERIFY(!banco.canal.lineaPrestada());
    QVERIFY(banco.sucesos.isEmpty());
}

#ifdef Q_OS_UNIX
void TstLineaPrograma::realPort_readsWhatThePeerSendsAndWritesToIt() {
    test::PtyPair pty;
    if (!pty.ok()) QSKIP("no pseudo-terminal available");
    const QString device = pty.slave();
    Banco banco([device](int) { return std::make_unique<SerialPortTransport>(device); });
    QCOMPARE(banco.canal.AbrirPuerto(1), 1);
    QCOMPARE(banco.protocolo.EjecutarPrograma(), 1);
    QCOMPARE(pty.receive(1), QByteArray("G"));
    QVERIFY(pty.send("AN0: 512\r\n"));
    QTRY_COMPARE(banco.recibido, QByteArray("AN0: 512\r\n"));
    QVERIFY(banco.linea.Enviar("r"));
    QCOMPARE(pty.receive(1), QByteArray("r"));
    QVERIFY(pty.send("reinicio\r\n"));
    QTRY_COMPARE(banco.recibido, QByteArray("AN0: 512\r\nreinicio\r\n"));
    // A board command takes the line back and then speaks to the monitor.
    QVERIFY(pty.send("cola"));
    QTRY_VERIFY(banco.recibido.endsWith("cola"));
    QCOMPARE(banco.canal.EnviarByte('D'), 1);
    QCOMPARE(pty.receive(1), QByteArray("D"));
    QCOMPARE(banco.sucesos.last(), QStringLiteral("recuperada"));
    QVERIFY(!banco.canal.puertoPerdido());
}

void TstLineaPrograma::realPort_hangUpIsSeenWithoutAnyRead() {
    test::PtyPair pty;
    if (!pty.ok()) QSKIP("no pseudo-terminal available");
    const QString device = pty.slave();
    Banco banco([device](int) { return std::make_unique<SerialPortTransport>(device); });
    QCOMPARE(banco.canal.AbrirPuerto(1), 1);
    QCOMPARE(banco.protocolo.EjecutarPrograma(), 1);
    pty.closeMaster();
    QTRY_VERIFY(banco.sucesos.contains("perdida"));
    QVERIFY(banco.canal.puertoPerdido());
    QVERIFY(!banco.linea.activa());
}
#endif

void TstLineaPrograma::virtualBoard_programSendsAndReceivesOnTheLine() {
    QTemporaryDir dir;
    VirtualBoardOptions opciones;
    opciones.statePath = dir.filePath(QStringLiteral("placa.estado"));
    opciones.paced = false;
    VirtualBoardTransport* placa = nullptr;
    Banco banco([&](int) {
        auto t = std::make_unique<VirtualBoardTransport>(opciones);
        placa = t.get();
        return t;
    });
    QCOMPARE(banco.canal.AbrirPuerto(1), 1);
    QCOMPARE(banco.protocolo.EjecutarPrograma(), 1);
    QVERIFY(placa->board().running());
    // The USART's side of the seam: what the program sends reaches the PC raw.
    for (char c : QByteArray("T=25\r\n\x06"))
        placa->board().programSend(std::uint8_t(c));
    QTRY_COMPARE(banco.recibido, QByteArray("T=25\r\n\x06"));
    QVERIFY(banco.linea.Enviar("r\r"));
    QCOMPARE(placa->board().takeProgramInput(), QByteArray("r\r"));
    // A byte left unread when the reset comes is lost with the program.
    QVERIFY(banco.linea.Enviar("x"));
    QCOMPARE(banco.protocolo.Sincronizar(), 1);
    QCOMPARE(banco.sucesos.last(), QStringLiteral("recuperada"));
    QVERIFY(placa->board().takeProgramInput().isEmpty());
    QVERIFY(!placa->board().running());
    // With the monitor back, the program can send nothing more.
    placa->board().programSend('z');
    QCOMPARE(placa->board().takeOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(TstLineaPrograma)
#include "tst_lineaprograma.moc"

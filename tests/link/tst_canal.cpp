// The serial channel over a scripted peer: opening, the escape rule, lost ports, the RTS pulse.

#include "link/Canal.h"
#include "support/core/ScriptedTransport.h"

#include <QElapsedTimer>
#include <QtTest>

using vireo::Canal;
using vireo::test::ScriptedPeer;

// Each test builds a Canal on a ScriptedPeer. The peer's counters (opens, closes, purges,
// timeouts), logs (rts, written) and switches (lost, openSucceeds, writesBeforeFailure, onRts)
// script the far end, then show exactly what Canal did to it.
class TstCanal : public QObject {
    Q_OBJECT

private slots:
    void abrirPuerto_lowersRtsAndReopensCleanly();
    void abrirPuerto_failureLeavesEveryOperationHarmless_data();
    void abrirPuerto_failureLeavesEveryOperationHarmless();
    void cerrarPuerto_neverOpenedDoesNothing();
    void enviarByte_sendsEveryValueRaw();
    void recibirByte_undoesOneEscape_data();
    void recibirByte_undoesOneEscape();
    void recibirByte_lostPortIsNotATimeout_data();
    void recibirByte_lostPortIsNotATimeout();
    void enviarByte_failedWriteIsALostPort();
    void alPerderPuerto_toldOnceEachTimeThePortGoes();
    void pulsoRts_highForTheWholePulseThenLow();
    void pulsoRts_failsWhenRaisingOrLoweringFails();
    void vaciarRecepcion_discardsPendingInput();
};

void TstCanal::abrirPuerto_lowersRtsAndReopensCleanly() {
    ScriptedPeer peer;
    QList<int> puertos;
    auto fabrica = peer.factory();
    // Wrapping the peer's factory records the port number each opening asks for, so the order 1,
    // 2, 1 can be checked.
    Canal canal([&](int n) {
        puertos << n;
        return fabrica(n);
    });
    QCOMPARE(canal.transporte(), nullptr);

    QCOMPARE(canal.AbrirPuerto(1), 1);
    // Opening leaves RTS low: the peer's RTS log holds a single false after the first opening.
    QCOMPARE(peer.rts, QList<bool>{false});
    QVERIFY(canal.transporte() != nullptr);

    // Switching ports closes the old one before the new one opens.
    QCOMPARE(canal.AbrirPuerto(2), 1);
    QCOMPARE(canal.AbrirPuerto(1), 1);
    QCOMPARE(puertos, (QList<int>{1, 2, 1}));
    // Three openings and two closes: the second and third openings each closed the port that was
    // open before them.
    QCOMPARE(peer.opens, 3);
    QCOMPARE(peer.closes, 2);
    QVERIFY(peer.isOpen);

    canal.CerrarPuerto();
    QCOMPARE(peer.closes, 3);
    QVERIFY(!peer.isOpen);
    // Closing shuts the port but keeps the transport object, so transporte() stays non-null.
    QVERIFY(canal.transporte() != nullptr);
}

void TstCanal::abrirPuerto_failureLeavesEveryOperationHarmless_data() {
    QTest::addColumn<bool>("sinTransporte");
    QTest::newRow("open fails") << false;
    QTest::newRow("no transport for the port") << true;
}

// In both rows no port ends up open. Either the peer refuses to open, or the factory gives no
// transport at all. Every later call must then return 0 or do nothing, and must never reach the
// peer.
void TstCanal::abrirPuerto_failureLeavesEveryOperationHarmless() {
    QFETCH(bool, sinTransporte);
    ScriptedPeer peer;
    peer.openSucceeds = false;
    Canal canal(sinTransporte ? Canal::TransportFactory([](int) { return nullptr; })
                              : peer.factory());

    QCOMPARE(canal.AbrirPuerto(1), 0);
    std::uint8_t b = 0x42;
    QCOMPARE(canal.EnviarByte(1), 0);
    QCOMPARE(canal.RecibirByte(b), 0);
    // A failed read leaves the caller's byte as it was.
    QCOMPARE(b, std::uint8_t(0x42));
    // With no open port, puertoPerdido() reports true.
    QVERIFY(canal.puertoPerdido());
    QCOMPARE(canal.PulsoRts(), 0);
    canal.VaciarRecepcion();
    canal.CerrarPuerto();
    QVERIFY(peer.written.isEmpty());
    QVERIFY(peer.rts.isEmpty());
    QCOMPARE(peer.purges, 0);
    // Zero closes: closing a canal whose opening failed must not reach the peer.
    QCOMPARE(peer.closes, 0);
}

void TstCanal::cerrarPuerto_neverOpenedDoesNothing() {
    ScriptedPeer peer;
    Canal canal(peer.factory());
    canal.CerrarPuerto();
    canal.CerrarPuerto();
    QCOMPARE(peer.opens, 0);
    QCOMPARE(peer.closes, 0);
}

void TstCanal::enviarByte_sendsEveryValueRaw() {
    ScriptedPeer peer;
    Canal canal(peer.factory());
    QCOMPARE(canal.AbrirPuerto(1), 1);
    // The values include 27 and 6, which the receive side treats as escape and escaped byte.
    // Sending adds no escapes, so the peer gets the five bytes as given.
    for (int b : {27, 6, 0, 255, int('R')})
        QCOMPARE(canal.EnviarByte(std::uint8_t(b)), 1);
    QCOMPARE(peer.written, QByteArray("\x1b\x06\x00\xff"
                                      "R",
                                      5));
}

// Each row gives the bytes waiting at the peer, the return value, the caller's byte afterwards,
// the escape flag afterwards, and how many bytes are left unread. For example, "27 27 27" consumes
// two bytes, returns 1 with 27 and the flag set, and leaves the third byte for the next call.
void TstCanal::recibirByte_undoesOneEscape_data() {
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<int>("byte");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("sinLeer");

    // The caller's byte holds 0x99 before each call.
    QTest::newRow("nothing arrives") << QByteArray() << 0 << 0x99 << false << 0;
    QTest::newRow("plain 6") << QByteArray("\x06") << 1 << 6 << false << 0;
    QTest::newRow("plain data") << QByteArray("\x41\x42") << 1 << 0x41 << false << 1;
    QTest::newRow("27 6") << QByteArray("\x1b\x06") << 1 << 6 << true << 0;
    QTest::newRow("27 27") << QByteArray("\x1b\x1b") << 1 << 27 << true << 0;
    QTest::newRow("27 0") << QByteArray("\x1b\x00", 2) << 1 << 0 << true << 0;
    // A lone 27 is consumed and stored in the byte. With nothing after it, the call times out and
    // returns 0 with the flag set.
    QTest::newRow("27 alone") << QByteArray("\x1b") << 0 << 27 << true << 0;
    QTest::newRow("27 27 27: one escape per call")
        << QByteArray("\x1b\x1b\x1b") << 1 << 27 << true << 1;
}

void TstCanal::recibirByte_undoesOneEscape() {
    QFETCH(QByteArray, entrada);
    QFETCH(int, resultado);
    QFETCH(int, byte);
    QFETCH(bool, escape);
    QFETCH(int, sinLeer);

    ScriptedPeer peer;
    Canal canal(peer.factory());
    QCOMPARE(canal.AbrirPuerto(1), 1);
    // The flag starts opposite to the expected value, which proves the call sets it rather than
    // leaving it alone.
    canal.EscapeRecibido = !escape;
    peer.send(entrada);
    std::uint8_t b = 0x99;
    QCOMPARE(canal.RecibirByte(b), resultado);
    QCOMPARE(int(b), byte);
    QCOMPARE(canal.EscapeRecibido, escape);
    QCOMPARE(peer.incoming.size(), sinLeer);
    QVERIFY(!canal.puertoPerdido());
}

void TstCanal::recibirByte_lostPortIsNotATimeout_data() {
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<int>("byte");
    QTest::newRow("lost before any byte") << QByteArray() << 0x99;
    QTest::newRow("lost after an escape") << QByteArray("\x1b") << 27;
}

void TstCanal::recibirByte_lostPortIsNotATimeout() {
    QFETCH(QByteArray, entrada);
    QFETCH(int, byte);
    ScriptedPeer peer;
    Canal canal(peer.factory());
    QCOMPARE(canal.AbrirPuerto(1), 1);

    std::uint8_t b = 0x99;
    // A read with nothing pending is a plain time-out: it returns 0 and the port is not lost.
    QCOMPARE(canal.RecibirByte(b), 0);
    QVERIFY(!canal.puertoPerdido());

    peer.send(entrada);
    peer.lost = true;
    QCOMPARE(canal.RecibirByte(b), 0);
    QCOMPARE(int(b), byte);
    QVERIFY(canal.puertoPerdido());
    // Only the first read counted as a time-out at the peer; the read on the lost port ended
    // without another.
    QCOMPARE(peer.timeouts, 1);

    // A new opening starts with a sound port again.
    peer.lost = false;
    // Reopening clears the lost state.
    QCOMPARE(canal.AbrirPuerto(1), 1);
    QVERIFY(!canal.puertoPerdido());
}

void TstCanal::enviarByte_failedWriteIsALostPort() {
    ScriptedPeer peer;
    // One write goes through, and the second fails; the failed byte never reaches written.
    peer.writesBeforeFailure = 1;
    Canal canal(peer.factory());
    QCOMPARE(canal.AbrirPuerto(1), 1);
    QCOMPARE(canal.EnviarByte('a'), 1);
    QVERIFY(!canal.puertoPerdido());
    QCOMPARE(canal.EnviarByte('b'), 0);
    QVERIFY(canal.puertoPerdido());
    QCOMPARE(peer.written, QByteArray("a"));
}

void TstCanal::alPerderPuerto_toldOnceEachTimeThePortGoes() {
    ScriptedPeer peer;
    Canal canal(peer.factory());
    int avisos = 0;
    // The callback counts notices. It must fire once per loss, not once per failing call.
    canal.alPerderPuerto = [&] { ++avisos; };
    QCOMPARE(canal.AbrirPuerto(1), 1);

    std::uint8_t b = 0;
    QCOMPARE(canal.RecibirByte(b), 0); // a time-out is not a lost port
    QCOMPARE(avisos, 0);

    peer.lost = true;
    QCOMPARE(canal.RecibirByte(b), 0);
    QCOMPARE(canal.RecibirByte(b), 0);
    // Two failing reads after one loss give a single notice.
    QCOMPARE(avisos, 1);

    // Reopened and lost again: told again.
    peer.lost = false;
    QCOMPARE(canal.AbrirPuerto(1), 1);
    // Zero writes allowed makes the next write fail at once: a second loss after reopening, hence
    // a second notice.
    peer.writesBeforeFailure = 0;
    QCOMPARE(canal.EnviarByte('D'), 0);
    QCOMPARE(avisos, 2);
}

void TstCanal::pulsoRts_highForTheWholePulseThenLow() {
    ScriptedPeer peer;
    QElapsedTimer reloj;
    qint64 alto = -1;
    // Raising RTS starts the timer and lowering reads it, so alto is how long RTS stayed high.
    peer.onRts = [&](bool high, ScriptedPeer&) {
        if (high)
            reloj.start();
        else if (reloj.isValid())
            alto = reloj.elapsed();
    };
    Canal canal(peer.factory());
    QCOMPARE(canal.AbrirPuerto(1), 1);
    QCOMPARE(canal.PulsoRts(), 1);
    // The log holds the low set at opening, then the pulse's raise and lower.
    QCOMPARE(peer.rts, (QList<bool>{false, true, false}));
    QVERIFY2(alto >= Canal::kPulsoRtsMs - 5, qPrintable(QString::number(alto)));
}

void TstCanal::pulsoRts_failsWhenRaisingOrLoweringFails() {
    ScriptedPeer peer;
    Canal canal(peer.factory());
    QCOMPARE(canal.AbrirPuerto(1), 1);
    // The port disappears while RTS is high: lowering fails.
    peer.onRts = [](bool high, ScriptedPeer& p) {
        if (high) p.isOpen = false;
    };
    QCOMPARE(canal.PulsoRts(), 0);
    QCOMPARE(peer.rts, (QList<bool>{false, true}));
    // Raising fails: no wait, no lowering.
    QElapsedTimer reloj;
    reloj.start();
    // The port is still closed from the previous pulse, so raising fails. The call must return
    // before kPulsoRtsMs and add nothing to the log.
    QCOMPARE(canal.PulsoRts(), 0);
    QVERIFY(reloj.elapsed() < Canal::kPulsoRtsMs);
    QCOMPARE(peer.rts, (QList<bool>{false, true}));
}

void TstCanal::vaciarRecepcion_discardsPendingInput() {
    ScriptedPeer peer;
    Canal canal(peer.factory());
    QCOMPARE(canal.AbrirPuerto(1), 1);
    // Three bytes are queued. After the purge, the read finds nothing and returns 0.
    peer.send({1, 2, 3});
    canal.VaciarRecepcion();
    QCOMPARE(peer.purges, 1);
    std::uint8_t b = 0;
    QCOMPARE(canal.RecibirByte(b), 0);
}

QTEST_GUILESS_MAIN(TstCanal)
#include "tst_canal.moc"

// The board protocol against a scripted board: every exchange, its failures and time-outs.

#include "link/Protocolo.h"
#include "support/core/RecordingAvisos.h"
#include "support/core/ScriptedTransport.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace vireo;
using vireo::test::RecordingAvisos;
using vireo::test::ScriptedPeer;

namespace {

const QString kCajaOnline = QStringLiteral("caja:PLACA ESTA ONLINE:La placa ha sido conectada :)");

QByteArray bytes(std::initializer_list<int> valores) {
    QByteArray a;
    for (int v : valores)
        a += char(v);
    return a;
}

// Data as the board puts it on the line: 6 and 27 behind an escape.
QByteArray escapar(const QByteArray& datos) {
    QByteArray a;
    for (char c : datos) {
        if (c == 6 || c == 27) a += char(27);
        a += c;
    }
    return a;
}

// A record of words at a word address, held as the HEX reader holds it (high byte first).
LineaHex linea(int palabra, std::initializer_list<int> palabras) {
    LineaHex l{};
    const int direccion = 2 * palabra;
    l[0] = ':';
    l[1] = std::uint8_t(2 * palabras.size());
    l[2] = std::uint8_t(direccion >> 8);
    l[3] = std::uint8_t(direccion & 0xFF);
    int i = 5;
    for (int w : palabras) {
        l[i++] = std::uint8_t(w >> 8);
        l[i++] = std::uint8_t(w & 0xFF);
    }
    int suma = 0;
    for (int j = 1; j < i; ++j)
        suma += l[j];
    l[i] = std::uint8_t(-suma);
    return l;
}

// One board behind an open channel, with the memories and boxes the protocol works on.
struct Banco {
    ScriptedPeer peer;
    Canal canal{peer.factory()};
    Memoria memoria;
    RecordingAvisos avisos;
    Protocolo protocolo{canal, memoria, avisos};
    int pasos = 0;
    QList<int> finales;
    Progreso progreso{[this] { ++pasos; }, [this](int p) { finales << p; }};

    Banco() {
        canal.AbrirPuerto(1);
        peer.rts.clear();
    }
    // The board answers 6 once the PC has written this many bytes in all.
    void acuseTras(QList<int> posiciones, int respuesta = 6) {
        peer.onWrite = [posiciones, respuesta](std::uint8_t, ScriptedPeer& p) {
            if (posiciones.contains(int(p.written.size()))) p.send({respuesta});
        };
    }
};

std::unique_ptr<Banco> nuevoBanco() {
    return std::make_unique<Banco>();
}

enum class Volcado { Ram, Eeprom, Programa };

struct Imagen {
    char letra;
    std::uint8_t* datos;
    int capacidad;
    std::uint8_t* vecino; // the first byte after the image in Memoria
};

Imagen imagenDe(Banco& b, Volcado v) {
    switch (v) {
    case Volcado::Ram:
        return {'D', b.memoria.ImagenRam.data(), kTamImagenRam, b.memoria.TablaHex[0].data()};
    case Volcado::Eeprom:
        return {'E', b.memoria.ImagenEeprom.data(), kTamImagenEeprom, b.memoria.ImagenRam.data()};
    case Volcado::Programa:
        break;
    }
    return {'F', b.memoria.ImagenPrograma.data(), kTamImagenPrograma,
            b.memoria.ImagenEeprom.data()};
}

int volcar(Banco& b, Volcado v) {
    switch (v) {
    case Volcado::Ram:
        return b.protocolo.VolcarRam();
    case Volcado::Eeprom:
        return b.protocolo.VolcarEeprom();
    case Volcado::Programa:
        break;
    }
    return b.protocolo.VolcarPrograma(b.progreso);
}

QByteArray leerImagen(const Imagen& im, int desde, int cuantos) {
    return QByteArray(reinterpret_cast<const char*>(im.datos) + desde, cuantos);
}

// Every byte value in turn, 6 and 27 included.
QByteArray patron(int n) {
    QByteArray a;
    for (int i = 0; i < n; ++i)
        a += char((i * 7 + 3) & 0xFF);
    return a;
}

} // namespace

Q_DECLARE_METATYPE(Volcado)

class TstProtocolo : public QObject {
    Q_OBJECT

private slots:
    void sincronizar_echoesTheTwoBytesAndShowsTheBox();
    void sincronizar_failsWithoutABox_data();
    void sincronizar_failsWithoutABox();
    void sincronizar_stopsWhenTheRtsPulseFails();

    void volcar_storesDataUpToTheUnescapedTerminator_data();
    void volcar_storesDataUpToTheUnescapedTerminator();
    void volcar_failures_data();
    void volcar_failures();
    void volcar_overflowStoresNothingPastTheImage_data();
    void volcar_overflowStoresNothingPastTheImage();
    void volcarPrograma_stepsEveryByteThenSwaps();
    void volcarPrograma_interruptedKeepsBytesUnswapped();

    void celdas_data();
    void celdas();

    void copiaTarjeta_data();
    void copiaTarjeta();
    void copiaTarjeta_givesUpAfterItsOverallLimit_data();
    void copiaTarjeta_givesUpAfterItsOverallLimit();
    void copiaTarjeta_stopsAtOnceOnALostPort();

    void ejecutar_sendsWithoutReading_data();
    void ejecutar_sendsWithoutReading();

    void escribirPrograma_emptyTable();
    void escribirPrograma_checkBytesOfOneWord();
    void escribirPrograma_sendsEachWordLowByteFirstAndWaitsForEachLine();
    void escribirPrograma_stopsAtTheFirstFailure_data();
    void escribirPrograma_stopsAtTheFirstFailure();
    void escribirPrograma_damagedTableSendsNothing();
};

void TstProtocolo::sincronizar_echoesTheTwoBytesAndShowsTheBox() {
    auto b = nuevoBanco();
    // Left over from an earlier exchange: the handshake discards it.
    b->peer.send({0x55, 'R'});
    b->peer.onRts = [](bool alto, ScriptedPeer& p) {
        if (!alto) p.send({'R', 6, 'R'});
    };
    b->acuseTras({2});
    QCOMPARE(b->protocolo.Sincronizar(), 1);
    QCOMPARE(b->peer.purges, 1);
    QCOMPARE(b->peer.rts, (QList<bool>{true, false}));
    QCOMPARE(b->peer.written, bytes({6, 'R'}));
    QCOMPARE(b->avisos.shown, QStringList{kCajaOnline});
}

void TstProtocolo::sincronizar_failsWithoutABox_data() {
    QTest::addColumn<QByteArray>("placa");
    QTest::addColumn<int>("escriturasPosibles");
    QTest::addColumn<QByteArray>("escrito");

    QTest::newRow("no answer") << QByteArray() << -1 << QByteArray();
    QTest::newRow("first byte not R") << bytes({'X', 1, 2, 6}) << -1 << QByteArray();
    QTest::newRow("R then silence") << bytes({'R'}) << -1 << QByteArray();
    QTest::newRow("R and one byte") << bytes({'R', 1}) << -1 << QByteArray();
    QTest::newRow("no reply to the echo") << bytes({'R', 1, 2}) << -1 << bytes({1, 2});
    QTest::newRow("reply other than 6") << bytes({'R', 1, 2, 0x15}) << -1 << bytes({1, 2});
    QTest::newRow("echo cannot be written") << bytes({'R', 1, 2, 6}) << 1 << bytes({1});
}

void TstProtocolo::sincronizar_failsWithoutABox() {
    QFETCH(QByteArray, placa);
    QFETCH(int, escriturasPosibles);
    QFETCH(QByteArray, escrito);
    auto b = nuevoBanco();
    b->peer.writesBeforeFailure = escriturasPosibles;
    b->peer.onRts = [placa](bool alto, ScriptedPeer& p) {
        if (!alto) p.send(placa);
    };
    QCOMPARE(b->protocolo.Sincronizar(), 0);
    QCOMPARE(b->peer.written, escrito);
    QVERIFY(b->avisos.shown.isEmpty());
}

void TstProtocolo::sincronizar_stopsWhenTheRtsPulseFails() {
    auto b = nuevoBanco();
    b->peer.onRts = [](bool alto, ScriptedPeer& p) {
        if (alto) p.isOpen = false;
    };
    QCOMPARE(b->protocolo.Sincronizar(), 0);
    QCOMPARE(b->peer.reads, 0);
    QVERIFY(b->avisos.shown.isEmpty());
}

void TstProtocolo::volcar_storesDataUpToTheUnescapedTerminator_data() {
    QTest::addColumn<Volcado>("volcado");
    QTest::addColumn<int>("datos");
    QTest::newRow("D: W and 512 registers") << Volcado::Ram << 513;
    QTest::newRow("E: 256 EEPROM bytes") << Volcado::Eeprom << 256;
}

void TstProtocolo::volcar_storesDataUpToTheUnescapedTerminator() {
    QFETCH(Volcado, volcado);
    QFETCH(int, datos);
    auto b = nuevoBanco();
    const Imagen im = imagenDe(*b, volcado);
    std::fill(im.datos, im.datos + im.capacidad, 0xAA);
    const QByteArray contenido = patron(datos);
    QVERIFY(contenido.contains(char(6)) && contenido.contains(char(27)));
    b->peer.send(QByteArray(1, im.letra) + escapar(contenido) + bytes({6, 'Z'}));

    QCOMPARE(volcar(*b, volcado), 1);
    QCOMPARE(b->peer.written, QByteArray(1, im.letra));
    QCOMPARE(leerImagen(im, 0, datos), contenido);
    QCOMPARE(im.datos[datos], std::uint8_t(6));
    QCOMPARE(im.datos[datos + 1], std::uint8_t(0xAA));
    // The byte after the terminator belongs to the next exchange.
    QCOMPARE(b->peer.incoming, QByteArray("Z"));
}

void TstProtocolo::volcar_failures_data() {
    QTest::addColumn<QByteArray>("placa");
    QTest::addColumn<int>("escriturasPosibles");
    QTest::addColumn<QByteArray>("guardado");
    QTest::addColumn<int>("sinLeer");

    QTest::newRow("wrong echo: one byte read") << bytes({'E', 1, 2, 6}) << -1 << QByteArray() << 3;
    QTest::newRow("no echo") << QByteArray() << -1 << QByteArray() << 0;
    QTest::newRow("silence mid-dump") << bytes({'D', 1, 2, 3}) << -1 << bytes({1, 2, 3}) << 0;
    QTest::newRow("escape then silence") << bytes({'D', 1, 27}) << -1 << bytes({1}) << 0;
    QTest::newRow("escaped 6 does not end it")
        << bytes({'D', 1, 27, 6}) << -1 << bytes({1, 6}) << 0;
    QTest::newRow("command not written") << bytes({'D', 6}) << 0 << QByteArray() << 2;
}

void TstProtocolo::volcar_failures() {
    QFETCH(QByteArray, placa);
    QFETCH(int, escriturasPosibles);
    QFETCH(QByteArray, guardado);
    QFETCH(int, sinLeer);
    auto b = nuevoBanco();
    b->memoria.ImagenRam.fill(0xAA);
    b->peer.writesBeforeFailure = escriturasPosibles;
    b->peer.send(placa);

    QCOMPARE(b->protocolo.VolcarRam(), 0);
    const Imagen im = imagenDe(*b, Volcado::Ram);
    QCOMPARE(leerImagen(im, 0, int(guardado.size())), guardado);
    QCOMPARE(im.datos[guardado.size()], std::uint8_t(0xAA));
    QCOMPARE(b->peer.incoming.size(), sinLeer);
}

void TstProtocolo::volcar_overflowStoresNothingPastTheImage_data() {
    QTest::addColumn<Volcado>("volcado");
    QTest::newRow("D") << Volcado::Ram;
    QTest::newRow("E") << Volcado::Eeprom;
    QTest::newRow("F") << Volcado::Programa;
}

void TstProtocolo::volcar_overflowStoresNothingPastTheImage() {
    QFETCH(Volcado, volcado);
    auto b = nuevoBanco();
    const Imagen im = imagenDe(*b, volcado);
    *im.vecino = 0xAA;
    const QByteArray contenido = patron(im.capacidad + 40);
    b->peer.send(QByteArray(1, im.letra) + escapar(contenido) + bytes({6, 'Z'}));

    QCOMPARE(volcar(*b, volcado), 0);
    QCOMPARE(leerImagen(im, 0, im.capacidad), contenido.left(im.capacidad));
    QCOMPARE(*im.vecino, std::uint8_t(0xAA));
    // Read on to the terminator, so the link stays in step.
    QCOMPARE(b->peer.incoming, QByteArray("Z"));
    QVERIFY(b->finales.isEmpty());
}

void TstProtocolo::volcarPrograma_stepsEveryByteThenSwaps() {
    auto b = nuevoBanco();
    b->memoria.BorrarImagenPrograma();
    QByteArray palabras; // word 0x0004 + k, low byte first as the board sends it
    for (int k = 0; k < 4092; ++k) {
        const int w = (k * 37 + 6) & 0x3FFF;
        palabras += char(w & 0xFF);
        palabras += char(w >> 8);
    }
    b->peer.send(bytes({'F'}) + escapar(palabras) + bytes({6}));

    QCOMPARE(b->protocolo.VolcarPrograma(b->progreso), 1);
    QCOMPARE(b->pasos, 8185);
    QCOMPARE(b->finales, QList<int>{8185});
    const auto& img = b->memoria.ImagenPrograma;
    for (int k = 0; k < 4092; ++k) {
        const int w = (k * 37 + 6) & 0x3FFF;
        QCOMPARE(int(img[2 * k]), w >> 8);
        QCOMPARE(int(img[2 * k + 1]), w & 0xFF);
    }
    // The terminator swapped with its neighbour; untouched erased words swapped too.
    QCOMPARE(int(img[8184]), 0xFF);
    QCOMPARE(int(img[8185]), 6);
    QCOMPARE(int(img[8186]), 0xFF);
    QCOMPARE(int(img[8187]), 0x3F);
}

void TstProtocolo::volcarPrograma_interruptedKeepsBytesUnswapped() {
    auto b = nuevoBanco();
    b->memoria.BorrarImagenPrograma();
    const QByteArray recibidos = bytes({0x05, 0x28, 0x34, 0x12, 0x77});
    b->peer.send(bytes({'F'}) + recibidos);

    QCOMPARE(b->protocolo.VolcarPrograma(b->progreso), 0);
    QCOMPARE(b->pasos, 5);
    QVERIFY(b->finales.isEmpty());
    const Imagen im = imagenDe(*b, Volcado::Programa);
    QCOMPARE(leerImagen(im, 0, 8), recibidos + bytes({0xFF, 0x3F, 0xFF}));
}

enum class Celda { LeerRam, EscribirRam, LeerEeprom, EscribirEeprom, Tarjeta };
Q_DECLARE_METATYPE(Celda)

void TstProtocolo::celdas_data() {
    QTest::addColumn<Celda>("operacion");
    QTest::addColumn<int>("direccion");
    QTest::addColumn<int>("valor");
    QTest::addColumn<QByteArray>("placa");
    QTest::addColumn<int>("escriturasPosibles");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QByteArray>("escrito");
    // The value read, or the flag (PIC error, card present) as 0 or 1.
    QTest::addColumn<int>("salida");

    const QByteArray i = bytes({'I', 0x01, 0xA5});
    QTest::newRow("I: value and 6")
        << Celda::LeerRam << 0x1A5 << 0 << bytes({0x3C, 6}) << -1 << 1 << i << 0x3C;
    QTest::newRow("I: escaped 6") << Celda::LeerRam << 0x1A5 << 0 << bytes({27, 6, 6}) << -1 << 1
                                  << i << 6;
    QTest::newRow("I: escaped 27")
        << Celda::LeerRam << 0x1A5 << 0 << bytes({27, 27, 6}) << -1 << 1 << i << 27;
    QTest::newRow("I: silence yields 0")
        << Celda::LeerRam << 0x1A5 << 0 << QByteArray() << -1 << 0 << i << 0;
    QTest::newRow("I: no terminator")
        << Celda::LeerRam << 0x1A5 << 0 << bytes({0x3C}) << -1 << 0 << i << 0x3C;
    QTest::newRow("I: wrong terminator")
        << Celda::LeerRam << 0x1A5 << 0 << bytes({0x3C, 0x15}) << -1 << 0 << i << 0x3C;
    QTest::newRow("I: address not written")
        << Celda::LeerRam << 0x1A5 << 0 << bytes({0x3C, 6}) << 1 << 0 << bytes({'I'}) << 0;

    const QByteArray bw = bytes({'B', 0x00, 0xFF, 27});
    QTest::newRow("B: acknowledged")
        << Celda::EscribirRam << 0x0FF << 27 << bytes({6}) << -1 << 1 << bw << 0;
    QTest::newRow("B: other reply")
        << Celda::EscribirRam << 0x0FF << 27 << bytes({0x15}) << -1 << 0 << bw << 0;
    QTest::newRow("B: silence") << Celda::EscribirRam << 0x0FF << 27 << QByteArray() << -1 << 0
                                << bw << 0;

    const QByteArray j = bytes({'J', 0xFE});
    QTest::newRow("J: value and 6")
        << Celda::LeerEeprom << 0xFE << 0 << bytes({0x80, 6}) << -1 << 1 << j << 0x80;
    QTest::newRow("J: silence yields 0")
        << Celda::LeerEeprom << 0xFE << 0 << QByteArray() << -1 << 0 << j << 0;
    QTest::newRow("J: wrong terminator")
        << Celda::LeerEeprom << 0xFE << 0 << bytes({0x80, 0}) << -1 << 0 << j << 0x80;

    const QByteArray a = bytes({'A', 0x10, 6});
    QTest::newRow("A: written") << Celda::EscribirEeprom << 0x10 << 6 << bytes({6}) << -1 << 1 << a
                                << 0;
    QTest::newRow("A: PIC error") << Celda::EscribirEeprom << 0x10 << 6 << bytes({0}) << -1 << 1
                                  << a << 1;
    QTest::newRow("A: reply 0x15")
        << Celda::EscribirEeprom << 0x10 << 6 << bytes({0x15}) << -1 << 0 << a << 0;
    QTest::newRow("A: silence") << Celda::EscribirEeprom << 0x10 << 6 << QByteArray() << -1 << 0
                                << a << 0;

    const QByteArray k = bytes({'K'});
    QTest::newRow("K: card present") << Celda::Tarjeta << 0 << 0 << bytes({6}) << -1 << 1 << k << 1;
    QTest::newRow("K: card absent") << Celda::Tarjeta << 0 << 0 << bytes({0}) << -1 << 1 << k << 0;
    QTest::newRow("K: reply 0x15")
        << Celda::Tarjeta << 0 << 0 << bytes({0x15}) << -1 << 0 << k << 0;
    QTest::newRow("K: silence") << Celda::Tarjeta << 0 << 0 << QByteArray() << -1 << 0 << k << 0;
    QTest::newRow("K: not written")
        << Celda::Tarjeta << 0 << 0 << bytes({6}) << 0 << 0 << QByteArray() << 0;
}

void TstProtocolo::celdas() {
    QFETCH(Celda, operacion);
    QFETCH(int, direccion);
    QFETCH(int, valor);
    QFETCH(QByteArray, placa);
    QFETCH(int, escriturasPosibles);
    QFETCH(int, resultado);
    QFETCH(QByteArray, escrito);
    QFETCH(int, salida);
    auto b = nuevoBanco();
    b->peer.writesBeforeFailure = escriturasPosibles;
    // The board answers only once the whole request is in.
    b->peer.onWrite = [placa, total = escrito.size()](std::uint8_t, ScriptedPeer& p) {
        if (p.written.size() == total) p.send(placa);
    };

    // Outputs start opposite to what is expected, to see that the operation sets them.
    std::uint8_t leido = 0x99;
    bool bandera = salida == 0;
    int r = -1;
    switch (operacion) {
    case Celda::LeerRam:
        r = b->protocolo.LeerCeldaRam(direccion, leido);
        break;
    case Celda::EscribirRam:
        r = b->protocolo.EscribirCeldaRam(direccion, std::uint8_t(valor));
        break;
    case Celda::LeerEeprom:
        r = b->protocolo.LeerCeldaEeprom(std::uint8_t(direccion), leido);
        break;
    case Celda::EscribirEeprom:
        r = b->protocolo.EscribirCeldaEeprom(std::uint8_t(direccion), std::uint8_t(valor), bandera);
        break;
    case Celda::Tarjeta:
        r = b->protocolo.TestearTarjeta(bandera);
        break;
    }
    QCOMPARE(r, resultado);
    QCOMPARE(b->peer.written, escrito);
    if (operacion == Celda::LeerRam || operacion == Celda::LeerEeprom)
        QCOMPARE(int(leido), salida);
    else if (operacion != Celda::EscribirRam && resultado == 1)
        QCOMPARE(int(bandera), salida);
    QVERIFY(b->avisos.shown.isEmpty());
}

void TstProtocolo::copiaTarjeta_data() {
    QTest::addColumn<char>("letra");
    QTest::addColumn<QByteArray>("antes"); // sent at once
    QTest::addColumn<int>("silencios");    // read time-outs before the rest comes
    QTest::addColumn<QByteArray>("despues");
    QTest::addColumn<bool>("acuseTrasEco"); // 6 once the PC has echoed two bytes
    QTest::addColumn<int>("resultado");
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("caja");
    QTest::addColumn<QByteArray>("escrito");

    QTest::newRow("L: 0x55, seconds of silence, 6")
        << 'L' << bytes({0x55}) << 50 << bytes({6}) << false << 1 << false << false << bytes({'L'});
    QTest::newRow("M: 0 reports a copy error") << 'M' << bytes({0x55, 0x15}) << 3 << bytes({0})
                                               << false << 1 << true << false << bytes({'M'});
    QTest::newRow("L: escaped 6 counts") << 'L' << bytes({27, 6}) << 0 << QByteArray() << false << 1
                                         << false << false << bytes({'L'});
    QTest::newRow("L: escape, silence, then 0")
        << 'L' << bytes({27}) << 2 << bytes({0}) << false << 1 << true << false << bytes({'L'});
    QTest::newRow("M: board restarted, handshake completed")
        << 'M' << bytes({0x55, 'R', 9, 8}) << 0 << QByteArray() << true << 0 << false << true
        << bytes({'M', 9, 8});
    QTest::newRow("L: board restarted, handshake fails")
        << 'L' << bytes({'R', 9}) << 0 << QByteArray() << false << 0 << false << false
        << bytes({'L'});
}

void TstProtocolo::copiaTarjeta() {
    QFETCH(char, letra);
    QFETCH(QByteArray, antes);
    QFETCH(int, silencios);
    QFETCH(QByteArray, despues);
    QFETCH(bool, acuseTrasEco);
    QFETCH(int, resultado);
    QFETCH(bool, error);
    QFETCH(bool, caja);
    QFETCH(QByteArray, escrito);
    auto b = nuevoBanco();
    b->peer.onWrite = [antes, acuseTrasEco](std::uint8_t, ScriptedPeer& p) {
        if (p.written.size() == 1)
            p.send(antes);
        else if (p.written.size() == 3 && acuseTrasEco)
            p.send({6});
    };
    b->peer.onTimeout = [silencios, despues](ScriptedPeer& p) {
        if (p.timeouts == silencios) p.send(despues);
    };

    bool e = !error;
    const int r =
        letra == 'L' ? b->protocolo.CopiarPicATarjeta(e) : b->protocolo.CopiarTarjetaAPic(e);
    QCOMPARE(r, resultado);
    if (resultado == 1) QCOMPARE(e, error);
    QCOMPARE(b->peer.written, escrito);
    QCOMPARE(b->avisos.shown, caja ? QStringList{kCajaOnline} : QStringList{});
    if (resultado == 1) QCOMPARE(b->peer.timeouts, silencios);
}

void TstProtocolo::copiaTarjeta_givesUpAfterItsOverallLimit_data() {
    QTest::addColumn<bool>("charla");
    QTest::newRow("silent board") << false;
    QTest::newRow("board sends only other bytes") << true;
}

void TstProtocolo::copiaTarjeta_givesUpAfterItsOverallLimit() {
    QFETCH(bool, charla);
    auto b = nuevoBanco();
    if (charla) b->peer.onTimeout = [](ScriptedPeer& p) { p.send({0x55}); };
    b->protocolo.setLimiteCopiaTarjeta(std::chrono::milliseconds(30));
    QElapsedTimer reloj;
    reloj.start();
    bool error = false;
    QCOMPARE(b->protocolo.CopiarPicATarjeta(error), 0);
    QVERIFY(reloj.elapsed() >= 30);
    QVERIFY2(reloj.elapsed() < 3000, qPrintable(QString::number(reloj.elapsed())));
    QVERIFY(b->peer.reads > 1);
    QVERIFY(b->avisos.shown.isEmpty());
}

void TstProtocolo::copiaTarjeta_stopsAtOnceOnALostPort() {
    auto b = nuevoBanco();
    b->peer.send({0x55});
    b->peer.lost = true;
    QElapsedTimer reloj;
    reloj.start();
    bool error = false;
    QCOMPARE(b->protocolo.CopiarTarjetaAPic(error), 0);
    QCOMPARE(b->peer.reads, 2);
    QVERIFY(reloj.elapsed() < 3000);

    // A copy that cannot even send its command fails the same way.
    auto c = nuevoBanco();
    c->peer.writesBeforeFailure = 0;
    QCOMPARE(c->protocolo.CopiarPicATarjeta(error), 0);
    QCOMPARE(c->peer.reads, 0);
}

void TstProtocolo::ejecutar_sendsWithoutReading_data() {
    QTest::addColumn<int>("direccion"); // -1: 'G'
    QTest::addColumn<int>("escriturasPosibles");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QByteArray>("escrito");
    QTest::newRow("G") << -1 << -1 << 1 << bytes({'G'});
    QTest::newRow("G not written") << -1 << 0 << 0 << QByteArray();
    QTest::newRow("H 0x0004") << 0x0004 << -1 << 1 << bytes({'H', 0x00, 0x04});
    QTest::newRow("H 0x0FFF") << 0x0FFF << -1 << 1 << bytes({'H', 0x0F, 0xFF});
    QTest::newRow("H low byte not written") << 0x0FFF << 2 << 0 << bytes({'H', 0x0F});
}

void TstProtocolo::ejecutar_sendsWithoutReading() {
    QFETCH(int, direccion);
    QFETCH(int, escriturasPosibles);
    QFETCH(int, resultado);
    QFETCH(QByteArray, escrito);
    auto b = nuevoBanco();
    b->peer.writesBeforeFailure = escriturasPosibles;
    b->peer.send({6});
    const int r =
        direccion < 0 ? b->protocolo.EjecutarPrograma() : b->protocolo.EjecutarDesde(direccion);
    QCOMPARE(r, resultado);
    QCOMPARE(b->peer.written, escrito);
    QCOMPARE(b->peer.reads, 0);
}

void TstProtocolo::escribirPrograma_emptyTable() {
    auto b = nuevoBanco();
    b->memoria.BorrarImagenPrograma();
    b->acuseTras({5, 7});
    QCOMPARE(b->protocolo.EscribirPrograma(b->progreso), 1);
    QCOMPARE(b->peer.written, bytes({'S', 0, 0, 0, 1, 0, 0}));
    QCOMPARE(b->pasos, 2);
    QVERIFY(b->finales.isEmpty());
}

void TstProtocolo::escribirPrograma_checkBytesOfOneWord() {
    auto b = nuevoBanco();
    b->memoria.BorrarImagenPrograma();
    b->memoria.TablaHex[0] = linea(0x0004, {0x2805});
    b->acuseTras({7, 11, 13});
    QCOMPARE(b->protocolo.EscribirPrograma(b->progreso), 1);
    QCOMPARE(b->peer.written, bytes({'S', 2, 0x00, 0x08, 0, 0x05, 0x28, 0, 0, 0, 1, 0x17, 0xFA}));
    QCOMPARE(b->pasos, 3);
    // The table went into the image on the way.
    QCOMPARE(int(b->memoria.ImagenPrograma[0]), 0x28);
    QCOMPARE(int(b->memoria.ImagenPrograma[1]), 0x05);
}

void TstProtocolo::escribirPrograma_sendsEachWordLowByteFirstAndWaitsForEachLine() {
    auto b = nuevoBanco();
    b->memoria.ImagenPrograma.fill(0);
    b->memoria.TablaHex[0] =
        linea(0x0008, {0x3001, 0x3002, 0x3003, 0x3004, 0x3005, 0x3006, 0x3007, 0x3008});
    b->memoria.TablaHex[1] = linea(0x0FFC, {0x0106, 0x1B00, 0x2000, 0x3FFF});
    // Stale slots after the end of the table are never sent.
    b->memoria.TablaHex[3] = linea(0x0100, {0x1111});
    // 1 + 20 for the first line, 12 for the second, 4 for the end record, 2 check bytes.
    b->acuseTras({21, 33, 37, 39});

    QCOMPARE(b->protocolo.EscribirPrograma(b->progreso), 1);
    QByteArray esperado = bytes({'S', 16, 0x00, 0x10, 0});
    for (int w = 0x3001; w <= 0x3008; ++w)
        esperado += bytes({w & 0xFF, w >> 8});
    esperado += bytes({8, 0x1F, 0xF8, 0, 0x06, 0x01, 0x00, 0x1B, 0x00, 0x20, 0xFF, 0x3F});
    esperado += bytes({0, 0, 0, 1});
    // Check bytes over the image the table was copied into (zero elsewhere).
    int x1 = 0;
    int x2 = 0;
    for (int w : {0x3001, 0x3002, 0x3003, 0x3004, 0x3005, 0x3006, 0x3007, 0x3008, 0x0106, 0x1B00,
                  0x2000, 0x3FFF}) {
        x1 ^= w >> 8;
        x2 ^= w & 0xFF;
    }
    esperado += bytes({x1, x2});
    QCOMPARE(b->peer.written, esperado);
    QCOMPARE(b->pasos, 4);
}

void TstProtocolo::escribirPrograma_stopsAtTheFirstFailure_data() {
    QTest::addColumn<QList<int>>("acuses");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<int>("escriturasPosibles");
    QTest::addColumn<int>("escritos");
    QTest::addColumn<int>("pasos");

    // Two lines of one word each: 'S', 6 + 6 bytes, end record 4, check bytes 2.
    QTest::newRow("no reply after the first line") << QList<int>{} << 6 << -1 << 7 << 0;
    QTest::newRow("reply 0x15 after a line") << QList<int>{7} << 0x15 << -1 << 7 << 0;
    QTest::newRow("no reply after the end record") << QList<int>{7, 13} << 6 << -1 << 17 << 2;
    QTest::newRow("no reply after the check bytes") << QList<int>{7, 13, 17} << 6 << -1 << 19 << 3;
    QTest::newRow("write fails inside a line") << QList<int>{7} << 6 << 9 << 9 << 1;
    QTest::newRow("command not written") << QList<int>{} << 6 << 0 << 0 << 0;
}

void TstProtocolo::escribirPrograma_stopsAtTheFirstFailure() {
    QFETCH(QList<int>, acuses);
    QFETCH(int, respuesta);
    QFETCH(int, escriturasPosibles);
    QFETCH(int, escritos);
    QFETCH(int, pasos);
    auto b = nuevoBanco();
    b->memoria.TablaHex[0] = linea(0x0004, {0x1234});
    b->memoria.TablaHex[1] = linea(0x0005, {0x0678});
    b->acuseTras(acuses, respuesta);
    b->peer.writesBeforeFailure = escriturasPosibles;
    QCOMPARE(b->protocolo.EscribirPrograma(b->progreso), 0);
    QCOMPARE(b->peer.written.size(), escritos);
    QCOMPARE(b->pasos, pasos);
}

void TstProtocolo::escribirPrograma_damagedTableSendsNothing() {
    auto b = nuevoBanco();
    b->memoria.TablaHex[0] = linea(0x0004, {0x1234});
    b->memoria.TablaHex[1] = linea(0x0005, {0x0678});
    b->memoria.TablaHex[1][1] = 200; // a count no slot can hold
    b->peer.send({6, 6, 6, 6});
    QCOMPARE(b->protocolo.EscribirPrograma(b->progreso), 0);
    QVERIFY(b->peer.written.isEmpty());
}

QTEST_GUILESS_MAIN(TstProtocolo)
#include "tst_protocolo.moc"

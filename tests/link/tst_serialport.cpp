// The real serial transport against a pseudo-terminal pair: the test holds the master side
// and plays the board; the transport opens the slave side by its path.

#include "link/Canal.h"
#include "link/SerialPortTransport.h"
#include "support/core/PtyPair.h"

#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

using vireo::Canal;
using vireo::OpenError;
using vireo::ReadResult;
using vireo::SerialPortTransport;
using vireo::test::PtyPair;

class TstSerialPort : public QObject {
    Q_OBJECT

private slots:
    void init();
    void read_timesOutAfterAbout100ms();
    void read_returnsAtOnceWhenAByteArrives();
    void read_takesBufferedBytesWithoutWaiting();
    void write_putsRawBytesOnTheLine();
    void canal_undoesEscapesEndToEnd();
    void purgeInput_discardsWhatArrived();
    void open_secondOpenOfTheSameDeviceIsRefused();
    void open_absentDevice();
    void open_deviceWithoutAccessRights();
    void hangUp_endsAWaitingReadAtOnceAsLost();
    void hangUp_makesCanalReportALostPort();
    void rts_cannotBeSetOnAPseudoTerminal();

private:
    std::unique_ptr<PtyPair> pty_;
};

void TstSerialPort::init() {
    pty_ = std::make_unique<PtyPair>();
    if (!pty_->ok()) QSKIP("no pseudo-terminal available");
}

void TstSerialPort::read_timesOutAfterAbout100ms() {
    SerialPortTransport port(pty_->slave());
    QVERIFY(port.open());
    std::uint8_t b = 0x99;
    // Never before the time-out, on any machine. Not much after it either, but a loaded
    // machine (or a sanitizer build) may wake the reader late once or twice: the best of a
    // few waits must come in close, which a transport that waits longer than asked never does.
    qint64 mejor = std::numeric_limits<qint64>::max();
    for (int intento = 0; intento < 5 && mejor > 400; ++intento) {
        QElapsedTimer reloj;
        reloj.start();
        QCOMPARE(port.readByte(b, Canal::kTiempoLecturaMs), ReadResult::Timeout);
        const qint64 ms = reloj.elapsed();
        QVERIFY2(ms >= 80, qPrintable(QString::number(ms)));
        mejor = std::min(mejor, ms);
    }
    QVERIFY2(mejor <= 400, qPrintable(QString::number(mejor)));
    QCOMPARE(b, std::uint8_t(0x99));
    // A time-out leaves the port usable.
    QVERIFY(pty_->send("x"));
    QCOMPARE(port.readByte(b, 2000), ReadResult::Byte);
    QCOMPARE(b, std::uint8_t('x'));
}

void TstSerialPort::read_returnsAtOnceWhenAByteArrives() {
    SerialPortTransport port(pty_->slave());
    QVERIFY(port.open());
    std::thread board([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        pty_->send("\x06");
    });
    std::uint8_t b = 0;
    QElapsedTimer reloj;
    reloj.start();
    const ReadResult r = port.readByte(b, 5000);
    const qint64 ms = reloj.elapsed();
    board.join();
    QCOMPARE(r, ReadResult::Byte);
    QCOMPARE(b, std::uint8_t(6));
    QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
}

void TstSerialPort::read_takesBufferedBytesWithoutWaiting() {
    SerialPortTransport port(pty_->slave());
    QVERIFY(port.open());
    QVERIFY(pty_->send(QByteArray("\x01\x02\x03")));
    QByteArray got;
    QElapsedTimer reloj;
    reloj.start();
    for (int i = 0; i < 3; ++i) {
        std::uint8_t b = 0;
        QCOMPARE(port.readByte(b, 3000), ReadResult::Byte);
        got += char(b);
    }
    QCOMPARE(got, QByteArray("\x01\x02\x03"));
    QVERIFY2(reloj.elapsed() < 2000, qPrintable(QString::number(reloj.elapsed())));
}

void TstSerialPort::write_putsRawBytesOnTheLine() {
    SerialPortTransport port(pty_->slave());
    QVERIFY(port.open());
    const QByteArray bytes("\x1b\x06\x00\x0a\x0d\xff", 6);
    for (char c : bytes)
        QVERIFY(port.writeByte(std::uint8_t(c)));
    QCOMPARE(pty_->receive(bytes.size()), bytes);
}

void TstSerialPort::canal_undoesEscapesEndToEnd() {
    const QString device = pty_->slave();
    Canal canal([device](int) { return std::make_unique<SerialPortTransport>(device); });
    QCOMPARE(canal.AbrirPuerto(1), 1);
    QVERIFY(pty_->send(QByteArray("\x1b\x06\x1b\x1b\x06\x1b")));

    struct Esperado {
        int resultado;
        int byte;
        bool escape;
    };
    const Esperado esperados[] = {{1, 6, true}, {1, 27, true}, {1, 6, false}, {0, 27, true}};
    for (const Esperado& e : esperados) {
        std::uint8_t b = 0x99;
        QCOMPARE(canal.RecibirByte(b), e.resultado);
        QCOMPARE(int(b), e.byte);
        QCOMPARE(canal.EscapeRecibido, e.escape);
    }
    QVERIFY(!canal.puertoPerdido());
    QCOMPARE(canal.EnviarByte(27), 1);
    QCOMPARE(pty_->receive(1), QByteArray("\x1b"));
}

void TstSerialPort::purgeInput_discardsWhatArrived() {
    SerialPortTransport port(pty_->slave());
    QVERIFY(port.open());
    QVERIFY(pty_->send("abc"));
    std::uint8_t b = 0;
    QCOMPARE(port.readByte(b, 2000), ReadResult::Byte);
    QCOMPARE(b, std::uint8_t('a'));
    port.purgeInput();
    QCOMPARE(port.readByte(b, Canal::kTiempoLecturaMs), ReadResult::Timeout);
    QVERIFY(pty_->send("z"));
    QCOMPARE(port.readByte(b, 2000), ReadResult::Byte);
    QCOMPARE(b, std::uint8_t('z'));
}

void TstSerialPort::open_secondOpenOfTheSameDeviceIsRefused() {
    SerialPortTransport first(pty_->slave());
    QVERIFY(first.open());
    QCOMPARE(first.lastOpenError(), OpenError::None);
    SerialPortTransport second(pty_->slave());
    QVERIFY(!second.open());
    QVERIFY(!second.isOpen());
    QCOMPARE(second.lastOpenError(), OpenError::Busy);
    // Once the first lets go, the device can be opened again.
    first.close();
    QVERIFY(second.open());
}

void TstSerialPort::open_absentDevice() {
    SerialPortTransport port(QStringLiteral("/dev/vireo-no-such-port"));
    QVERIFY(!port.open());
    QCOMPARE(port.lastOpenError(), OpenError::Absent);
    std::uint8_t b = 0;
    QCOMPARE(port.readByte(b, Canal::kTiempoLecturaMs), ReadResult::Lost);
    QVERIFY(!port.writeByte(1));
    QVERIFY(!port.setRts(false));
    port.purgeInput();
    port.close();
}

void TstSerialPort::open_deviceWithoutAccessRights() {
    if (::geteuid() == 0) QSKIP("root opens any device node");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString nodo = dir.filePath(QStringLiteral("ttyS9"));
    QFile f(nodo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(f.setPermissions(QFileDevice::Permissions()));
    SerialPortTransport port(nodo);
    QVERIFY(!port.open());
    QCOMPARE(port.lastOpenError(), OpenError::NoPermission);
}

void TstSerialPort::hangUp_endsAWaitingReadAtOnceAsLost() {
    SerialPortTransport port(pty_->slave());
    QVERIFY(port.open());
    std::thread board([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        pty_->closeMaster();
    });
    std::uint8_t b = 0;
    QElapsedTimer reloj;
    reloj.start();
    const ReadResult r = port.readByte(b, 5000);
    const qint64 ms = reloj.elapsed();
    board.join();
    QCOMPARE(r, ReadResult::Lost);
    QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
    // Every later read and write fails at once too.
    reloj.restart();
    QCOMPARE(port.readByte(b, 5000), ReadResult::Lost);
    QVERIFY(!port.writeByte(6));
    QVERIFY(reloj.elapsed() < 2000);
}

void TstSerialPort::hangUp_makesCanalReportALostPort() {
    const QString device = pty_->slave();
    Canal canal([device](int) { return std::make_unique<SerialPortTransport>(device); });
    QCOMPARE(canal.AbrirPuerto(1), 1);
    pty_->closeMaster();
    std::uint8_t b = 0;
    QElapsedTimer reloj;
    reloj.start();
    QCOMPARE(canal.RecibirByte(b), 0);
    QVERIFY(canal.puertoPerdido());
    QCOMPARE(canal.EnviarByte(1), 0);
    QVERIFY(canal.puertoPerdido());
    QVERIFY(reloj.elapsed() < 2000);
}

void TstSerialPort::rts_cannotBeSetOnAPseudoTerminal() {
    const QString device = pty_->slave();
    Canal canal([device](int) { return std::make_unique<SerialPortTransport>(device); });
    QCOMPARE(canal.AbrirPuerto(1), 1);
    QVERIFY(!canal.transporte()->setRts(true));
    QCOMPARE(canal.PulsoRts(), 0);
    // The failed line change leaves reading and writing intact.
    QVERIFY(pty_->send("k"));
    std::uint8_t b = 0;
    QCOMPARE(canal.RecibirByte(b), 1);
    QCOMPARE(b, std::uint8_t('k'));
}

QTEST_GUILESS_MAIN(TstSerialPort)
#include "tst_serialport.moc"

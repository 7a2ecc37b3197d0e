// Port numbers to devices, the transports behind them, and the words for a failed opening.

#include "link/Ports.h"
#include "link/SerialPortTransport.h"
#include "virtualboard/TransportFactory.h"

#include <QtTest>

using namespace vireo;

// These tests map port numbers to device names through VIREO_COM1, VIREO_COM2 or an assigned
// device. They also check which transport makeTransport builds and what the open-error messages
// say.
class TstPorts : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void deviceForPort_data();
    void deviceForPort();
    void deviceForPort_assigned_data();
    void deviceForPort_assigned();
    void makeTransport_virtualOrSerial();
    void describeOpenError_data();
    void describeOpenError();
};

// cleanup runs after each row, so a variable set by one row never reaches the next.
void TstPorts::cleanup() {
    qunsetenv("VIREO_COM1");
    qunsetenv("VIREO_COM2");
}

void TstPorts::deviceForPort_data() {
    QTest::addColumn<QByteArray>("com1");
    QTest::addColumn<QByteArray>("com2");
    QTest::addColumn<int>("puerto");
    QTest::addColumn<QString>("dispositivo");

    // With no variable set, port 1 maps to /dev/ttyS0 and port 2 to /dev/ttyS1.
    QTest::newRow("port 1 default") << QByteArray() << QByteArray() << 1 << "/dev/ttyS0";
    QTest::newRow("port 2 default") << QByteArray() << QByteArray() << 2 << "/dev/ttyS1";
    QTest::newRow("port 1 from its variable")
        << QByteArray("/dev/ttyUSB0") << QByteArray("virtual") << 1 << "/dev/ttyUSB0";
    QTest::newRow("port 2 virtual")
        << QByteArray("/dev/ttyUSB0") << QByteArray("virtual") << 2 << "virtual";
    QTest::newRow("port 2 unaffected by port 1's variable")
        << QByteArray("virtual") << QByteArray() << 2 << "/dev/ttyS1";
    // A variable holding only spaces counts as unset, so port 1 falls back to its default.
    QTest::newRow("empty variable is unset")
        << QByteArray("  ") << QByteArray() << 1 << "/dev/ttyS0";
}

void TstPorts::deviceForPort() {
    QFETCH(QByteArray, com1);
    QFETCH(QByteArray, com2);
    QFETCH(int, puerto);
    QFETCH(QString, dispositivo);
    // A null QByteArray in a row means the variable is left unset. An empty but non-null one would
    // still be set.
    if (!com1.isNull()) qputenv("VIREO_COM1", com1);
    if (!com2.isNull()) qputenv("VIREO_COM2", com2);
    QCOMPARE(vireo::deviceForPort(puerto), dispositivo);
    // For a serial device, the transport built for the port must report the same device name that
    // deviceForPort gave.
    if (dispositivo != QLatin1String("virtual")) {
        const auto t = makeTransportForPort(puerto);
        QVERIFY(t != nullptr);
        QCOMPARE(t->deviceName(), dispositivo);
    }
}

// Rows pass an assigned device. A set variable overrides the assignment, and a blank assignment
// counts as none, giving the default. kVirtualBoardPort gives "virtual" whatever the variable or
// the assignment.
void TstPorts::deviceForPort_assigned_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<int>("puerto");
    QTest::addColumn<QString>("asignado");
    QTest::addColumn<QString>("dispositivo");
    QTest::newRow("assigned device") << QByteArray() << 1 << "/dev/ttyUSB0"
                                     << "/dev/ttyUSB0";
    QTest::newRow("blank assignment is none") << QByteArray() << 2 << " "
                                              << "/dev/ttyS1";
    QTest::newRow("variable wins for the run") << QByteArray("virtual") << 1 << "/dev/ttyUSB0"
                                               << "virtual";
    QTest::newRow("virtual board port")
        << QByteArray("/dev/ttyS4") << kVirtualBoardPort << "/dev/ttyUSB0"
        << "virtual";
}

void TstPorts::deviceForPort_assigned() {
    QFETCH(QByteArray, variable);
    QFETCH(int, puerto);
    QFETCH(QString, asignado);
    QFETCH(QString, dispositivo);
    if (!variable.isNull()) {
        // Both variables get the same value, so each row holds whichever port it names.
        qputenv("VIREO_COM1", variable);
        qputenv("VIREO_COM2", variable);
    }
    QCOMPARE(vireo::deviceForPort(puerto, asignado), dispositivo);
    // makeTransportForPort must agree with deviceForPort for the same port and assignment.
    QCOMPARE(makeTransportForPort(puerto, asignado)->deviceName(), dispositivo);
}

void TstPorts::makeTransport_virtualOrSerial() {
    const auto serie = makeTransport(QStringLiteral("/dev/ttyACM3"));
    QVERIFY(dynamic_cast<SerialPortTransport*>(serie.get()) != nullptr);
    QCOMPARE(serie->deviceName(), QStringLiteral("/dev/ttyACM3"));
    // A freshly made serial transport is not yet open.
    QVERIFY(!serie->isOpen());

    // The virtual board is never a serial port, whatever its case.
    for (const char* nombre : {"virtual", "Virtual"}) {
        const auto virtual_ = makeTransport(QString::fromLatin1(nombre));
        QVERIFY(dynamic_cast<SerialPortTransport*>(virtual_.get()) == nullptr);
    }
}

void TstPorts::describeOpenError_data() {
    QTest::addColumn<OpenError>("error");
    QTest::addColumn<QStringList>("palabras");
    QTest::newRow("absent") << OpenError::Absent << QStringList{"no existe"};
    QTest::newRow("busy") << OpenError::Busy << QStringList{"en uso por otro programa"};
    QTest::newRow("no permission")
        << OpenError::NoPermission
        << QStringList{"Permiso denegado", "grupo dialout", "iniciar la sesión"};
    QTest::newRow("other") << OpenError::Other << QStringList{"No se pudo abrir"};
}

void TstPorts::describeOpenError() {
    QFETCH(OpenError, error);
    QFETCH(QStringList, palabras);
    // Each message must name the device and contain every phrase listed for its error; the
    // permission row needs all three.
    const QString texto = vireo::describeOpenError(error, QStringLiteral("/dev/ttyS1"));
    QVERIFY2(texto.contains(QStringLiteral("/dev/ttyS1")), qPrintable(texto));
    for (const QString& p : palabras)
        QVERIFY2(texto.contains(p), qPrintable(texto));
}

QTEST_GUILESS_MAIN(TstPorts)
#include "tst_ports.moc"

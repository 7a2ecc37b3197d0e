// The virtual board's panel: the pins as a screen reader reads them, switches reaching the
// running program, LEDs and switches following TRIS, the RB0 push button, the reset of F2, the
// live refresh against the wall clock, and the menu item that opens it only on the virtual port.

#include "app/Aplicacion.h"
#include "app/TForm1.h"
#include "link/VirtualBoardTransport.h"
#include "support/core/ScriptedTransport.h"
#include "support/gui/ScriptedDialogos.h"
#include "views/VentanaPlacaVirtual.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace vireo;
using namespace vireo::test;
using sim::Port;

namespace {

constexpr int kTRISB = 0x86;
constexpr int kINTCON = 0x0B;
constexpr int kINTF = 0x02;
constexpr int kRBIF = 0x01;

// Name → accessible description of every pin, as assistive technology finds them in the window.
QMap<QString, QString> leerPlaca(QWidget* ventana) {
    QMap<QString, QString> patillas;
    static const QRegularExpression nombre(QStringLiteral("^R[A-E][0-7]$"));
    std::function<void(QAccessibleInterface*)> recorrer = [&](QAccessibleInterface* i) {
        if (!i) return;
        const QString n = i->text(QAccessible::Name);
        if (nombre.match(n).hasMatch()) patillas[n] = i->text(QAccessible::Description);
        for (int c = 0; c < i->childCount(); ++c)
            recorrer(i->child(c));
    };
    recorrer(QAccessible::queryAccessibleInterface(ventana));
    return patillas;
}

QString bits(const QString& direccion, int valor, int n) {
    QString t;
    for (int b = 0; b < n; ++b)
        t += direccion + QLatin1Char(' ') + QChar(u'0' + ((valor >> b) & 1)) + QLatin1Char(';');
    return t;
}

// The descriptions of one port's pins, bit 0 first, joined by ';'.
QString puerto(const QMap<QString, QString>& placa, QChar p, int n) {
    QString t;
    for (int b = 0; b < n; ++b)
        t += placa.value(QStringLiteral("R%1%2").arg(p).arg(b)) + QLatin1Char(';');
    return t;
}

// The program of tests/data/tools/patillas.hex: PORTA digital and copied to PORTB all the time,
// PORTD counting a step every 2 × 256 × 256 turns of the copy.
void cargarPatillas(VirtualBoard& placa) {
    QFile f(QStringLiteral(VIREO_TEST_DATA "/tools/patillas.hex"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = f.readAll().split('\n');
    for (const QByteArray& l : lineas) {
        if (l.size() < 11 || l.mid(7, 2) != "00") continue;
        const int n = l.mid(1, 2).toInt(nullptr, 16);
        const int direccion = l.mid(3, 4).toInt(nullptr, 16);
        for (int i = 0; i + 1 < n; i += 2) {
            const int bajo = l.mid(9 + 2 * i, 2).toInt(nullptr, 16);
            const int alto = l.mid(11 + 2 * i, 2).toInt(nullptr, 16);
            placa.setProgramWord((direccion + i) / 2, std::uint16_t(alto << 8 | bajo));
        }
    }
}

// A virtual board with the program loaded, and the panel on it.
struct Banco {
    QTemporaryDir dir;
    VirtualBoardTransport placa;
    bool abierta = true; // what the panel's source gives
    VentanaPlacaVirtual ventana{[this] { return abierta ? &placa : nullptr; }};

    explicit Banco(bool paced = false)
        : placa(VirtualBoardOptions{dir.filePath(QStringLiteral("placa.estado")), paced, {}}) {
        placa.open();
        cargarPatillas(placa.board());
        ventana.Actualizar();
    }
    void arrancar() { placa.writeByte('G'); }
    // Unpaced, the program runs only when the test says.
    void correr(std::uint64_t ciclos) {
        placa.board().runProgram(ciclos);
        ventana.Actualizar();
    }
    QMap<QString, QString> leer() { return leerPlaca(&ventana); }
    PatillaPlaca* patilla(const char* nombre) {
        return ventana.patilla(*sim::pinNamed(QLatin1String(nombre)));
    }
    QString texto(const char* objeto) {
        return ventana.findChild<QLabel*>(QLatin1String(objeto))->text();
    }
};

} // namespace

class TestPlacaVirtual : public QObject {
    Q_OBJECT

private slots:
    void patillasTrasElReinicio();
    void programaEnMarcha();
    void interruptorLlegaAlPrograma_data();
    void interruptorLlegaAlPrograma();
    void ledOInterruptorSegunTris();
    void pulsadorRb0();
    void cambioEnRb4aRb7();
    void monitorReiniciaLasPatillas();
    void sinPlacaVirtual();
    void enVivo();
    void menuSoloConPuertoVirtual();
};

// A fresh board in its monitor: every pin an input at 0 but the serial line's (RC6, the USART's
// output, RC7 held by the PC's end); each pin a keyboard stop with its name as accessible name.
void TestPlacaVirtual::patillasTrasElReinicio() {
    Banco b;
    const auto placa = b.leer();
    QCOMPARE(placa.size(), 33);
    QCOMPARE(puerto(placa, 'A', 6), bits("entrada", 0, 6));
    QCOMPARE(puerto(placa, 'B', 8), bits("entrada", 0, 8));
    // TX idles high; RX is held high by the PC's end of the line.
    QCOMPARE(placa.value("RC6"), QStringLiteral("salida 1"));
    QCOMPARE(placa.value("RC7"), QStringLiteral("entrada 1"));
    QCOMPARE(puerto(placa, 'D', 8), bits("entrada", 0, 8));
    QCOMPARE(puerto(placa, 'E', 3), bits("entrada", 0, 3));
    for (const sim::Pin& pin : sim::allPins()) {
        PatillaPlaca* p = b.ventana.patilla(pin);
        QVERIFY(p);
        QCOMPARE(p->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(p->isCheckable(), !p->salida()); // what a reader announces as a switch
    }
    QCOMPARE(b.texto("Estado"), QStringLiteral("detenido"));
    QCOMPARE(b.texto("Reloj"), QStringLiteral("20 MHz"));
    QCOMPARE(b.texto("Ciclos"), QStringLiteral("0"));
}

// PORTD's LEDs show the count, PORTB's the copy of PORTA; the program's state below.
void TestPlacaVirtual::programaEnMarcha() {
    Banco b;
    b.arrancar();
    b.correr(3'000'000);
    const auto placa = b.leer();
    QCOMPARE(puerto(placa, 'D', 8), bits("salida", 4, 8));
    QCOMPARE(puerto(placa, 'B', 8), bits("salida", 0, 8));
    QCOMPARE(puerto(placa, 'A', 6), bits("entrada", 0, 6));
    QCOMPARE(b.texto("Estado"), QStringLiteral("en marcha"));
    QCOMPARE(b.texto("Desde"), QStringLiteral("0004"));
}

void TestPlacaVirtual::interruptorLlegaAlPrograma_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("teclado");
    QTest::newRow("RA0 clicked") << "RA0" << false;
    QTest::newRow("RA3 with Space") << "RA3" << true;
    QTest::newRow("RA4, open drain, clicked") << "RA4" << false;
    QTest::newRow("RA5 with Space") << "RA5" << true;
}

// A switch set is what the program's next read of PORTA sees; set back, it reads 0 again.
void TestPlacaVirtual::interruptorLlegaAlPrograma() {
    QFETCH(QString, nombre);
    QFETCH(bool, teclado);
    Banco b;
    b.ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.ventana));
    b.arrancar();
    b.correr(100);
    PatillaPlaca* p = b.patilla(qPrintable(nombre));
    const QString led = QStringLiteral("RB") + nombre.right(1);
    const auto conmutar = [&] {
        if (teclado) {
            p->setFocus();
            QTest::keyClick(p, Qt::Key_Space);
        } else {
            QTest::mouseClick(p, Qt::LeftButton);
        }
    };
    conmutar();
    QCOMPARE(b.leer().value(nombre), QStringLiteral("entrada 1"));
    QCOMPARE(b.leer().value(led), QStringLiteral("salida 0")); // the program has not run yet
    b.correr(10);
    QCOMPARE(b.leer().value(led), QStringLiteral("salida 1"));
    QCOMPARE(int(b.placa.board().pic().readRegister(0x06)), 1 << nombre.right(1).toInt());
    conmutar();
    b.correr(10);
    QCOMPARE(b.leer().value(nombre), QStringLiteral("entrada 0"));
    QCOMPARE(b.leer().value(led), QStringLiteral("salida 0"));
}

// Pins turn from switches to LEDs as the program clears TRIS bits, and back when they are set.
void TestPlacaVirtual::ledOInterruptorSegunTris() {
    Banco b;
    b.arrancar();
    b.correr(2); // bsf STATUS,RP0; movlw 6
    QCOMPARE(puerto(b.leer(), 'B', 8), bits("entrada", 0, 8));
    QVERIFY(b.patilla("RB2")->isCheckable());
    b.correr(10); // TRISB and TRISD cleared
    QCOMPARE(puerto(b.leer(), 'B', 8), bits("salida", 0, 8));
    QCOMPARE(puerto(b.leer(), 'D', 8), bits("salida", 0, 8));
    QVERIFY(!b.patilla("RB2")->isCheckable());
    // A click on an LED changes nothing.
    QTest::mouseClick(b.patilla("RB2"), Qt::LeftButton);
    QCOMPARE(b.leer().value("RB2"), QStringLiteral("salida 0"));
    QVERIFY(!b.placa.board().pic().inputLevel(Port::B, 2));

    b.placa.board().pic().writeRegister(kTRISB, 0xF0);
    b.ventana.Actualizar();
    QCOMPARE(puerto(b.leer(), 'B', 8), bits("salida", 0, 4).append(bits("entrada", 0, 4)));
    QVERIFY(b.patilla("RB7")->isCheckable());
}

// The push button holds RB0 at 1 while pressed: its rising edge sets INTF; the switch's level
// comes back on release.
void TestPlacaVirtual::pulsadorRb0() {
    Banco b;
    sim::Pic16F877& pic = b.placa.board().pic();
    pic.writeRegister(kINTCON, 0x10); // INTE; INTEDG is set after the reset: rising edge
    b.ventana.Actualizar();
    QPushButton* int0 = b.ventana.pulsadorRb0();
    QVERIFY(int0->isEnabled());
    QTest::mousePress(int0, Qt::LeftButton);
    QCOMPARE(b.leer().value("RB0"), QStringLiteral("entrada 1"));
    QVERIFY(pic.readRegister(kINTCON) & kINTF);
    QTest::mouseRelease(int0, Qt::LeftButton);
    QCOMPARE(b.leer().value("RB0"), QStringLiteral("entrada 0"));

    // The switch at 1: the button changes nothing, no edge.
    pic.writeRegister(kINTCON, 0x10);
    QTest::mouseClick(b.patilla("RB0"), Qt::LeftButton);
    pic.writeRegister(kINTCON, 0x10);
    QTest::mousePress(int0, Qt::LeftButton);
    QTest::mouseRelease(int0, Qt::LeftButton);
    QCOMPARE(b.leer().value("RB0"), QStringLiteral("entrada 1"));
    QCOMPARE(pic.readRegister(kINTCON) & kINTF, 0);

    // RB0 an output: the button is off.
    pic.writeRegister(kTRISB, 0xFE);
    b.ventana.Actualizar();
    QVERIFY(!int0->isEnabled());
}

// A switch on RB4–RB7 that differs from the program's last read of PORTB sets RBIF; RB0–RB3
// do not.
void TestPlacaVirtual::cambioEnRb4aRb7() {
    Banco b;
    sim::Pic16F877& pic = b.placa.board().pic();
    pic.writeRegister(kINTCON, 0x08); // RBIE
    QTest::mouseClick(b.patilla("RB2"), Qt::LeftButton);
    QCOMPARE(pic.readRegister(kINTCON) & kRBIF, 0);
    QTest::mouseClick(b.patilla("RB6"), Qt::LeftButton);
    QVERIFY(pic.readRegister(kINTCON) & kRBIF);
}

// F2 pulses RTS: the program stops and the pins are as the reset leaves them; the switches
// keep their levels.
void TestPlacaVirtual::monitorReiniciaLasPatillas() {
    Banco b;
    b.arrancar();
    b.correr(3'000'000);
    QTest::mouseClick(b.patilla("RA1"), Qt::LeftButton);
    b.placa.setRts(true);
    b.placa.setRts(false);
    b.ventana.Actualizar();
    const auto placa = b.leer();
    QCOMPARE(puerto(placa, 'A', 6), bits("entrada", 0x02, 6));
    QCOMPARE(puerto(placa, 'B', 8), bits("entrada", 0, 8));
    QCOMPARE(puerto(placa, 'D', 8), bits("entrada", 0, 8));
    QCOMPARE(b.texto("Estado"), QStringLiteral("detenido"));
    QCOMPARE(b.texto("Desde"), QStringLiteral("-"));
    QCOMPARE(b.texto("Ciclos"), QStringLiteral("0"));
}

// Without the virtual board the pins are off and a click reaches nothing.
void TestPlacaVirtual::sinPlacaVirtual() {
    Banco b;
    b.abierta = false;
    b.ventana.Actualizar();
    for (const sim::Pin& pin : sim::allPins())
        QVERIFY(!b.ventana.patilla(pin)->isEnabled());
    QVERIFY(!b.ventana.pulsadorRb0()->isEnabled());
    QCOMPARE(b.texto("Estado"), QStringLiteral("la placa virtual no es el puerto abierto"));
    b.patilla("RA0")->click();
    QVERIFY(!b.placa.board().pic().inputLevel(Port::A, 0));
    b.abierta = true;
    b.ventana.Actualizar();
    QVERIFY(b.patilla("RA0")->isEnabled());
}

// Against the wall clock, shown: PORTD counts on the LEDs and a switch shows on PORTB without
// anything but the event loop running the program and the panel.
void TestPlacaVirtual::enVivo() {
    Banco b(true);
    b.ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.ventana));
    b.arrancar();
    QTRY_COMPARE(b.leer().value("RD0"), QStringLiteral("salida 1"));
    QTRY_COMPARE(b.leer().value("RD1"), QStringLiteral("salida 1"));
    QTest::mouseClick(b.patilla("RA2"), Qt::LeftButton);
    QTRY_COMPARE(b.leer().value("RB2"), QStringLiteral("salida 1"));
    QCOMPARE(b.texto("Estado"), QStringLiteral("en marcha"));
    QVERIFY(b.placa.programCycles() > 2 * 655'000);
    const std::uint64_t refrescos = b.ventana.refrescos();
    QTest::qWait(200);
    QVERIFY(b.ventana.refrescos() > refrescos);
    b.ventana.hide();
    const std::uint64_t oculta = b.ventana.refrescos();
    QTest::qWait(100);
    QCOMPARE(b.ventana.refrescos(), oculta); // hidden, it costs nothing
}

// The menu item is on while the open port is the virtual board (port 2 here), and the panel
// it opens follows the port.
void TestPlacaVirtual::menuSoloConPuertoVirtual() {
    QTemporaryDir dir;
    ScriptedPeer peer;
    Memoria memoria;
    Canal canal{[&](int n) -> std::unique_ptr<ByteTransport> {
        if (n == 2)
            return std::make_unique<VirtualBoardTransport>(
                VirtualBoardOptions{dir.filePath(QStringLiteral("placa.estado")), false, {}});
        return peer.factory()(n);
    }};
    ScriptedDialogos dialogos;
    Protocolo protocolo{canal, memoria, dialogos};
    Configuracion config;
    Contexto ctx{memoria, canal, protocolo, config, dialogos, [](int) {}};
    Aplicacion app{ctx};
    TForm1& f = app.form1();
    f.DirectorioInicial = dir.path();
    canal.AbrirPuerto(1);
    f.ActualizarEstadoPuerto();
    QVERIFY(!f.PlacaVirtual1->isEnabled());

    f.COMM21->trigger();
    QVERIFY(f.PlacaVirtual1->isEnabled());
    f.PlacaVirtual1->trigger();
    QVERIFY(f.PlacaVirtual);
    QVERIFY(f.PlacaVirtual->isVisible());
    QCOMPARE(f.PlacaVirtual->windowType(), Qt::Window);
    QVERIFY(!f.PlacaVirtual->isModal());
    QVERIFY(f.PlacaVirtual->patilla({Port::C, 0})->isEnabled());

    f.COMM11->trigger();
    QVERIFY(!f.PlacaVirtual1->isEnabled());
    f.PlacaVirtual->Actualizar();
    QVERIFY(!f.PlacaVirtual->patilla({Port::C, 0})->isEnabled());
}

QTEST_MAIN(TestPlacaVirtual)
#include "tst_placavirtual.moc"

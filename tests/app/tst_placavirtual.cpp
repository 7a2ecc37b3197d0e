// The virtual board's panel: the pins as a screen reader reads them, switches reaching the
// running program, LEDs and switches following TRIS, the RB0 push button, the reset of F2, the
// live refresh against the wall clock, and the menu item that opens it only on the virtual port.
// The classroom board around them: a course program's LCD, keys, potentiometer, PWM and
// 24LC256 log in the real window; counting 7-segment digits; the wiring dialog; the speed; the
// logic analyzer's view and its VCD.

#include "app/Aplicacion.h"
#include "app/TForm1.h"
#include "boardwindow/DialogoConexiones.h"
#include "boardwindow/DisplaysSieteSegmentos.h"
#include "boardwindow/OrdenPicPlaca.h"
#include "boardwindow/OrdenesPlacaVirtual.h"
#include "boardwindow/PantallaLcd.h"
#include "boardwindow/Potenciometros.h"
#include "boardwindow/SalidasPwm.h"
#include "boardwindow/TecladoPlaca.h"
#include "boardwindow/VentanaPlacaVirtual.h"
#include "boardwindow/VistaAnalizador.h"
#include "device/AdConverter.h"
#include "support/core/AssembledProgram.h"
#include "support/core/ScriptedTransport.h"
#include "support/gui/FormFixture.h"
#include "support/gui/ScriptedDialogos.h"
#include "virtualboard/PartesPlaca.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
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

// A course program on an unpaced virtual board, in the real window with its wiring kept in a
// scratch file and its boxes answered by the test.
struct Aula {
    QTemporaryDir dir;
    VirtualBoardTransport placa;
    ScriptedDialogos dialogos;
    VentanaPlacaVirtual ventana{[this] { return &placa; }};

    explicit Aula(const char* programa, const ConexionesPlaca& conexiones = {}, bool paced = false)
        : placa(VirtualBoardOptions{dir.filePath(QStringLiteral("placa.estado")), paced, {}}) {
        placa.open();
        const QString archivo = dir.filePath(QStringLiteral("placa.conf"));
        conexiones.Guardar(archivo);
        ventana.UsarArchivoConexiones(archivo);
        ventana.PonerDialogos(&dialogos);
        QString error;
        cargado = loadAssembled(placa.board().pic(), QLatin1String(programa), &error);
        if (!cargado) qWarning("%s", qPrintable(error));
        ventana.Actualizar();
    }
    bool cargado = false;
    void arrancar() { placa.writeByte('G'); }
    // Runs `ms` milliseconds of the program at 20 MHz.
    void correr(int ms) {
        placa.board().runProgram(std::uint64_t(ms) * 5000);
        ventana.Actualizar();
    }
    QString lcd() const {
        return QAccessible::queryAccessibleInterface(ventana.pantallaLcd())
            ->text(QAccessible::Description);
    }
    QString linea(int n) const { return lcd().split(QLatin1Char('\n')).value(n); }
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
    void microcontroladorDeLaPlaca();
    void programaDeOtroPicAlCargar_data();
    void programaDeOtroPicAlCargar();

    void aulaEnLaVentana();
    void programaAntesQueLaVentana();
    void teclaLlegaAlPrograma_data();
    void teclaLlegaAlPrograma();
    void potenciometroCambiaLaLectura_data();
    void potenciometroCambiaLaLectura();
    void memoriaSerieEditable();
    void displaysCuentan();
    void conexionesRechazanPatillaRepetida();
    void conexionesAceptadasSeGuardan();
    void velocidad();
    void analizadorYVcd();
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
    sim::Pic16F87x& pic = b.placa.board().pic();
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
    sim::Pic16F87x& pic = b.placa.board().pic();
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
    // Under a sanitizer the program runs behind the wall clock: each wait ends as soon as the
    // program has got there, and allows for a slow machine.
    constexpr int kEspera = 60'000;
    QTRY_COMPARE_WITH_TIMEOUT(b.leer().value("RD0"), QStringLiteral("salida 1"), kEspera);
    QTRY_COMPARE_WITH_TIMEOUT(b.leer().value("RD1"), QStringLiteral("salida 1"), kEspera);
    QTest::mouseClick(b.patilla("RA2"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(b.leer().value("RB2"), QStringLiteral("salida 1"), kEspera);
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
    QVERIFY(!f.Placa->PlacaVirtual1->isEnabled());

    f.COMM21->trigger();
    QVERIFY(f.Placa->PlacaVirtual1->isEnabled());
    f.Placa->PlacaVirtual1->trigger();
    QVERIFY(f.Placa->PlacaVirtual);
    QVERIFY(f.Placa->PlacaVirtual->isVisible());
    QCOMPARE(f.Placa->PlacaVirtual->windowType(), Qt::Window);
    QVERIFY(!f.Placa->PlacaVirtual->isModal());
    QVERIFY(f.Placa->PlacaVirtual->patilla({Port::C, 0})->isEnabled());

    f.COMM11->trigger();
    QVERIFY(!f.Placa->PlacaVirtual1->isEnabled());
    f.Placa->PlacaVirtual->Actualizar();
    QVERIFY(!f.Placa->PlacaVirtual->patilla({Port::C, 0})->isEnabled());
}

// The chip in the socket, from "Opciones": one checked item, kept with the port choices; on
// the virtual board a new chip at once, named in the board's title.
void TestPlacaVirtual::microcontroladorDeLaPlaca() {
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
    f.ArchivoPuertos = dir.filePath(QStringLiteral("puertos.conf"));
    canal.AbrirPuerto(1);
    f.COMM21->trigger();
    VirtualBoardTransport* placa = canal.transporte()->virtualBoard();
    QVERIFY(placa);
    placa->board().setProgramWord(0x0004, 0x2804);

    QCOMPARE(f.PicPlaca->PicPlaca1->title(), QStringLiteral("Microcontrolador de la placa"));
    QCOMPARE(f.PicPlaca->PicPlaca1->actions().size(), 8);
    QAction* de877 = f.findChild<QAction*>(QStringLiteral("Pic16F877"));
    QAction* de877a = f.findChild<QAction*>(QStringLiteral("Pic16F877A"));
    QVERIFY(de877 && de877a);
    QVERIFY(de877->isChecked()); // the board's chip until the user says otherwise
    QCOMPARE(de877a->text(), QStringLiteral("PIC16F877A"));
    f.Placa->PlacaVirtual1->trigger();
    QCOMPARE(f.Placa->PlacaVirtual->windowTitle(), QStringLiteral("Placa virtual: PIC16F877"));

    de877a->trigger();
    QVERIFY(de877a->isChecked() && !de877->isChecked());
    QCOMPARE(placa->board().part().model, sim::PicModel::F877A);
    QCOMPARE(placa->board().programWord(0x0004), VirtualBoard::kErasedWord); // a new chip
    QCOMPARE(f.Placa->PlacaVirtual->windowTitle(), QStringLiteral("Placa virtual: PIC16F877A"));
    Configuracion guardada;
    guardada.LeerPuertos(f.ArchivoPuertos);
    QCOMPARE(guardada.PicPlaca, QStringLiteral("PIC16F877A"));

    // The board keeps it without being told: the next open of its state finds it.
    canal.CerrarPuerto();
    VirtualBoardTransport otra(
        VirtualBoardOptions{dir.filePath(QStringLiteral("placa.estado")), false, {}});
    QVERIFY(otra.open());
    QCOMPARE(otra.board().part().model, sim::PicModel::F877A);
}

void TestPlacaVirtual::programaDeOtroPicAlCargar_data() {
    QTest::addColumn<QString>("fuente"); // the .asm beside the HEX
    QTest::addColumn<QString>("codDe");  // the part gpasm's .cod beside it names; "" for none
    QTest::addColumn<QString>("placa");  // the chip set for the board
    QTest::addColumn<QString>("aviso");
    const QString otro = QStringLiteral("El programa está hecho para el %1 y la placa lleva un "
                                        "%2: se ejecuta en el de la placa.");
    QTest::newRow("list de otro PIC") << "\tlist p=16f877a, r=dec\n\tend\n"
                                      << ""
                                      << "PIC16F877" << otro.arg("PIC16F877A", "PIC16F877");
    QTest::newRow("processor del mismo") << "\tprocessor p16F874A\n\tend\n"
                                         << ""
                                         << "PIC16F874A" << QString();
    QTest::newRow("de otra familia") << "\tLIST P=16F84A\n\tend\n"
                                     << ""
                                     << "PIC16F877A" << otro.arg("PIC16F84A", "PIC16F877A");
    QTest::newRow("sin procesador") << "\torg 0\n\tend\n"
                                    << ""
                                    << "PIC16F873" << QString();
    // The .cod is what was built; the source may have changed since.
    QTest::newRow("el .cod manda") << "\tlist p=16f877\n\tend\n"
                                   << "16f874a"
                                   << "PIC16F877" << otro.arg("PIC16F874A", "PIC16F877");
    QTest::newRow("el .cod del mismo") << "\tlist p=16f877a\n\tend\n"
                                       << "16f877"
                                       << "PIC16F877" << QString();
}

// A program built for one part, loaded for a board that carries another: said once, in the
// words of the program's and the board's parts.
void TestPlacaVirtual::programaDeOtroPicAlCargar() {
    QFETCH(QString, fuente);
    QFETCH(QString, codDe);
    QFETCH(QString, placa);
    QFETCH(QString, aviso);
    FormFixture x;
    const QString hex = x.dir.filePath(QStringLiteral("prog.hex"));
    if (!codDe.isEmpty()) {
        if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty())
            QSKIP("gpasm is not installed");
        QFile a(x.dir.filePath(QStringLiteral("prog.asm")));
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write(QStringLiteral("\tlist p=%1\n\torg 0\n\tgoto 0\n\tend\n").arg(codDe).toLatin1());
        a.close();
        QProcess as;
        as.setWorkingDirectory(x.dir.path());
        as.start(QStringLiteral("gpasm"), {QStringLiteral("prog.asm")});
        QVERIFY(as.waitForFinished(60000) && as.exitCode() == 0);
        QVERIFY(QFile::exists(x.dir.filePath(QStringLiteral("prog.cod"))));
    } else {
        QFile h(hex);
        QVERIFY(h.open(QIODevice::WriteOnly));
        h.write(":020000000428D2\n:00000001FF\n");
    }
    QFile a(x.dir.filePath(QStringLiteral("prog.asm")));
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write(fuente.toLatin1());
    a.close();
    x.config.PicPlaca = placa;
    const auto avisos = [&] {
        QStringList dichos;
        for (const QString& s : x.dialogos.shown)
            if (s.startsWith(QStringLiteral("mensaje:El programa"))) dichos << s.mid(8);
        return dichos;
    };

    x.form().TabSheet2->AbrirHex(hex);
    QCOMPARE(avisos(), aviso.isEmpty() ? QStringList() : QStringList{aviso});
    x.form().TabSheet2->AbrirHex(hex); // the same program again: nothing new to say
    QCOMPARE(avisos().size(), aviso.isEmpty() ? 0 : 1);
}

// The course program in the window: "Hola" and the AN0 reading on the LCD, which a screen
// reader reads; the parts the board comes with are on, the digits off.
void TestPlacaVirtual::aulaEnLaVentana() {
    Aula a("placa/aula.asm");
    QVERIFY(a.cargado);
    a.ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a.ventana));
    QCOMPARE(a.ventana.pantallaLcd()->accessibleName(), QStringLiteral("Pantalla LCD"));
    QCOMPARE(a.lcd(), QString(QStringLiteral(" ").repeated(16) + QStringLiteral("\n") +
                              QStringLiteral(" ").repeated(16))); // display still off
    a.arrancar();
    a.correr(80);
    QCOMPARE(a.linea(0), QStringLiteral("Hola 00         "));
    QCOMPARE(a.linea(1), QStringLiteral(" ").repeated(16));
    QVERIFY(a.ventana.partes()->lcd());
    QVERIFY(a.ventana.partes()->teclado());
    QVERIFY(a.ventana.partes()->memoria());
    QVERIFY(!a.ventana.partes()->displays());
    QCOMPARE(a.ventana.displays()->accessibleDescription(), QStringLiteral("sin conectar"));
    // Every key and potentiometer shown has a Spanish name.
    QCOMPARE(a.ventana.teclado()->boton(3, 2)->accessibleName(), QStringLiteral("Tecla #"));
    QVERIFY(a.ventana.potenciometros()->deslizador(0)->isVisibleTo(&a.ventana));
    QVERIFY(a.ventana.potenciometros()->deslizador(1)->isVisibleTo(&a.ventana));
    QVERIFY(!a.ventana.potenciometros()->deslizador(2)->isVisibleTo(&a.ventana));
}

// The parts are the board's: a program started before the window was ever opened has
// written to the LCD, and the window opened later shows it; the window gone, they stay.
void TestPlacaVirtual::programaAntesQueLaVentana() {
    QTemporaryDir dir;
    VirtualBoardTransport placa(
        VirtualBoardOptions{dir.filePath(QStringLiteral("placa.estado")), false, {}});
    QVERIFY(placa.open());
    QString error;
    QVERIFY2(loadAssembled(placa.board().pic(), QStringLiteral("placa/aula.asm"), &error),
             qPrintable(error));
    placa.writeByte('G');
    placa.board().runProgram(80 * 5000);
    QVERIFY(placa.board().parts().lcd());
    QCOMPARE(placa.board().parts().lcd()->rowText(0), QStringLiteral("Hola 00         "));

    const QString archivo = dir.filePath(QStringLiteral("placa.conf"));
    QVERIFY(ConexionesPlaca{}.Guardar(archivo));
    {
        VentanaPlacaVirtual ventana{[&placa] { return &placa; }};
        ventana.UsarArchivoConexiones(archivo);
        ventana.Actualizar();
        const QString texto = QAccessible::queryAccessibleInterface(ventana.pantallaLcd())
                                  ->text(QAccessible::Description);
        QCOMPARE(texto.split(QLatin1Char('\n')).value(0), QStringLiteral("Hola 00         "));
        QCOMPARE(ventana.partes(), &placa.board().parts());
    }
    placa.board().pic().pinBus().setVoltage({Port::A, 0}, 5.0);
    placa.board().runProgram(80 * 5000);
    QCOMPARE(placa.board().parts().lcd()->rowText(0), QStringLiteral("Hola FF         "));
}

void TestPlacaVirtual::teclaLlegaAlPrograma_data() {
    QTest::addColumn<QString>("tecla");
    QTest::addColumn<bool>("teclado"); // the PC's key, or a click on the panel's
    QTest::newRow("5 from the PC") << "5" << true;
    QTest::newRow("# clicked") << "#" << false;
    QTest::newRow("d from the PC is D") << "d" << true;
    QTest::newRow("* clicked") << "*" << false;
}

// A key held reaches the program's scan: it shows on the second line once however long it is
// held, and the program logs it to the 24LC256, which the panel's table shows.
void TestPlacaVirtual::teclaLlegaAlPrograma() {
    QFETCH(QString, tecla);
    QFETCH(bool, teclado);
    Aula a("placa/aula.asm");
    QVERIFY(a.cargado);
    a.ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a.ventana));
    a.arrancar();
    a.correr(80);
    const auto lugar = sim::Keypad::place(tecla[0]);
    QVERIFY(lugar);
    QPushButton* boton = a.ventana.teclado()->boton(lugar->first, lugar->second);
    const QChar etiqueta = tecla[0].toUpper();
    if (teclado) {
        a.ventana.activateWindow();
        QTest::keyPress(&a.ventana, tecla[0].toLatin1());
        QVERIFY(boton->isDown());
    } else {
        QTest::mousePress(boton, Qt::LeftButton);
    }
    QVERIFY(a.ventana.partes()->teclado()->pressed(lugar->first, lugar->second));
    a.correr(60);
    QCOMPARE(a.linea(1), QString(etiqueta) + QStringLiteral(" ").repeated(15));
    if (teclado)
        QTest::keyRelease(&a.ventana, tecla[0].toLatin1());
    else
        QTest::mouseRelease(boton, Qt::LeftButton);
    QVERIFY(!a.ventana.partes()->teclado()->pressed(lugar->first, lugar->second));
    a.correr(30);
    QCOMPARE(a.linea(1), QString(etiqueta) + QStringLiteral(" ").repeated(15));
    QCOMPARE(a.ventana.partes()->memoria()->byte(0), std::uint8_t(etiqueta.toLatin1()));
    QCOMPARE(a.ventana.partes()->memoria()->byte(1), std::uint8_t(0xFF));
    // The table shows the logged byte when its tab is up.
    a.ventana.findChild<QTabWidget*>(QStringLiteral("Pestanas"))
        ->setCurrentWidget(a.ventana.memoria());
    a.ventana.Actualizar();
    QCOMPARE(a.ventana.memoria()->model()->index(0, 0).data().toString(),
             QStringLiteral("%1").arg(int(etiqueta.toLatin1()), 2, 16).toUpper());
}

void TestPlacaVirtual::potenciometroCambiaLaLectura_data() {
    QTest::addColumn<int>("pasos"); // 10 mV each
    QTest::newRow("0 V") << 0;
    QTest::newRow("1.25 V") << 125;
    QTest::newRow("2.5 V") << 250;
    QTest::newRow("5 V") << 500;
}

// The AN0 slider moved while the program runs: its next conversion reads the new voltage, which
// the program shows on the LCD and sets as CCP1's duty cycle, shown on the PWM LED.
void TestPlacaVirtual::potenciometroCambiaLaLectura() {
    QFETCH(int, pasos);
    Aula a("placa/aula.asm");
    QVERIFY(a.cargado);
    a.arrancar();
    a.correr(80);
    QSlider* an0 = a.ventana.potenciometros()->deslizador(0);
    QCOMPARE(an0->accessibleName(), QStringLiteral("Potenciómetro AN0"));
    an0->setValue(pasos);
    a.correr(20);
    const int adresh = int(sim::AdConverter::code(pasos / 100.0, 0.0, 5.0) >> 2);
    QCOMPARE(a.linea(0),
             QStringLiteral("Hola %1         ")
                 .arg(QStringLiteral("%1").arg(adresh, 2, 16, QLatin1Char('0')).toUpper()));
    const QString esperado =
        QLocale(QLocale::Spanish, QLocale::Spain).toString(adresh * 100.0 / 256, 'f', 1);
    QCOMPARE(a.ventana.salidasPwm()->texto(0), QStringLiteral("RC2/CCP1: %1 %").arg(esperado));
    QCOMPARE(a.ventana.salidasPwm()->texto(1), QStringLiteral("RC1/CCP2: no es salida"));
}

// A byte typed into the table is in the memory; a cell that is not one or two hex digits is
// refused.
void TestPlacaVirtual::memoriaSerieEditable() {
    Aula a("placa/aula.asm");
    QAbstractItemModel* m = a.ventana.memoria()->model();
    QCOMPARE(m->rowCount(), 2048);
    QCOMPARE(m->headerData(2047, Qt::Vertical).toString(), QStringLiteral("7FF0"));
    QVERIFY(m->setData(m->index(2047, 15), QStringLiteral("a5")));
    QCOMPARE(a.ventana.partes()->memoria()->byte(0x7FFF), std::uint8_t(0xA5));
    QCOMPARE(m->index(2047, 15).data().toString(), QStringLiteral("A5"));
    for (const char* malo : {"", "G1", "100", "-1"})
        QVERIFY2(!m->setData(m->index(0, 0), QLatin1String(malo)), malo);
    QCOMPARE(a.ventana.partes()->memoria()->byte(0), std::uint8_t(0xFF));
}

// A counting program on the digits, wired instead of the LCD: what the eye sees reads as a
// steady four-digit number that goes up.
void TestPlacaVirtual::displaysCuentan() {
    ConexionesPlaca c;
    c.lcd = false;
    c.displays = true;
    Aula a("placa/contador.asm", c);
    QVERIFY(a.cargado);
    QVERIFY(!a.ventana.partes()->lcd());
    a.arrancar();
    // A turn of the four digits takes 4.34 ms, the count goes up every 50 turns (217 ms).
    a.correr(540);
    QCOMPARE(a.ventana.displays()->accessibleDescription(), QStringLiteral("0002"));
    for (int i = 0; i < 5; ++i) {
        a.correr(1);
        QCOMPARE(a.ventana.displays()->accessibleDescription(), QStringLiteral("0002"));
    }
    a.correr(1995);
    QCOMPARE(a.ventana.displays()->accessibleDescription(), QStringLiteral("0011"));
}

// Two parts on one pin: Aceptar keeps the dialog open with the pin named, and nothing changes.
void TestPlacaVirtual::conexionesRechazanPatillaRepetida() {
    Aula a("placa/aula.asm");
    QString problema;
    bool aceptado = true;
    a.dialogos.alMostrarModal = [&](QDialog& d) {
        auto& dialogo = static_cast<DialogoConexiones&>(d);
        dialogo.displays()->setChecked(true); // segments on PORTD, where the LCD's data are
        QTest::mouseClick(dialogo.aceptar(), Qt::LeftButton);
        problema = dialogo.problema();
        aceptado = dialogo.result() == QDialog::Accepted;
        return dialogo.result();
    };
    QTest::mouseClick(a.ventana.botonConexiones(), Qt::LeftButton);
    QCOMPARE(a.dialogos.shown, QStringList{QStringLiteral("modal:DialogoConexiones")});
    QVERIFY(!aceptado);
    QCOMPARE(problema, QStringLiteral("La patilla RD0 no puede ser a la vez del LCD y de los "
                                      "displays de 7 segmentos."));
    QVERIFY(a.ventana.partes()->lcd());
    QVERIFY(!a.ventana.partes()->displays());
    QCOMPARE(a.ventana.conexiones(), ConexionesPlaca{});

    // The keypad moved onto the LCD's data: the same refusal, naming that pin.
    a.dialogos.alMostrarModal = [&](QDialog& d) {
        auto& dialogo = static_cast<DialogoConexiones&>(d);
        dialogo.conexionTeclado()->setCurrentIndex(1);
        QTest::mouseClick(dialogo.aceptar(), Qt::LeftButton);
        problema = dialogo.problema();
        return dialogo.result();
    };
    a.ventana.AbrirConexiones();
    QCOMPARE(problema,
             QStringLiteral("La patilla RD0 no puede ser a la vez del LCD y del teclado."));
    QCOMPARE(a.ventana.conexiones(), ConexionesPlaca{});
}

// An accepted wiring is in the settings file, and the parts follow it at once: the 24LC256
// keeps what it holds.
void TestPlacaVirtual::conexionesAceptadasSeGuardan() {
    Aula a("placa/aula.asm");
    a.ventana.partes()->memoria()->setByte(0x10, 0x42);
    a.dialogos.alMostrarModal = [&](QDialog& d) {
        auto& dialogo = static_cast<DialogoConexiones&>(d);
        dialogo.lcd()->setChecked(false);
        dialogo.displays()->setChecked(true);
        dialogo.teclado()->setChecked(false);
        QTest::mouseClick(dialogo.aceptar(), Qt::LeftButton);
        return dialogo.result();
    };
    a.ventana.AbrirConexiones();
    QVERIFY(!a.ventana.partes()->lcd());
    QVERIFY(!a.ventana.partes()->teclado());
    QVERIFY(a.ventana.partes()->displays());
    QCOMPARE(a.ventana.partes()->memoria()->byte(0x10), std::uint8_t(0x42));
    QCOMPARE(a.ventana.displays()->accessibleDescription(), QStringLiteral("    "));
    ConexionesPlaca leidas;
    leidas.Leer(a.dir.filePath(QStringLiteral("placa.conf")));
    QCOMPARE(leidas, a.ventana.conexiones());
    QVERIFY(leidas.displays && !leidas.lcd && !leidas.teclado && leidas.memoria);

    // The channels chosen for potentiometers are kept too.
    QSlider* an4 = a.ventana.potenciometros()->deslizador(4);
    QVERIFY(!an4->isVisibleTo(&a.ventana));
    auto* canales = a.ventana.findChild<QToolButton*>(QStringLiteral("CanalesAnalogicos"));
    canales->menu()->actions().at(4)->trigger();
    QVERIFY(an4->isVisibleTo(&a.ventana));
    leidas.Leer(a.dir.filePath(QStringLiteral("placa.conf")));
    QCOMPARE(leidas.canales, 0x13u);
}

// The speed chosen reaches the board; the program never runs ahead of the chosen share of the
// wall clock, from the moment it is chosen (a change is no jump), nor stops when it is changed.
void TestPlacaVirtual::velocidad() {
    Aula a("placa/aula.asm", {}, true);
    QCOMPARE(a.ventana.velocidad()->accessibleName(), QStringLiteral("Velocidad"));
    QCOMPARE(a.ventana.velocidad()->count(), 4);
    QCOMPARE(a.placa.speed(), 1.0);
    const auto hastaAqui = [&](double velocidad, const QElapsedTimer& reloj, std::uint64_t desde) {
        a.placa.runToNow();
        const std::uint64_t ciclos = a.placa.programCycles() - desde;
        const double limite = double(reloj.nsecsElapsed()) / 1e9 * velocidad * 5e6 + 2;
        QVERIFY2(double(ciclos) <= limite,
                 qPrintable(QStringLiteral("%1 > %2").arg(ciclos).arg(limite)));
    };
    a.ventana.velocidad()->setCurrentIndex(2);
    QCOMPARE(a.placa.speed(), 0.01);
    QElapsedTimer reloj;
    reloj.start();
    a.arrancar();
    QTRY_VERIFY(a.placa.programCycles() > 0);
    hastaAqui(0.01, reloj, 0);

    // As fast as it can, then a tenth: it goes on from where it was.
    a.ventana.velocidad()->setCurrentIndex(3);
    QCOMPARE(a.placa.speed(), VirtualBoardTransport::kAsFastAsPossible);
    const std::uint64_t antes = a.placa.programCycles();
    QTRY_VERIFY(a.placa.programCycles() > antes + 100'000);
    QElapsedTimer otro;
    otro.start();
    a.ventana.velocidad()->setCurrentIndex(1);
    QCOMPARE(a.placa.speed(), 0.1);
    const std::uint64_t desde = a.placa.programCycles();
    QTRY_VERIFY(a.placa.programCycles() > desde);
    hastaAqui(0.1, otro, desde);
    a.ventana.velocidad()->setCurrentIndex(0);
    QCOMPARE(a.placa.speed(), 1.0);
}

// The analyzer's view of the course program: RC2's PWM measured, cursors and the time between
// them, and the record written as a VCD where the dialog says.
void TestPlacaVirtual::analizadorYVcd() {
    Aula a("placa/aula.asm");
    a.ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a.ventana));
    a.arrancar();
    a.ventana.potenciometros()->deslizador(0)->setValue(125);
    a.correr(100);
    VistaAnalizador* v = a.ventana.analizador();
    v->Refrescar(a.placa.board().pic().cycles());
    const sim::LogicAnalyzer& registro = a.ventana.partes()->analizador();
    QCOMPARE(int(registro.pins().size()), sim::kPinCount);
    const auto& pins = registro.pins();
    const int rc2 = int(std::find(pins.begin(), pins.end(), sim::Pin{Port::C, 2}) - pins.begin());
    v->Seleccionar(rc2);
    // PR2 = FF, no prescaler: 256 cycles a period; the duty is ADRESH / 256.
    const int adresh = int(sim::AdConverter::code(1.25, 0.0, 5.0) >> 2);
    const QString ciclo =
        QLocale(QLocale::Spanish, QLocale::Spain).toString(adresh * 100.0 / 256, 'f', 1);
    QCOMPARE(v->textoMedida(),
             QStringLiteral("RC2: frecuencia 19,531 kHz, periodo 51,200 µs, ciclo de trabajo %1 %")
                 .arg(ciclo));
    v->PonerCursor(0, 5000);
    v->PonerCursor(1, 10000);
    QCOMPARE(v->textoCursores(),
             QStringLiteral("Cursor A: 1,000 ms   Cursor B: 2,000 ms   B − A: 1,000 ms"));
    const double antes = v->ciclosPorPixel();
    v->Acercar();
    QCOMPARE(v->ciclosPorPixel(), antes / 2);
    v->Alejar();
    v->Alejar();
    QCOMPARE(v->ciclosPorPixel(), antes * 2);

    const QString ruta = a.dir.filePath(QStringLiteral("aula.vcd"));
    a.dialogos.archivos.enqueue(ruta);
    QTest::mouseClick(v->botonExportar(), Qt::LeftButton);
    QCOMPARE(a.dialogos.shown, QStringList{QStringLiteral("guardar:Exportar VCD")});
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray vcd = f.readAll();
    QVERIFY(vcd.contains("$timescale"));
    QVERIFY(vcd.contains("RC2"));
    QVERIFY(vcd.contains("$enddefinitions"));

    // RA0 taken out of the record: the analyzer records the other 32 from now on, and the
    // choice is kept.
    auto* patillas = a.ventana.findChild<QToolButton*>(QStringLiteral("PatillasAnalizador"));
    patillas->menu()->actions().at(0)->trigger();
    QCOMPARE(int(a.ventana.partes()->analizador().pins().size()), sim::kPinCount - 1);
    QCOMPARE(a.ventana.partes()->analizador().pins().front(), (sim::Pin{Port::A, 1}));
    ConexionesPlaca leidas;
    leidas.Leer(a.dir.filePath(QStringLiteral("placa.conf")));
    QCOMPARE(leidas.patillasAnalizador, ConexionesPlaca::kTodasLasPatillas & ~std::uint64_t(1));
    PartesPlaca* partes = a.ventana.partes();
    a.correr(10);
    QCOMPARE(a.ventana.partes(), partes); // the board is still known as the same one
}

QTEST_MAIN(TestPlacaVirtual)
#include "tst_placavirtual.moc"

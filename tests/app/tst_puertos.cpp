// Choosing the board's port in the window: the virtual board from the port menu, an adapter
// (a pseudo-terminal standing in for /dev/ttyUSB0) picked in "Elegir puerto...", pulled out
// and plugged back, the help after a failed first handshake, and the choices kept through a
// restart. The channel makes its transports as the program does.

#include "app/Aplicacion.h"
#include "app/TForm1.h"
#include "app/TSplashScreen1.h"
#include "boardwindow/OrdenesPlacaVirtual.h"
#include "link/Ports.h"
#include "portchooser/DialogoPuerto.h"
#include "portchooser/OrdenElegirPuerto.h"
#include "support/gui/FormFixture.h"
#include "support/gui/ScriptedDialogos.h"
#include "views/PaginaPrograma.h"
#include "virtualboard/TransportFactory.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using namespace vireo;
using namespace vireo::test;

namespace {

const QString kOnline = QStringLiteral("caja:PLACA ESTA ONLINE:La placa ha sido conectada :)");
const QString kFalloInicial = QStringLiteral("caja:ERROR:Sincronización inicial fallida");

// The far end of a USB-serial adapter: the test holds the master side, the program opens the
// slave side through a link named like the adapter's device.
class Adaptador {
public:
    explicit Adaptador(const QString& enlace) : enlace_(enlace) { enchufar(); }
    ~Adaptador() { desenchufar(); }

    bool ok() const { return master_ >= 0; }
    void enchufar() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        QFile::remove(enlace_);
        QFile::link(QString::fromLocal8Bit(::ptsname(master_)), enlace_);
    }
    // The slave device goes with the master: the link is left dangling, as /dev/ttyUSB0 goes.
    void desenchufar() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }
    QByteArray recibir(int cuantos) {
        QByteArray leido;
        while (leido.size() < cuantos) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) break;
            char buf[64];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            leido.append(buf, int(n));
        }
        return leido;
    }

private:
    QString enlace_;
    int master_ = -1;
};

// The program as main() puts it together, over a temporary directory that holds vireo.cfg,
// the port choices and the virtual board's state; it can be closed and started again.
struct Programa {
    QTemporaryDir dir;
    DirectorioActual actual{dir.path()};
    Memoria memoria;
    Configuracion config;
    Canal canal{[this](int puerto) {
        return makeTransportForPort(puerto, config.DispositivoAsignado(puerto));
    }};
    ScriptedDialogos dialogos;
    Protocolo protocolo{canal, memoria, dialogos};
    Contexto ctx{memoria, canal, protocolo, config, dialogos, [](int) {}};
    std::unique_ptr<Aplicacion> app;

    Programa() {
        qputenv("VIREO_VIRTUAL_STATE", dir.filePath(QStringLiteral("placa.estado")).toLocal8Bit());
        qputenv("VIREO_VIRTUAL_PACING", "0");
    }
    ~Programa() {
        if (app) form().FormClose();
        qunsetenv("VIREO_VIRTUAL_STATE");
        qunsetenv("VIREO_VIRTUAL_PACING");
    }
    QString ruta(const char* nombre) const { return dir.filePath(QLatin1String(nombre)); }
    QString archivoPuertos() const { return ruta("puertos.conf"); }
    TForm1& form() { return app->form1(); }

    void arrancar() {
        app = std::make_unique<Aplicacion>(ctx);
        form().ArchivoPuertos = archivoPuertos();
        app->iniciar();
        app->splash().Timer1Timer();
    }
    // Closed as the user closes it, and started with nothing in memory but the files.
    void reiniciar() {
        form().FormClose();
        app.reset();
        config = Configuracion();
        dialogos.shown.clear();
        arrancar();
    }
    QString dispositivoAbierto() const {
        const ByteTransport* t = canal.transporte();
        return t && t->isOpen() ? t->deviceName() : QString();
    }
};

// No board at the system's COMM 1: the device assigned to it is not there.
void sinPlaca(Programa& p) {
    Configuracion c;
    c.DispositivoPuerto[0] = p.ruta("no-existe");
    QVERIFY(c.GuardarPuertos(p.archivoPuertos()));
}

} // namespace

class TestPuertos : public QObject {
    Q_OBJECT

private slots:
    void menuDePuertos();
    void placaVirtualDesdeElAviso();
    void adaptadorElegidoEnElDialogo();
    void dialogoSigueLosAdaptadores();
    void variableDeEntornoMandaEnUnaEjecucion();
};

void TestPuertos::menuDePuertos() {
    Programa p;
    sinPlaca(p);
    p.arrancar();
    TForm1& f = p.form();
    const QList<QAction*> items = f.CambiarPuerto1->actions();
    QStringList textos;
    for (QAction* a : items)
        textos << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(textos, (QStringList{"COMM 1", "COMM 2", "Placa virtual", "-", "Elegir puerto..."}));
    QCOMPARE(f.Placa->PlacaVirtual2->actionGroup(), f.COMM11->actionGroup());
    QVERIFY(!f.Puertos->ElegirPuerto1->isCheckable());
    // Two items say "Placa virtual": the pins panel and the port, told apart by name.
    QVERIFY(f.Placa->PlacaVirtual1->objectName() != f.Placa->PlacaVirtual2->objectName());
    QCOMPARE(f.COMM11->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    QCOMPARE(f.COMM21->shortcut(), QKeySequence(QStringLiteral("Ctrl+2")));
    for (QPushButton* b :
         {f.Puertos->AvisoElegirPuerto, f.Puertos->AvisoPlacaVirtual, f.Puertos->AvisoCerrar})
        QVERIFY(!b->accessibleName().isEmpty());

    // From the virtual board back to COMM 2: one check mark, vireo.cfg and the choices follow.
    f.Placa->PlacaVirtual2->trigger();
    QVERIFY(f.Placa->PlacaVirtual2->isChecked() && !f.COMM11->isChecked());
    QCOMPARE(p.dispositivoAbierto(), QStringLiteral("virtual"));
    // The pins panel item works on the port it opened.
    QVERIFY(f.Placa->PlacaVirtual1->isEnabled());
    f.COMM21->trigger();
    QVERIFY(f.COMM21->isChecked() && !f.Placa->PlacaVirtual2->isChecked());
    QVERIFY(!f.Placa->PlacaVirtual1->isEnabled());
    Configuracion leida;
    leida.LeerConfiguracion(p.dir.path());
    leida.LeerPuertos(p.archivoPuertos());
    QCOMPARE(leida.PuertoActual, 2);
    QVERIFY(!leida.PlacaVirtual);
    QCOMPARE(leida.DispositivoPuerto[0], p.ruta("no-existe"));
}

// The student with no board: the first start fails, the window offers the two ways on, the
// virtual board is picked, F2 finds it, the program is written and run; the next start opens
// it again.
void TestPuertos::placaVirtualDesdeElAviso() {
    Programa p;
    sinPlaca(p);
    p.arrancar();
    TForm1& f = p.form();
    QCOMPARE(p.dialogos.shown, QStringList{kFalloInicial});
    QVERIFY(f.Puertos->AvisoSinPlaca->isVisibleTo(&f));

    f.Puertos->AvisoPlacaVirtual->click();

    QVERIFY(!f.Puertos->AvisoSinPlaca->isVisibleTo(&f));
    QVERIFY(f.Placa->PlacaVirtual2->isChecked());
    QCOMPARE(f.EstadoPuerto->text(), QStringLiteral("Placa virtual: abierto"));
    QCOMPARE(f.windowTitle(), QStringLiteral("Vireo  -    [placa virtual]"));
    // vireo.cfg keeps its port; the choice of the virtual board is kept beside it.
    Configuracion leida;
    leida.LeerConfiguracion(p.dir.path());
    QCOMPARE(leida.PuertoActual, 1);

    f.Sincronizar1->trigger();
    QCOMPARE(p.dialogos.shown.last(), kOnline);
    QVERIFY(f.Ejecucin2->isEnabled());

    f.TabSheet2->AbrirHex(QStringLiteral(VIREO_TEST_DATA "/tools/programa.hex"));
    f.TabSheet2->EProgClick();
    VirtualBoardTransport* placa = p.canal.transporte()->virtualBoard();
    QVERIFY(placa);
    QCOMPARE(placa->board().programWord(4), std::uint16_t(0x3006));
    QCOMPARE(placa->board().programWord(7), std::uint16_t(0x2807));
    f.Ejecucin2->trigger();
    QVERIFY(placa->board().running());

    // The help is offered once in a run; the next start opens the virtual board again.
    p.reiniciar();
    QVERIFY(p.form().Placa->PlacaVirtual2->isChecked());
    QVERIFY(!p.form().COMM11->isChecked());
    QCOMPARE(p.dispositivoAbierto(), QStringLiteral("virtual"));
    QVERIFY(!p.form().Puertos->AvisoSinPlaca->isVisibleTo(&p.form()));
}

void TestPuertos::adaptadorElegidoEnElDialogo() {
    Programa p;
    sinPlaca(p);
    const QString usb = p.ruta("ttyUSB0");
    Adaptador adaptador(usb);
    if (!adaptador.ok()) QSKIP("no pseudo-terminal available");
    p.arrancar();
    TForm1& f = p.form();

    QStringList filas;
    p.dialogos.alMostrarModal = [&](QDialog& ventana) {
        auto* d = qobject_cast<DialogoPuerto*>(&ventana);
        if (!d) return int(QDialog::Rejected);
        d->FuentePuertos = [&] {
            return QList<PortDescription>{{usb, QStringLiteral("FT232R USB UART"),
                                           QStringLiteral("FTDI"), QStringLiteral("A10K3"),
                                           QStringLiteral("0403:6001")}};
        };
        d->Actualizar();
        for (int c = 0; c < d->Lista->columnCount(); ++c)
            filas << d->Lista->item(0, c)->text();
        d->Lista->selectRow(0);
        d->Com2->setChecked(true);
        return d->Aceptar->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    f.Puertos->AvisoElegirPuerto->click();

    QCOMPARE(filas,
             (QStringList{usb, "FT232R USB UART", "FTDI", "A10K3", "0403:6001", "disponible"}));
    QVERIFY(!f.Puertos->AvisoSinPlaca->isVisibleTo(&f));
    QVERIFY(f.COMM21->isChecked());
    QCOMPARE(p.dispositivoAbierto(), usb);
    QCOMPARE(f.EstadoPuerto->text(), QStringLiteral("Puerto COM2 (%1): abierto").arg(usb));
    QVERIFY(f.windowTitle().endsWith(QStringLiteral("[%1]").arg(usb)));
    QVERIFY(p.canal.EnviarByte('D'));
    QCOMPARE(adaptador.recibir(1), QByteArray("D"));
    // The handshake goes out on it: a pseudo-terminal has no RTS to pulse, so it fails there.
    f.Sincronizar1->trigger();
    QCOMPARE(p.dialogos.shown.last(), QStringLiteral("caja:ERROR:Sincronización fallida"));
    QCOMPARE(p.dispositivoAbierto(), usb);

    // Pulled out: the status bar says so. Plugged back: F2 opens it again, no restart.
    adaptador.desenchufar();
    f.VigilarPuerto();
    QVERIFY2(f.EstadoPuerto->text().contains(QStringLiteral("ha desaparecido")),
             qPrintable(f.EstadoPuerto->text()));
    adaptador.enchufar();
    f.VigilarPuerto();
    QVERIFY2(f.EstadoPuerto->text().contains(QStringLiteral("pulse F2")),
             qPrintable(f.EstadoPuerto->text()));
    f.Sincronizar1->trigger();
    QCOMPARE(f.EstadoPuerto->text(), QStringLiteral("Puerto COM2 (%1): abierto").arg(usb));
    QVERIFY(p.canal.EnviarByte('E'));
    QCOMPARE(adaptador.recibir(1), QByteArray("E"));

    // The next start opens the adapter on COMM 2 again; vireo.cfg holds only the number.
    p.reiniciar();
    QVERIFY(p.form().COMM21->isChecked());
    QCOMPARE(p.dispositivoAbierto(), usb);
    QFile cfg(p.ruta("vireo.cfg"));
    QVERIFY(cfg.open(QIODevice::ReadOnly));
    QCOMPARE(cfg.readAll().split('\n').size(), 6); // five lines and the last line end
}

// The list follows the adapters as they come and go; each is tried once while it stays; the
// port this program holds is not tried; the choice comes back as a value.
void TestPuertos::dialogoSigueLosAdaptadores() {
    DialogoPuerto d;
    QList<PortDescription> presentes = {
        {QStringLiteral("/dev/ttyS0"), "-", "-", "-", "-"},
        {QStringLiteral("/dev/ttyUSB0"), "CP2102", "Silicon Labs", "0001", "10c4:ea60"}};
    QStringList probados;
    d.FuentePuertos = [&] { return presentes; };
    d.ProbarPuerto = [&](const QString& dispositivo) {
        probados << dispositivo;
        return dispositivo.endsWith(QLatin1String("USB0"))
                   ? describeOpenError(OpenError::NoPermission, dispositivo)
                   : QString();
    };
    d.Preparar(2, QStringLiteral("/dev/ttyS0"));
    QVERIFY(d.Com2->isChecked());
    QCOMPARE(d.Lista->rowCount(), 2);
    QCOMPARE(d.Lista->item(0, 5)->text(), QStringLiteral("en uso por Vireo (el puerto actual)"));
    QVERIFY(d.Lista->item(1, 5)->text().contains(QStringLiteral("grupo dialout")));
    QVERIFY(!d.Aceptar->isEnabled());

    presentes.append({QStringLiteral("/dev/ttyACM0"), "-", "-", "-", "2341:0043"});
    d.Actualizar();
    QCOMPARE(d.Lista->rowCount(), 3);
    presentes.removeAt(1);
    d.Actualizar();
    QCOMPARE(d.Lista->rowCount(), 2);
    QCOMPARE(d.Lista->item(1, 0)->text(), QStringLiteral("/dev/ttyACM0"));
    QVERIFY(!d.SinPuertos->isVisibleTo(&d));
    QCOMPARE(probados, (QStringList{"/dev/ttyUSB0", "/dev/ttyACM0"}));
    presentes.clear();
    d.Actualizar();
    QVERIFY(d.SinPuertos->isVisibleTo(&d));

    // Any other device by its path.
    d.Dispositivo->setText(QStringLiteral(" /dev/ttyAMA0 "));
    d.Com1->setChecked(true);
    QVERIFY(d.Aceptar->isEnabled());
    QCOMPARE(d.Eleccion().dispositivo, QStringLiteral("/dev/ttyAMA0"));
    QCOMPARE(d.Eleccion().puerto, 1);

    // Refreshed while shown, not while hidden.
    d.show();
    QVERIFY(d.Refresco->isActive());
    d.hide();
    QVERIFY(!d.Refresco->isActive());

    for (QWidget* w : d.findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(&d) &&
            (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) ||
             qobject_cast<QRadioButton*>(w) || qobject_cast<QTableWidget*>(w)))
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
}

void TestPuertos::variableDeEntornoMandaEnUnaEjecucion() {
    Programa p;
    Configuracion c;
    c.DispositivoPuerto[0] = p.ruta("ttyUSB0");
    QVERIFY(c.GuardarPuertos(p.archivoPuertos()));
    qputenv("VIREO_COM1", "virtual");
    p.arrancar();
    const QString abierto = p.dispositivoAbierto();
    qunsetenv("VIREO_COM1");
    QCOMPARE(abierto, QStringLiteral("virtual"));
    QCOMPARE(p.dialogos.shown, QStringList{kOnline});
    // The assignment was only overridden, not forgotten.
    p.reiniciar();
    QCOMPARE(p.config.DispositivoPuerto[0], p.ruta("ttyUSB0"));
    QCOMPARE(p.canal.transporte()->deviceName(), p.ruta("ttyUSB0"));
}

QTEST_MAIN(TestPuertos)
#include "tst_puertos.moc"

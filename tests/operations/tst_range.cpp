// The write-range dialog driven through its fields with real keys and focus moves: the limit
// checks, the value's completion, the writes a scripted board sees and what the grids show.

#include "operations/TForm4.h"
#include "support/gui/FormFixture.h"
#include "support/gui/PlacaCeldas.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace vireo;
using namespace vireo::test;

namespace {

const QString kFueraDeLimites = QStringLiteral("mensaje:Valor fuera de límites");
const QString kSinLimite = QStringLiteral("mensaje:Debes escribir 1 límite");
const QString kSuperiorMenor =
    QStringLiteral("mensaje:el límite superior es + pequeño ke el inferior");

} // namespace

class TstRange : public QObject {
    Q_OBJECT

    std::unique_ptr<FormFixture> fx;
    std::unique_ptr<PlacaCeldas> placa;

    TForm1& form() { return fx->form(); }
    TForm4& dialogo() { return *form().Form4; }

    // The main window with the tab in front, then the dialog opened from the menu command.
    bool abrir(bool ram) {
        TForm1& f = form();
        f.show();
        f.PageControl1->show();
        f.PageControl1->setCurrentWidget(ram ? static_cast<QWidget*>(f.TabSheet4) : f.TabSheet3);
        f.activateWindow();
        if (!QTest::qWaitForWindowActive(&f)) return false;
        fx->dialogos.shown.clear();
        placa->escrituras.clear();
        f.EscrRangoMemo1->trigger();
        return QTest::qWaitForWindowActive(&dialogo()) && dialogo().LInferior->hasFocus();
    }

    // Types over the whole field, then leaves it with Tab as the user does.
    static void teclear(QLineEdit* campo, const QString& texto) {
        campo->selectAll();
        if (texto.isEmpty()) QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClicks(campo, texto);
    }
    static void salir(QLineEdit* campo) { QTest::keyClick(campo, Qt::Key_Tab); }

    // Limits that pass, so that the value group is open with the focus on the value.
    bool pasarLimites(const QString& inferior, const QString& superior) {
        TForm4& d = dialogo();
        teclear(d.LInferior, inferior);
        salir(d.LInferior);
        if (!d.LSuperior->hasFocus()) return false;
        teclear(d.LSuperior, superior);
        salir(d.LSuperior);
        return d.Dato->hasFocus();
    }

    QString celdaRam(int direccion) {
        return form().TabSheet4->SGRam->item(direccion / 8, direccion % 8 + 1)->text();
    }

private slots:
    void init() {
        fx = std::make_unique<FormFixture>();
        placa = std::make_unique<PlacaCeldas>(fx->peer);
    }
    void cleanup() {
        placa.reset();
        fx.reset();
    }

    void abrirYCerrar() {
        QVERIFY(abrir(true));
        TForm4& d = dialogo();
        QCOMPARE(d.windowTitle(), QStringLiteral("Escribir Rango Memoria"));
        QCOMPARE(d.LInferior->text(), QStringLiteral("0000"));
        QCOMPARE(d.LSuperior->text(), QStringLiteral("01FF"));
        QCOMPARE(d.Dato->text(), QStringLiteral("00"));
        QVERIFY(!d.GroupBox1->isEnabled());
        QVERIFY(!form().isEnabled());
        QTest::keyClick(d.LInferior, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QVERIFY(form().isEnabled());
        // The keys go to the main window again.
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        QVERIFY(placa->escrituras.isEmpty());
        QVERIFY(fx->dialogos.shown.isEmpty());

        // The EEPROM tab's upper limit; the value group stays shut until limits pass.
        QVERIFY(abrir(false));
        QCOMPARE(d.LSuperior->text(), QStringLiteral("00FF"));
        QTest::mouseClick(d.Button2, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QVERIFY(form().isEnabled());
    }

    void limites_data() {
        QTest::addColumn<bool>("ram");
        QTest::addColumn<QString>("inferior");
        QTest::addColumn<QString>("superior"); // null: the focus never gets there
        QTest::addColumn<QStringList>("mensajes");
        QTest::addColumn<QString>("foco");
        QTest::addColumn<bool>("grupo");

        QTest::newRow("ram whole file") << true << "0000"
                                        << "01FF" << QStringList{} << "Dato" << true;
        QTest::newRow("eeprom whole") << false << "0000"
                                      << "00FF" << QStringList{} << "Dato" << true;
        QTest::newRow("one cell") << true << "0000"
                                  << "0000" << QStringList{} << "Dato" << true;
        QTest::newRow("lower-case limits") << false << "00a0"
                                           << "00fe" << QStringList{} << "Dato" << true;
        QTest::newRow("ram upper 0200")
            << true << "0000"
            << "0200" << QStringList{kFueraDeLimites} << "LSuperior" << false;
        QTest::newRow("eeprom upper 0100")
            << false << "0000"
            << "0100" << QStringList{kFueraDeLimites} << "LSuperior" << false;
        QTest::newRow("upper below lower")
            << true << "0020"
            << "0010" << QStringList{kSuperiorMenor} << "LSuperior" << false;
        QTest::newRow("empty upper") << true << "0000"
                                     << "" << QStringList{kSinLimite} << "LSuperior" << false;
        QTest::newRow("empty lower")
            << true << "" << QString() << QStringList{kSinLimite} << "LInferior" << false;
        QTest::newRow("ram lower 0200")
            << true << "0200" << QString() << QStringList{kFueraDeLimites} << "LInferior" << false;
        QTest::newRow("eeprom lower 0100")
            << false << "0100" << QString() << QStringList{kFueraDeLimites} << "LInferior" << false;
    }

    void limites() {
        QFETCH(bool, ram);
        QFETCH(QString, inferior);
        QFETCH(QString, superior);
        QFETCH(QStringList, mensajes);
        QFETCH(QString, foco);
        QFETCH(bool, grupo);

        QVERIFY(abrir(ram));
        TForm4& d = dialogo();
        teclear(d.LInferior, inferior);
        salir(d.LInferior);
        if (!superior.isNull()) {
            QVERIFY(d.LSuperior->hasFocus());
            teclear(d.LSuperior, superior);
            salir(d.LSuperior);
        }
        QCOMPARE(fx->dialogos.shown, mensajes);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
        QCOMPARE(d.GroupBox1->isEnabled(), grupo);
        QVERIFY(placa->escrituras.isEmpty());
    }

    // Once a limit has been corrected the dialog goes on; the group stays open next time.
    void corregirLimite() {
        QVERIFY(abrir(true));
        TForm4& d = dialogo();
        QVERIFY(!pasarLimites(QStringLiteral("0000"), QStringLiteral("0200")));
        QVERIFY(d.LSuperior->hasFocus());
        teclear(d.LSuperior, QStringLiteral("0100"));
        salir(d.LSuperior);
        QVERIFY(d.Dato->hasFocus());
        QCOMPARE(fx->dialogos.shown, QStringList{kFueraDeLimites});
        QTest::keyClick(d.Dato, Qt::Key_Escape);
        QVERIFY(abrir(true));
        QVERIFY(d.GroupBox1->isEnabled());
    }

    void letraEnLimiteEsBlanco() {
        QVERIFY(abrir(true));
        TForm4& d = dialogo();
        teclear(d.LInferior, QStringLiteral("1Gz2x"));
        QCOMPARE(d.LInferior->text(), QStringLiteral("1  2"));
        teclear(d.LInferior, QStringLiteral("g"));
        QCOMPARE(d.LInferior->text(), QStringLiteral(" "));
        salir(d.LInferior);
        QCOMPARE(fx->dialogos.shown, QStringList{kSinLimite});
        QVERIFY(d.LInferior->hasFocus());
    }

    void completarDato_data() {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("dato");
        QTest::newRow("one digit") << "5"
                                   << "05";
        QTest::newRow("one letter, upper-cased") << "a"
                                                 << "0A";
        QTest::newRow("nothing") << ""
                                 << "00";
        QTest::newRow("two digits") << "c7"
                                    << "C7";
        QTest::newRow("leading blank") << " 5"
                                       << "05";
        QTest::newRow("a non-digit is a blank") << "G5"
                                                << "05";
        QTest::newRow("only a blank") << "q"
                                      << "00";
    }

    void completarDato() {
        QFETCH(QString, tecleado);
        QFETCH(QString, dato);
        QVERIFY(abrir(true));
        QVERIFY(pasarLimites(QStringLiteral("0000"), QStringLiteral("0000")));
        TForm4& d = dialogo();
        teclear(d.Dato, tecleado);
        salir(d.Dato);
        QCOMPARE(d.Dato->text(), dato);
        QVERIFY(fx->dialogos.shown.isEmpty());
    }

    void escribirRango_data() {
        QTest::addColumn<bool>("ram");
        QTest::addColumn<QString>("inferior");
        QTest::addColumn<QString>("superior");
        QTest::addColumn<QString>("dato");
        QTest::addColumn<PlacaCeldas::Modo>("modo");
        QTest::addColumn<QStringList>("escrituras");
        QTest::addColumn<QStringList>("textos"); // "<grid>:<row>:<col>=<text>"
        QTest::addColumn<int>("cajas");          // boxes, all of one text
        QTest::addColumn<QString>("caja");

        using M = PlacaCeldas::Modo;
        const QString fallo =
            QStringLiteral("caja:ERROR:Fallo en Placa,no es posible enviar Celda");
        const QString pic = QStringLiteral("caja:PIC ERROR:Error del PIC en escritura Eprom");
        QStringList filaCero;
        for (int a = 0; a < 8; ++a)
            filaCero << QStringLiteral("B 00%1 AA").arg(a);
        QTest::newRow("ram row 0 and panel Ind.Addr to PORTC")
            << true << "0000"
            << "0007"
            << "aa" << M::Acepta << filaCero
            << QStringList{"SGRam:0:1=AA", "SGRam:0:8=AA", "SGRam:1:1=00",
                           "SGSFR:1:2=AA", "SGSFR:8:2=AA", "SGSFR:9:2=00"}
            << 0 << QString();
        QTest::newRow("one cell, address 0")
            << true << "0000"
            << "0000"
            << "5" << M::Acepta << QStringList{"B 000 05"}
            << QStringList{"SGRam:0:1=05", "SGRam:0:2=00", "SGSFR:1:2=05"} << 0 << QString();
        QTest::newRow("ram top of bank 3")
            << true << "01FE"
            << "01FF"
            << "3c" << M::Acepta << QStringList{"B 1FE 3C", "B 1FF 3C"}
            << QStringList{"SGRam:63:7=3C", "SGRam:63:8=3C", "SGRam:63:6=00"} << 0 << QString();
        QTest::newRow("eeprom three cells")
            << false << "0010"
            << "0012"
            << "5" << M::Acepta << QStringList{"A 10 05", "A 11 05", "A 12 05"}
            << QStringList{"SGEprom:2:1=05", "SGEprom:2:3=05", "SGEprom:2:4=FF"} << 0 << QString();
        QTest::newRow("ram board failing every write")
            << true << "0004"
            << "0007"
            << "77" << M::Muda << QStringList{"B 004 77", "B 005 77", "B 006 77", "B 007 77"}
            << QStringList{"SGRam:0:5=00", "SGRam:0:8=00", "SGSFR:5:2=00", "SGSFR:8:2=00"} << 4
            << fallo;
        QTest::newRow("eeprom board failing every write")
            << false << "00FE"
            << "00FF"
            << "01" << M::Muda << QStringList{"A FE 01", "A FF 01"}
            << QStringList{"SGEprom:31:7=FF", "SGEprom:31:8=FF"} << 2 << fallo;
        QTest::newRow("eeprom PIC rejecting every write")
            << false << "0000"
            << "0002"
            << "01" << M::ErrorPic << QStringList{"A 00 01", "A 01 01", "A 02 01"}
            << QStringList{"SGEprom:0:1=FF", "SGEprom:0:3=FF"} << 3 << pic;
    }

    void escribirRango() {
        QFETCH(bool, ram);
        QFETCH(QString, inferior);
        QFETCH(QString, superior);
        QFETCH(QString, dato);
        QFETCH(PlacaCeldas::Modo, modo);
        QFETCH(QStringList, escrituras);
        QFETCH(QStringList, textos);
        QFETCH(int, cajas);
        QFETCH(QString, caja);

        QVERIFY(abrir(ram));
        placa->modo = modo;
        QVERIFY(pasarLimites(inferior, superior));
        TForm4& d = dialogo();
        teclear(d.Dato, dato);
        const auto ramAntes = fx->memoria.ImagenRam;
        const auto eepromAntes = fx->memoria.ImagenEeprom;
        QTest::mouseClick(d.Button1, Qt::LeftButton);

        QCOMPARE(placa->escrituras, escrituras);
        for (const QString& t : textos) {
            const QStringList partes = t.split(u'=');
            const QStringList celda = partes[0].split(u':');
            QTableWidget* rejilla = celda[0] == QLatin1String("SGRam") ? form().TabSheet4->SGRam
                                    : celda[0] == QLatin1String("SGSFR")
                                        ? form().TabSheet4->SGSFR
                                        : form().TabSheet3->SGEprom;
            QCOMPARE(rejilla->item(celda[1].toInt(), celda[2].toInt())->text(), partes[1]);
        }
        QCOMPARE(fx->dialogos.shown, QStringList(cajas, caja));
        QVERIFY(!d.isVisible());
        QVERIFY(form().isEnabled());
        QVERIFY(fx->memoria.ImagenRam == ramAntes);
        QVERIFY(fx->memoria.ImagenEeprom == eepromAntes);
    }

    // "Aceptar" reached while a limit fails its check writes nothing and keeps the dialog.
    void aceptarConLimiteFuera() {
        QVERIFY(abrir(true));
        QVERIFY(pasarLimites(QStringLiteral("0000"), QStringLiteral("0001")));
        TForm4& d = dialogo();
        d.LSuperior->setFocus();
        teclear(d.LSuperior, QStringLiteral("0300"));
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        QCOMPARE(fx->dialogos.shown, QStringList{kFueraDeLimites});
        QVERIFY(placa->escrituras.isEmpty());
        QVERIFY(d.isVisible());
        QVERIFY(d.LSuperior->hasFocus());
    }

    // A digit half-typed in a grid goes to the board before the dialog takes the window.
    void celdaPendienteAntesDelDialogo() {
        QVERIFY(abrir(true));
        QTest::keyClick(dialogo().LInferior, Qt::Key_Escape);
        TForm1& f = form();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.TabSheet4->SGRam->setCurrentCell(1, 1);
        f.TabSheet4->SGRam->setFocus();
        QVERIFY(f.TabSheet4->SGRam->hasFocus());
        QTest::keyClick(f.TabSheet4->SGRam, '9');
        f.EscrRangoMemo1->trigger();
        QCOMPARE(placa->escrituras, QStringList{"B 008 09"});
        QCOMPARE(f.TabSheet4->SGRam->item(1, 1)->text(), QStringLiteral("09"));
    }
};

QTEST_MAIN(TstRange)
#include "tst_range.moc"

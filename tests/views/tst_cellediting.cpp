// Typing into the EEPROM grid, the RAM grid and the register panel: real key presses, clicks
// and focus changes on the shown main window, against the writes a scripted board sees and
// the texts the grids show.

#include "support/gui/FormFixture.h"
#include "support/gui/PlacaCeldas.h"

#include <QAction>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace vireo;
using namespace vireo::test;

namespace {

const QString kFalloCelda = QStringLiteral("caja:ERROR:Fallo en Placa,no es posible enviar Celda");
const QString kErrorPic = QStringLiteral("caja:PIC ERROR:Error del PIC en escritura Eprom");

QTableWidget* rejillaPorNombre(TForm1& f, const QString& nombre) {
    if (nombre == QLatin1String("SGEprom")) return f.TabSheet3->SGEprom;
    if (nombre == QLatin1String("SGSFR")) return f.TabSheet4->SGSFR;
    return f.TabSheet4->SGRam;
}

QString texto(QTableWidget* rejilla, int fila, int columna) {
    return rejilla->item(fila, columna)->text();
}

} // namespace

class TstCellEditing : public QObject {
    Q_OBJECT

    std::unique_ptr<FormFixture> fx;
    std::unique_ptr<PlacaCeldas> placa;

    TForm1& form() { return fx->form(); }

    // The main window shown and active with the grid's tab in front, the cell current and
    // the grid holding the focus; nothing recorded yet.
    QTableWidget* prepararRejilla(const QString& nombre, int fila, int columna) {
        TForm1& f = form();
        f.show();
        f.PageControl1->show();
        QTableWidget* rejilla = rejillaPorNombre(f, nombre);
        f.PageControl1->setCurrentWidget(
            rejilla == f.TabSheet3->SGEprom ? static_cast<QWidget*>(f.TabSheet3) : f.TabSheet4);
        f.activateWindow();
        if (!QTest::qWaitForWindowActive(&f)) return nullptr;
        f.HabilitarPlaca(true);
        rejilla->setCurrentCell(fila, columna);
        rejilla->setFocus();
        fx->dialogos.shown.clear();
        placa->escrituras.clear();
        return rejilla;
    }

    void clic(QTableWidget* rejilla, int fila, int columna) {
        rejilla->scrollToItem(rejilla->item(fila, columna));
        const QPoint centro = rejilla->visualItemRect(rejilla->item(fila, columna)).center();
        QTest::mouseClick(rejilla->viewport(), Qt::LeftButton, {}, centro);
    }

    // Steps: "k:<chars>" typed keys, "right"/"left"/"down"/"up" arrows, "home", "clic:<row>:<col>"
    // on the same grid, "fuera" the focus to the tab bar, "f9" the run command's key,
    // "=<row>:<col>:<text>" what the cell shows at that point.
    void ejecutar(QTableWidget* rejilla, const QString& guion) {
        for (const QString& paso : guion.split(u' ', Qt::SkipEmptyParts)) {
            if (paso.startsWith(QLatin1String("k:"))) {
                for (QChar c : paso.mid(2))
                    QTest::keyClick(rejilla, c.toLatin1());
            } else if (paso == QLatin1String("right")) {
                QTest::keyClick(rejilla, Qt::Key_Right);
            } else if (paso == QLatin1String("left")) {
                QTest::keyClick(rejilla, Qt::Key_Left);
            } else if (paso == QLatin1String("down")) {
                QTest::keyClick(rejilla, Qt::Key_Down);
            } else if (paso == QLatin1String("up")) {
                QTest::keyClick(rejilla, Qt::Key_Up);
            } else if (paso == QLatin1String("home")) {
                QTest::keyClick(rejilla, Qt::Key_Home);
            } else if (paso.startsWith(QLatin1String("clic:"))) {
                const QStringList p = paso.split(u':');
                clic(rejilla, p[1].toInt(), p[2].toInt());
            } else if (paso == QLatin1String("fuera")) {
                form().PageControl1->tabBar()->setFocus();
            } else if (paso == QLatin1String("f9")) {
                QTest::keyClick(rejilla, Qt::Key_F9);
            } else if (paso.startsWith(u'=')) {
                const QStringList p = paso.mid(1).split(u':');
                QCOMPARE(texto(rejilla, p[0].toInt(), p[1].toInt()), p.value(2));
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + paso));
            }
        }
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

    void escribirCeldas_data() {
        QTest::addColumn<QString>("rejilla");
        QTest::addColumn<int>("fila");
        QTest::addColumn<int>("columna");
        QTest::addColumn<PlacaCeldas::Modo>("modo");
        QTest::addColumn<QString>("guion");
        QTest::addColumn<QStringList>("escrituras");
        QTest::addColumn<QStringList>("textos"); // "<grid>:<row>:<col>=<text>"
        QTest::addColumn<QPoint>("actual");      // (column, row) current afterwards
        QTest::addColumn<QStringList>("cajas");

        using M = PlacaCeldas::Modo;
        QTest::newRow("ram two digits mid-row, mirrored into FSR")
            << "SGRam" << 0 << 5 << M::Acepta << "k:3F" << QStringList{"B 004 3F"}
            << QStringList{"SGRam:0:5=3F", "SGSFR:5:2=3F"} << QPoint(6, 0) << QStringList{};
        QTest::newRow("ram lower-case digits are sent upper-cased")
            << "SGRam" << 2 << 2 << M::Acepta << "k:ab" << QStringList{"B 011 AB"}
            << QStringList{"SGRam:2:2=AB", "SGSFR:18:2=AB"} << QPoint(3, 2) << QStringList{};
        QTest::newRow("ram row end wraps to the next row")
            << "SGRam" << 3 << 8 << M::Acepta << "k:A5" << QStringList{"B 01F A5"}
            << QStringList{"SGRam:3:8=A5", "SGSFR:32:2=A5"} << QPoint(1, 4) << QStringList{};
        QTest::newRow("ram last row wraps to the first")
            << "SGRam" << 63 << 8 << M::Acepta << "k:12" << QStringList{"B 1FF 12"}
            << QStringList{"SGRam:63:8=12"} << QPoint(1, 0) << QStringList{};
        QTest::newRow("ram four digits are two cells")
            << "SGRam" << 0 << 1 << M::Acepta << "k:1234" << QStringList{"B 000 12", "B 001 34"}
            << QStringList{"SGRam:0:1=12", "SGRam:0:2=34", "SGSFR:1:2=12", "SGSFR:2:2=34"}
            << QPoint(3, 0) << QStringList{};
        QTest::newRow("eeprom two digits mid-row")
            << "SGEprom" << 2 << 3 << M::Acepta << "k:7E" << QStringList{"A 12 7E"}
            << QStringList{"SGEprom:2:3=7E"} << QPoint(4, 2) << QStringList{};
        QTest::newRow("eeprom last row wraps to the first")
            << "SGEprom" << 31 << 8 << M::Acepta << "k:01" << QStringList{"A FF 01"}
            << QStringList{"SGEprom:31:8=01"} << QPoint(1, 0) << QStringList{};
        QTest::newRow("panel STATUS of bank 0 writes 0x003")
            << "SGSFR" << 4 << 2 << M::Acepta << "k:18" << QStringList{"B 003 18"}
            << QStringList{"SGSFR:4:2=18", "SGRam:0:4=18"} << QPoint(2, 5) << QStringList{};
        QTest::newRow("panel TRISB of bank 3 mirrored into RAM row 48 col 7")
            << "SGSFR" << 73 << 2 << M::Acepta << "k:FE" << QStringList{"B 186 FE"}
            << QStringList{"SGSFR:73:2=FE", "SGRam:48:7=FE", "SGSFR:39:2=00"} << QPoint(2, 74)
            << QStringList{};
        QTest::newRow("panel last row wraps to row 1, never the header")
            << "SGSFR" << 79 << 2 << M::Acepta << "k:C3" << QStringList{"B 18F C3"}
            << QStringList{"SGSFR:79:2=C3", "SGRam:49:8=C3", "SGSFR:0:2=00"} << QPoint(2, 1)
            << QStringList{};
        QTest::newRow("single digit then a click on another cell")
            << "SGRam" << 0 << 1 << M::Acepta << "k:7 =0:1:7 clic:2:2" << QStringList{"B 000 07"}
            << QStringList{"SGRam:0:1=07", "SGSFR:1:2=07"} << QPoint(2, 2) << QStringList{};
        QTest::newRow("single digit then an arrow")
            << "SGEprom" << 5 << 4 << M::Acepta << "k:c down" << QStringList{"A 2B 0C"}
            << QStringList{"SGEprom:5:4=0C", "SGEprom:6:4=FF"} << QPoint(4, 6) << QStringList{};
        QTest::newRow("single digit, then the focus goes")
            << "SGRam" << 1 << 1 << M::Acepta << "k:7 fuera" << QStringList{"B 008 07"}
            << QStringList{"SGRam:1:1=07", "SGSFR:9:2=07"} << QPoint(1, 1) << QStringList{};
        QTest::newRow("single digit in the panel, then the focus goes")
            << "SGSFR" << 2 << 2 << M::Acepta << "k:9 fuera" << QStringList{"B 001 09"}
            << QStringList{"SGSFR:2:2=09", "SGRam:0:2=09"} << QPoint(2, 2) << QStringList{};
        QTest::newRow("single digit then F9: completed and sent before the run")
            << "SGRam" << 0 << 2 << M::Acepta << "k:7 f9" << QStringList{"B 001 07", "G"}
            << QStringList{"SGRam:0:2=07"} << QPoint(2, 0) << QStringList{};
        QTest::newRow("single eeprom digit then F9, then a move sends nothing more")
            << "SGEprom" << 0 << 2 << M::Acepta << "k:7 f9 right" << QStringList{"A 01 07", "G"}
            << QStringList{"SGEprom:0:2=07"} << QPoint(3, 0) << QStringList{};
        QTest::newRow("single panel digit then F9 on the RAM tab")
            << "SGSFR" << 6 << 2 << M::Acepta << "k:5 f9" << QStringList{"B 005 05", "G"}
            << QStringList{"SGSFR:6:2=05", "SGRam:0:6=05"} << QPoint(2, 6) << QStringList{};
        QTest::newRow("click on the cell being typed restarts the value")
            << "SGRam" << 0 << 3 << M::Acepta << "k:7 clic:0:3 =0:3:07 k:35"
            << QStringList{"B 002 35"} << QStringList{"SGRam:0:3=35"} << QPoint(4, 0)
            << QStringList{};
        QTest::newRow("non-digit empties the cell; a move restores it, nothing sent")
            << "SGRam" << 0 << 3 << M::Acepta << "k:G =0:3: right" << QStringList{}
            << QStringList{"SGRam:0:3=00", "SGSFR:3:2=00"} << QPoint(4, 0) << QStringList{};
        QTest::newRow("digit then non-digit, then the focus goes: nothing sent")
            << "SGEprom" << 1 << 1 << M::Acepta << "k:7G =1:1: fuera" << QStringList{}
            << QStringList{"SGEprom:1:1=FF"} << QPoint(1, 1) << QStringList{};
        QTest::newRow("non-digit in the panel, then the focus goes: nothing sent")
            << "SGSFR" << 3 << 2 << M::Acepta << "k:x fuera" << QStringList{}
            << QStringList{"SGSFR:3:2=00", "SGRam:0:3=00"} << QPoint(2, 3) << QStringList{};
        QTest::newRow("moving without typing sends nothing")
            << "SGRam" << 0 << 1 << M::Acepta << "right down clic:5:5 fuera" << QStringList{}
            << QStringList{} << QPoint(5, 5) << QStringList{};
        QTest::newRow("failed ram write restores the cell and the panel")
            << "SGRam" << 0 << 5 << M::Muda << "k:3F" << QStringList{"B 004 3F"}
            << QStringList{"SGRam:0:5=00", "SGSFR:5:2=00"} << QPoint(6, 0)
            << QStringList{kFalloCelda};
        QTest::newRow("failed panel write restores the panel and the ram cell")
            << "SGSFR" << 73 << 2 << M::Muda << "k:FE" << QStringList{"B 186 FE"}
            << QStringList{"SGSFR:73:2=00", "SGRam:48:7=00"} << QPoint(2, 74)
            << QStringList{kFalloCelda};
        QTest::newRow("failed write of a completed digit on leaving")
            << "SGRam" << 0 << 1 << M::Muda << "k:4 right" << QStringList{"B 000 04"}
            << QStringList{"SGRam:0:1=00", "SGSFR:1:2=00"} << QPoint(2, 0)
            << QStringList{kFalloCelda};
        QTest::newRow("failed eeprom write restores the cell")
            << "SGEprom" << 0 << 1 << M::Muda << "k:3F" << QStringList{"A 00 3F"}
            << QStringList{"SGEprom:0:1=FF"} << QPoint(2, 0) << QStringList{kFalloCelda};
        QTest::newRow("PIC rejecting an eeprom write restores the cell")
            << "SGEprom" << 4 << 8 << M::ErrorPic << "k:3F" << QStringList{"A 27 3F"}
            << QStringList{"SGEprom:4:8=FF"} << QPoint(1, 5) << QStringList{kErrorPic};
    }

    void escribirCeldas() {
        QFETCH(QString, rejilla);
        QFETCH(int, fila);
        QFETCH(int, columna);
        QFETCH(PlacaCeldas::Modo, modo);
        QFETCH(QString, guion);
        QFETCH(QStringList, escrituras);
        QFETCH(QStringList, textos);
        QFETCH(QPoint, actual);
        QFETCH(QStringList, cajas);

        QTableWidget* r = prepararRejilla(rejilla, fila, columna);
        QVERIFY(r);
        QVERIFY(r->hasFocus());
        placa->modo = modo;
        const auto ramAntes = fx->memoria.ImagenRam;
        const auto eepromAntes = fx->memoria.ImagenEeprom;

        ejecutar(r, guion);
        if (QTest::currentTestFailed()) return;

        QCOMPARE(placa->escrituras, escrituras);
        for (const QString& t : textos) {
            const QStringList partes = t.split(u'=');
            const QStringList celda = partes[0].split(u':');
            QCOMPARE(texto(rejillaPorNombre(form(), celda[0]), celda[1].toInt(), celda[2].toInt()),
                     partes[1]);
        }
        QCOMPARE(QPoint(r->currentColumn(), r->currentRow()), actual);
        QCOMPARE(fx->dialogos.shown, cajas);
        // Edits go to the board and the grids only.
        QVERIFY(fx->memoria.ImagenRam == ramAntes);
        QVERIFY(fx->memoria.ImagenEeprom == eepromAntes);
    }

    // The labels of the grids (address column, the panel's header row and its address and name
    // columns) never hold the cursor: neither a key nor a click moves it onto one.
    void celdasFijasNuncaSonActuales_data() {
        QTest::addColumn<QString>("rejilla");
        QTest::addColumn<int>("fila");
        QTest::addColumn<int>("columna");
        QTest::addColumn<QString>("guion");
        QTest::addColumn<QPoint>("actual"); // (column, row)
        QTest::addColumn<QStringList>("escrituras");
        QTest::newRow("ram Left from column 1 stays")
            << "SGRam" << 3 << 1 << "left" << QPoint(1, 3) << QStringList{};
        QTest::newRow("eeprom Left from column 1 stays")
            << "SGEprom" << 0 << 1 << "left left" << QPoint(1, 0) << QStringList{};
        QTest::newRow("ram Home goes to the first value cell")
            << "SGRam" << 2 << 5 << "home" << QPoint(1, 2) << QStringList{};
        QTest::newRow("ram click on an address selects nothing")
            << "SGRam" << 2 << 4 << "clic:5:0" << QPoint(4, 2) << QStringList{};
        QTest::newRow("eeprom click on an address selects nothing")
            << "SGEprom" << 6 << 1 << "clic:6:0" << QPoint(1, 6) << QStringList{};
        QTest::newRow("panel Left from the value column stays")
            << "SGSFR" << 4 << 2 << "left" << QPoint(2, 4) << QStringList{};
        QTest::newRow("panel Up from row 1 stays below the header")
            << "SGSFR" << 1 << 2 << "up" << QPoint(2, 1) << QStringList{};
        QTest::newRow("panel click on the header selects nothing")
            << "SGSFR" << 3 << 2 << "clic:0:2" << QPoint(2, 3) << QStringList{};
        QTest::newRow("panel click on a register name selects nothing")
            << "SGSFR" << 3 << 2 << "clic:7:1" << QPoint(2, 3) << QStringList{};
        QTest::newRow("a value typed after Left goes to the value cell")
            << "SGRam" << 3 << 1 << "left k:3F" << QPoint(2, 3) << QStringList{"B 018 3F"};
    }

    void celdasFijasNuncaSonActuales() {
        QFETCH(QString, rejilla);
        QFETCH(int, fila);
        QFETCH(int, columna);
        QFETCH(QString, guion);
        QFETCH(QPoint, actual);
        QFETCH(QStringList, escrituras);

        QTableWidget* r = prepararRejilla(rejilla, fila, columna);
        QVERIFY(r);
        ejecutar(r, guion);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(QPoint(r->currentColumn(), r->currentRow()), actual);
        QCOMPARE(placa->escrituras, escrituras);
        QCOMPARE(fx->dialogos.shown, QStringList{});
    }

    // Another grid's edit state must not leak: a half-typed digit in the RAM grid is sent when
    // the panel is clicked, and the panel's first move sends nothing.
    void pasarDeRejillaARejilla() {
        QTableWidget* ram = prepararRejilla(QStringLiteral("SGRam"), 2, 1);
        QVERIFY(ram);
        ejecutar(ram, QStringLiteral("k:5"));
        clic(form().TabSheet4->SGSFR, 20, 2);
        QVERIFY(form().TabSheet4->SGSFR->hasFocus());
        QCOMPARE(placa->escrituras, QStringList{"B 010 05"});
        QCOMPARE(texto(ram, 2, 1), QStringLiteral("05"));
        ejecutar(form().TabSheet4->SGSFR, QStringLiteral("down k:G down"));
        QCOMPARE(placa->escrituras, QStringList{"B 010 05"});
        QCOMPARE(texto(form().TabSheet4->SGSFR, 21, 2), QStringLiteral("00"));
        ejecutar(form().TabSheet4->SGSFR, QStringLiteral("k:6 fuera"));
        QCOMPARE(placa->escrituras, (QStringList{"B 010 05", "B 015 06"}));
    }

    // A value that reached the board is what a later dropped edit of the same cell restores.
    void edicionDescartadaTrasEnvio() {
        QTableWidget* ram = prepararRejilla(QStringLiteral("SGRam"), 0, 1);
        QVERIFY(ram);
        ejecutar(ram, QStringLiteral("k:7 f9 k:G right"));
        QCOMPARE(placa->escrituras, (QStringList{"B 000 07", "G"}));
        QCOMPARE(texto(ram, 0, 1), QStringLiteral("07"));

        // A value read into the cell after the edit ended is the one a dropped edit restores.
        ejecutar(ram, QStringLiteral("k:1 f9"));
        form().TabSheet4->MostrarCeldaRam(1, QStringLiteral("5A"));
        ejecutar(ram, QStringLiteral("k:x left"));
        QCOMPARE(texto(ram, 0, 2), QStringLiteral("5A"));
        QCOMPARE(placa->escrituras, (QStringList{"B 000 07", "G", "B 001 01", "G"}));
    }

    // Leaving the tab sends a half-typed digit once; the run command that follows finds
    // nothing left to complete.
    void cambiarDePestana() {
        QTableWidget* eeprom = prepararRejilla(QStringLiteral("SGEprom"), 0, 1);
        QVERIFY(eeprom);
        QTest::keyClick(eeprom, '7');
        form().PageControl1->setCurrentWidget(form().TabSheet4);
        QCOMPARE(placa->escrituras, QStringList{"A 00 07"});
        form().Ordenes->Ejecucin2Click();
        QCOMPARE(placa->escrituras, (QStringList{"A 00 07", "G"}));
        QCOMPARE(texto(eeprom, 0, 1), QStringLiteral("07"));
    }
};

QTEST_MAIN(TstCellEditing)
#include "tst_cellediting.moc"

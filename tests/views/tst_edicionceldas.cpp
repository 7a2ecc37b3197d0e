// The cell-editing engine on its own: three bare grids of the data pages' shapes, the engine's
// transitions driven by keys and moves, and a scripted board that records each cell write.

#include "base/MapaRegistros.h"
#include "frame/Contexto.h"
#include "support/gui/PlacaCeldas.h"
#include "support/gui/ScriptedDialogos.h"
#include "views/EdicionCeldas.h"

#include <QTableWidget>
#include <QtTest>

using namespace vireo;
using namespace vireo::test;

namespace {

const QString kFalloCelda = QStringLiteral("caja:ERROR:Fallo en Placa,no es posible enviar Celda");
const QString kErrorPic = QStringLiteral("caja:PIC ERROR:Error del PIC en escritura Eprom");

QTableWidget* Rejilla(int filas, int columnas, const QString& texto) {
    auto* rejilla = new QTableWidget(filas, columnas);
    for (int f = 0; f < filas; ++f)
        for (int c = 0; c < columnas; ++c)
            rejilla->setItem(f, c, new QTableWidgetItem(texto));
    return rejilla;
}

// The engine with everything it talks to; the RAM tab is in front unless the test says otherwise.
struct Banco {
    ScriptedPeer peer;
    Memoria memoria;
    Canal canal{peer.factory()};
    ScriptedDialogos dialogos;
    Protocolo protocolo{canal, memoria, dialogos};
    Configuracion config;
    Contexto ctx{memoria, canal, protocolo, config, dialogos, [](int) {}};
    PlacaCeldas placa{peer};
    std::unique_ptr<QTableWidget> eeprom{Rejilla(32, 9, QStringLiteral("FF"))};
    std::unique_ptr<QTableWidget> ram{Rejilla(64, 9, QStringLiteral("00"))};
    std::unique_ptr<QTableWidget> panel{Rejilla(kFilasPanel, 3, QStringLiteral("00"))};
    HojaDatos delante = HojaDatos::Ram;
    EdicionCeldas edicion{ctx,
                          *eeprom,
                          *ram,
                          *panel,
                          [this](int direccion, const QString& texto) {
                              ram->item(direccion / 8, direccion % 8 + 1)->setText(texto);
                              const int fila = FilaDeDireccion(direccion);
                              if (fila > 0) panel->item(fila, 2)->setText(texto);
                          },
                          [this] { return delante; }};

    Banco() { canal.AbrirPuerto(1); }

    QTableWidget& rejilla(const QString& nombre) {
        if (nombre == QLatin1String("eeprom")) return *eeprom;
        if (nombre == QLatin1String("panel")) return *panel;
        return *ram;
    }
    // A grid with the focus and a cell selected in it, as the user starts an edit.
    void empezar(QTableWidget& r, int fila, int columna) {
        delante = &r == eeprom.get() ? HojaDatos::Eeprom : HojaDatos::Ram;
        if (&r == eeprom.get())
            edicion.SGEpromEnter();
        else if (&r == ram.get())
            edicion.SGRamEnter();
        else
            edicion.SGSFREnter();
        r.setCurrentCell(fila, columna);
        dialogos.shown.clear();
        placa.escrituras.clear();
    }
};

} // namespace

class TstEdicionCeldas : public QObject {
    Q_OBJECT
private slots:
    void teclasYMovimientos_data();
    void teclasYMovimientos();
    void completarAntesDeUnaOrden_data();
    void completarAntesDeUnaOrden();
    void entrarEnUnaRejillaOlvidaLoTecleado();
};

// Steps: "k:<keys>" typed into the grid, "a:<row>:<col>" a move of its cursor, "fuera" the focus
// leaves it, "clic" a click on it.
void TstEdicionCeldas::teclasYMovimientos_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QPoint>("celda"); // (column, row)
    QTest::addColumn<PlacaCeldas::Modo>("modo");
    QTest::addColumn<QString>("guion");
    QTest::addColumn<QStringList>("escrituras");
    QTest::addColumn<QString>("texto"); // what the first cell shows afterwards
    QTest::addColumn<QPoint>("actual");
    QTest::addColumn<QStringList>("cajas");

    using M = PlacaCeldas::Modo;
    QTest::newRow("two digits go at once and the cursor moves on")
        << "ram" << QPoint(5, 0) << M::Acepta << "k:3f" << QStringList{"B 004 3F"} << "3F"
        << QPoint(6, 0) << QStringList{};
    QTest::newRow("a third digit starts the next cell")
        << "eeprom" << QPoint(8, 31) << M::Acepta << "k:12a" << QStringList{"A FF 12"} << "12"
        << QPoint(1, 0) << QStringList{};
    QTest::newRow("panel wraps to row 1, never to the header")
        << "panel" << QPoint(2, kFilasPanel - 1) << M::Acepta << "k:07"
        << QStringList{QStringLiteral("B %1 07")
                           .arg(DireccionDeFila(kFilasPanel - 1), 3, 16, QChar(u'0'))
                           .toUpper()}
        << "07" << QPoint(2, 1) << QStringList{};
    QTest::newRow("one digit is sent as 0d when the cursor moves")
        << "ram" << QPoint(1, 2) << M::Acepta << "k:7 a:3:1" << QStringList{"B 010 07"} << "07"
        << QPoint(1, 3) << QStringList{};
    QTest::newRow("one digit is sent as 0d when the focus leaves")
        << "eeprom" << QPoint(1, 0) << M::Acepta << "k:c fuera" << QStringList{"A 00 0C"} << "0C"
        << QPoint(1, 0) << QStringList{};
    QTest::newRow("a click keeps a single digit as 0d")
        << "ram" << QPoint(2, 0) << M::Acepta << "k:5 clic a:0:3" << QStringList{"B 001 05"} << "05"
        << QPoint(3, 0) << QStringList{};
    QTest::newRow("a non-digit empties the cell; leaving brings the old text back")
        << "ram" << QPoint(1, 1) << M::Acepta << "k:g a:1:2" << QStringList{} << "00"
        << QPoint(2, 1) << QStringList{};
    QTest::newRow("a silent board restores the cell")
        << "ram" << QPoint(1, 0) << M::Muda << "k:9a" << QStringList{"B 000 9A"} << "00"
        << QPoint(2, 0) << QStringList{kFalloCelda};
    QTest::newRow("a PIC error restores the EEPROM cell")
        << "eeprom" << QPoint(3, 4) << M::ErrorPic << "k:55" << QStringList{"A 22 55"} << "FF"
        << QPoint(4, 4) << QStringList{kErrorPic};
    QTest::newRow("a fixed cell takes no key")
        << "panel" << QPoint(1, 3) << M::Acepta << "k:12 fuera" << QStringList{} << "00"
        << QPoint(1, 3) << QStringList{};
}

void TstEdicionCeldas::teclasYMovimientos() {
    QFETCH(QString, nombre);
    QFETCH(QPoint, celda);
    QFETCH(PlacaCeldas::Modo, modo);
    QFETCH(QString, guion);
    QFETCH(QStringList, escrituras);
    QFETCH(QString, texto);
    QFETCH(QPoint, actual);
    QFETCH(QStringList, cajas);

    Banco b;
    QTableWidget& r = b.rejilla(nombre);
    b.empezar(r, celda.y(), celda.x());
    b.placa.modo = modo;
    for (const QString& paso : guion.split(u' ')) {
        if (paso.startsWith(QLatin1String("k:"))) {
            QTest::keyClicks(&r, paso.mid(2));
        } else if (paso.startsWith(QLatin1String("a:"))) {
            const QStringList p = paso.split(u':');
            r.setCurrentCell(p[1].toInt(), p[2].toInt());
        } else if (paso == QLatin1String("fuera")) {
            QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(&r, &salida);
        } else if (paso == QLatin1String("clic")) {
            emit r.cellClicked(r.currentRow(), r.currentColumn());
        }
    }
    QCOMPARE(b.placa.escrituras, escrituras);
    QCOMPARE(r.item(celda.y(), celda.x())->text(), texto);
    QCOMPARE(QPoint(r.currentColumn(), r.currentRow()), actual);
    QCOMPARE(b.dialogos.shown, cajas);
}

void TstEdicionCeldas::completarAntesDeUnaOrden_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<HojaDatos>("delante");
    QTest::addColumn<QStringList>("escrituras");
    QTest::newRow("RAM tab, RAM grid") << "ram" << HojaDatos::Ram << QStringList{"B 009 04"};
    QTest::newRow("RAM tab, panel")
        << "panel" << HojaDatos::Ram
        << QStringList{
               QStringLiteral("B %1 04").arg(DireccionDeFila(9), 3, 16, QChar(u'0')).toUpper()};
    QTest::newRow("EEPROM tab, EEPROM grid")
        << "eeprom" << HojaDatos::Eeprom << QStringList{"A 09 04"};
    QTest::newRow("EEPROM tab, RAM edit left behind")
        << "ram" << HojaDatos::Eeprom << QStringList{};
    QTest::newRow("another tab") << "ram" << HojaDatos::Ninguna << QStringList{};
}

void TstEdicionCeldas::completarAntesDeUnaOrden() {
    QFETCH(QString, nombre);
    QFETCH(HojaDatos, delante);
    QFETCH(QStringList, escrituras);

    Banco b;
    QTableWidget& r = b.rejilla(nombre);
    b.empezar(r, nombre == QLatin1String("panel") ? 9 : 1, 2);
    QTest::keyClicks(&r, QStringLiteral("4"));
    b.delante = delante;
    b.edicion.CompletarEdicionActiva();
    QCOMPARE(b.placa.escrituras, escrituras);
    // A completed edit is over: nothing is pending for the next move.
    if (!escrituras.isEmpty()) {
        QCOMPARE(b.edicion.Estado().NumDigitos, 0);
        QVERIFY(b.edicion.Estado().SaltarEnvio);
        QVERIFY(!b.edicion.Estado().SeleccionHecha);
    } else {
        QCOMPARE(b.edicion.Estado().NumDigitos, 1);
    }
}

void TstEdicionCeldas::entrarEnUnaRejillaOlvidaLoTecleado() {
    Banco b;
    b.empezar(*b.ram, 0, 1);
    QTest::keyClicks(b.ram.get(), QStringLiteral("a"));
    QCOMPARE(b.edicion.Estado().NumDigitos, 1);
    // The panel takes the focus: what was typed in the RAM grid no longer counts.
    b.edicion.SGSFREnter();
    const EstadoEdicion& e = b.edicion.Estado();
    QCOMPARE(e.NumDigitos, 0);
    QVERIFY(!e.ValorNuevo);
    QVERIFY(e.SaltarEnvio);
    QVERIFY(!e.SeleccionHecha);
    // The first key in the panel takes the panel cell's text as the one to restore.
    b.panel->setCurrentCell(4, 2);
    b.panel->item(4, 2)->setText(QStringLiteral("3C"));
    b.edicion.SGSFREnter();
    QTest::keyClicks(b.panel.get(), QStringLiteral("x"));
    QCOMPARE(b.edicion.Estado().EditX, QStringLiteral("3C"));
    QCOMPARE(b.edicion.Estado().RejillaActual, b.panel.get());
}

QTEST_MAIN(TstEdicionCeldas)
#include "tst_edicionceldas.moc"

// The "Mem EEPROM" and "Mem RAM" tabs: grid shapes and labels, blank fills, the dumps that
// fill the grids, the register panel's mirror of the RAM grid, and single-cell reads.

#include "../operations/BoardOnPeer.h"
#include "base/MapaRegistros.h"
#include "support/gui/FormFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace vireo;
using namespace vireo::test;

namespace {

QString text(QTableWidget* grid, int row, int column) {
    return grid->item(row, column)->text();
}

} // namespace

class TestDataViews : public QObject {
    Q_OBJECT
private slots:
    void gridsHaveTheirShape_data();
    void gridsHaveTheirShape();
    void fixedCellsAreLabelsNotValues();
    void pagesHoldTheirControls();
    void blankFillsSetTheirGridOnly();
    void ramReadFillsGridPanelAndW();
    void failedRamReadStillShowsTheImage();
    void eepromReadFillsGrid();
    void failedEepromReadLeavesGrid();
    void ramCellUpdatesItsPanelRow();
    void singleCellRead_data();
    void singleCellRead();
    void singleCellReadFailureChangesNothing();
};

void TestDataViews::gridsHaveTheirShape_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("fontPixels");
    QTest::newRow("SGEprom") << QStringLiteral("SGEprom") << 32 << 9 << 45 << 24 << 16;
    QTest::newRow("SGRam") << QStringLiteral("SGRam") << 64 << 9 << 35 << 24 << 13;
    QTest::newRow("SGSFR") << QStringLiteral("SGSFR") << 80 << 3 << 64 << 20 << 13;
}

void TestDataViews::gridsHaveTheirShape() {
    QFETCH(QString, name);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, columnWidth);
    QFETCH(int, rowHeight);
    QFETCH(int, fontPixels);
    FormFixture f;
    auto* grid = f.form().findChild<QTableWidget*>(name);
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), rows);
    QCOMPARE(grid->columnCount(), columns);
    QCOMPARE(grid->columnWidth(0), columnWidth);
    QCOMPARE(grid->rowHeight(rows - 1), rowHeight);
    QCOMPARE(grid->font().pixelSize(), fontPixels);
    QVERIFY(grid->showGrid());
    QVERIFY(grid->horizontalHeader()->isHidden());
    QCOMPARE(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
    QCOMPARE(grid->contextMenuPolicy(), Qt::CustomContextMenu);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            QVERIFY2(grid->item(r, c), qPrintable(QStringLiteral("cell %1,%2").arg(r).arg(c)));
}

void TestDataViews::fixedCellsAreLabelsNotValues() {
    FormFixture f;
    TForm1& form = f.form();
    QCOMPARE(text(form.TabSheet3->SGEprom, 0, 0), QStringLiteral("0000"));
    QCOMPARE(text(form.TabSheet3->SGEprom, 31, 0), QStringLiteral("00F8"));
    QCOMPARE(text(form.TabSheet4->SGRam, 1, 0), QStringLiteral("0008"));
    QCOMPARE(text(form.TabSheet4->SGRam, 63, 0), QStringLiteral("01F8"));
    QCOMPARE(form.TabSheet4->SGSFR->columnWidth(1), 120);
    QCOMPARE(text(form.TabSheet4->SGSFR, 0, 0), QStringLiteral(" Dir "));
    QCOMPARE(text(form.TabSheet4->SGSFR, 0, 1), QStringLiteral(" SFR "));
    QCOMPARE(text(form.TabSheet4->SGSFR, 32, 1), QStringLiteral("ADCON0"));
    QCOMPARE(text(form.TabSheet4->SGSFR, 33, 0), QStringLiteral("80 h"));
    QCOMPARE(text(form.TabSheet4->SGSFR, 56, 0), QStringLiteral("100 h"));

    // A label is not even enabled, so that neither a key nor a click makes it current.
    const Qt::ItemFlags fixed = Qt::NoItemFlags;
    for (QTableWidget* grid : {form.TabSheet3->SGEprom, form.TabSheet4->SGRam}) {
        QCOMPARE(grid->item(5, 0)->flags(), fixed);
        QVERIFY(grid->item(5, 1)->flags() & Qt::ItemIsEditable);
        QVERIFY(grid->item(5, 8)->flags() & Qt::ItemIsSelectable);
        // The first value cell is current, never a label.
        QCOMPARE(grid->currentColumn(), 1);
    }
    QCOMPARE(form.TabSheet4->SGSFR->item(0, 2)->flags(), fixed);
    QCOMPARE(form.TabSheet4->SGSFR->item(7, 0)->flags(), fixed);
    QCOMPARE(form.TabSheet4->SGSFR->item(7, 1)->flags(), fixed);
    QVERIFY(form.TabSheet4->SGSFR->item(7, 2)->flags() & Qt::ItemIsEditable);
}

void TestDataViews::pagesHoldTheirControls() {
    FormFixture f;
    TForm1& form = f.form();
    QVERIFY(form.TabSheet3->isAncestorOf(form.TabSheet3->SGEprom));
    QVERIFY(form.TabSheet3->isAncestorOf(form.TabSheet3->LEprom));
    QVERIFY(form.TabSheet4->isAncestorOf(form.TabSheet4->SGRam));
    QVERIFY(form.TabSheet4->PanelSFR->isAncestorOf(form.TabSheet4->SGSFR));
    QVERIFY(form.TabSheet4->PanelSFR->isAncestorOf(form.TabSheet4->Edit1));
    QCOMPARE(form.TabSheet4->Label4->text(), QStringLiteral("W"));
    QCOMPARE(form.TabSheet3->LEprom->text(), QStringLiteral("LEER EEPROM"));
    QCOMPARE(form.TabSheet3->EsEprom->text(), QStringLiteral("ESCR EEPROM"));
    QCOMPARE(form.TabSheet4->LRam->text(), QStringLiteral("LEER RAM"));
    QCOMPARE(form.TabSheet4->ERam->text(), QStringLiteral("ESCR RAM"));
    QVERIFY(form.TabSheet3->EsEprom->isHidden());
    QVERIFY(form.TabSheet4->ERam->isHidden());
    QVERIFY(!form.TabSheet3->LEprom->isHidden());
    QVERIFY(form.TabSheet4->Edit1->isReadOnly());
    for (const char* name : {"PanelSFR", "Label4", "Edit1", "LRam", "ERam", "LEprom", "EsEprom"})
        QVERIFY2(form.findChild<QWidget*>(QLatin1String(name)), name);
}

void TestDataViews::blankFillsSetTheirGridOnly() {
    FormFixture f;
    TForm1& form = f.form();
    form.TabSheet4->Edit1->setText(QStringLiteral("5A"));
    form.InicializarRejillas(32);
    QCOMPARE(text(form.TabSheet4->SGRam, 0, 1), QString());
    for (int r = 0; r < 32; ++r)
        for (int c = 1; c <= 8; ++c)
            QCOMPARE(text(form.TabSheet3->SGEprom, r, c), QStringLiteral("FF"));
    QCOMPARE(text(form.TabSheet3->SGEprom, 3, 0), QStringLiteral("0018"));

    form.InicializarRejillas(64);
    QCOMPARE(text(form.TabSheet4->SGSFR, 1, 2), QString());
    for (int r = 0; r < 64; ++r)
        for (int c = 1; c <= 8; ++c)
            QCOMPARE(text(form.TabSheet4->SGRam, r, c), QStringLiteral("00"));

    form.InicializarRejillas(80);
    for (int r = 0; r < 80; ++r)
        QCOMPARE(text(form.TabSheet4->SGSFR, r, 2), QStringLiteral("00"));
    QCOMPARE(text(form.TabSheet4->SGSFR, 4, 1), QStringLiteral("STATUS"));
    QCOMPARE(form.TabSheet4->Edit1->text(), QStringLiteral("5A"));
}

void TestDataViews::ramReadFillsGridPanelAndW() {
    FormFixture f;
    BoardOnPeer board(f.peer);
    TForm1& form = f.form();
    blankAsAtStart(form);
    for (int a = 0; a < 512; ++a)
        board.board.setRegisterByte(a, std::uint8_t(a * 7));
    board.board.setRegisterByte(0x003, 0x06); // STATUS: sent escaped (TO and PD stay set)
    board.board.setRegisterByte(0x020, 0x06); // sent escaped
    board.board.setRegisterByte(0x10C, 0x1B); // EEDATA: sent escaped
    board.board.setW(0xA5);
    // What the PIC holds: mirrors share one register, unimplemented ones read 0.
    const auto held = [&board](int a) {
        return QStringLiteral("%1")
            .arg(board.board.registerByte(a), 2, 16, QLatin1Char('0'))
            .toUpper();
    };

    form.TabSheet4->LRam->click();

    QVERIFY(f.dialogos.shown.isEmpty());
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet4);
    QCOMPARE(form.TabSheet4->Edit1->text(), QStringLiteral("A5"));
    QCOMPARE(text(form.TabSheet4->SGRam, 0, 4), held(0x003));
    QCOMPARE(text(form.TabSheet4->SGSFR, 4, 2), held(0x003));
    QCOMPARE(text(form.TabSheet4->SGRam, 0x020 / 8, 0x020 % 8 + 1), QStringLiteral("06"));
    QCOMPARE(text(form.TabSheet4->SGRam, 0x10C / 8, 0x10C % 8 + 1), QStringLiteral("1B"));
    QCOMPARE(text(form.TabSheet4->SGSFR, 64, 2), QStringLiteral("1B"));
    for (int a = 0; a < 512; ++a) {
        const QString expected = held(a);
        QCOMPARE(text(form.TabSheet4->SGRam, a / 8, a % 8 + 1), expected);
        const int row = FilaDeDireccion(a);
        if (row > 0) QCOMPARE(text(form.TabSheet4->SGSFR, row, 2), expected);
    }
    // The header row is no register.
    QCOMPARE(text(form.TabSheet4->SGSFR, 0, 2), QStringLiteral("00"));
}

void TestDataViews::failedRamReadStillShowsTheImage() {
    FormFixture f;
    BoardOnPeer board(f.peer);
    TForm1& form = f.form();
    blankAsAtStart(form);
    for (int a = 0; a < 512; ++a)
        board.board.setRegisterByte(a, 0x11);
    board.board.setW(0x11);
    form.TabSheet4->LRamClick();
    QVERIFY(f.dialogos.shown.isEmpty());

    for (int a = 0; a < 512; ++a)
        board.board.setRegisterByte(a, 0x22);
    board.board.setW(0x33);
    board.board.faults().silenceAfter = 2 + 100; // echo, W and the first 100 registers
    form.TabSheet4->LRamClick();

    QCOMPARE(f.dialogos.shown, QStringList{QStringLiteral(
                                   "caja:ERROR:Fallo en Placa,no es posible realizar el Volcado")});
    QCOMPARE(form.TabSheet4->Edit1->text(), QStringLiteral("33"));
    QCOMPARE(text(form.TabSheet4->SGRam, 99 / 8, 99 % 8 + 1), QStringLiteral("22"));
    QCOMPARE(text(form.TabSheet4->SGRam, 100 / 8, 100 % 8 + 1), QStringLiteral("11"));
    QCOMPARE(text(form.TabSheet4->SGSFR, 4, 2), // 0x003: STATUS keeps TO and PD set
             QStringLiteral("%1")
                 .arg(board.board.registerByte(0x003), 2, 16, QLatin1Char('0'))
                 .toUpper());
    QCOMPARE(text(form.TabSheet4->SGSFR, FilaDeDireccion(0x081), 2),
             QStringLiteral("11")); // OPTION_REG
}

void TestDataViews::eepromReadFillsGrid() {
    FormFixture f;
    BoardOnPeer board(f.peer);
    TForm1& form = f.form();
    blankAsAtStart(form);
    for (int a = 0; a < 256; ++a)
        board.board.setEeprom(a, std::uint8_t(255 - a));

    form.TabSheet3->LEprom->click();

    QVERIFY(f.dialogos.shown.isEmpty());
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet3);
    QCOMPARE(text(form.TabSheet3->SGEprom, 0, 1), QStringLiteral("FF"));
    QCOMPARE(text(form.TabSheet3->SGEprom, 0, 2), QStringLiteral("FE"));
    QCOMPARE(text(form.TabSheet3->SGEprom, 31, 8), QStringLiteral("00"));
    QCOMPARE(text(form.TabSheet3->SGEprom, 31, 3), QStringLiteral("05"));
}

void TestDataViews::failedEepromReadLeavesGrid() {
    FormFixture f;
    TForm1& form = f.form();
    blankAsAtStart(form);
    form.TabSheet3->SGEprom->item(2, 2)->setText(QStringLiteral("42"));
    f.peer.send({'E', 0x10, 0x20}); // then silence

    form.TabSheet3->LEpromClick();

    QCOMPARE(f.dialogos.shown, QStringList{QStringLiteral(
                                   "caja:ERROR:Fallo en Placa,no es posible realizar el Volcado")});
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet3);
    QCOMPARE(text(form.TabSheet3->SGEprom, 0, 1), QStringLiteral("FF"));
    QCOMPARE(text(form.TabSheet3->SGEprom, 2, 2), QStringLiteral("42"));
}

void TestDataViews::ramCellUpdatesItsPanelRow() {
    FormFixture f;
    TForm1& form = f.form();
    blankAsAtStart(form);
    form.TabSheet4->MostrarCeldaRam(0x08E, QStringLiteral("7E")); // PCON, row 47
    QCOMPARE(text(form.TabSheet4->SGRam, 0x08E / 8, 0x08E % 8 + 1), QStringLiteral("7E"));
    QCOMPARE(text(form.TabSheet4->SGSFR, 47, 2), QStringLiteral("7E"));
    // A general purpose register has no panel row; no row changes.
    form.TabSheet4->MostrarCeldaRam(0x020, QStringLiteral("44"));
    QCOMPARE(text(form.TabSheet4->SGRam, 4, 1), QStringLiteral("44"));
    for (int r = 0; r < 80; ++r)
        QVERIFY(text(form.TabSheet4->SGSFR, r, 2) != QStringLiteral("44"));
}

void TestDataViews::singleCellRead_data() {
    QTest::addColumn<bool>("eeprom");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("panelRow");
    QTest::newRow("RAM STATUS") << false << 0 << 4 << QByteArray("I\x00\x03", 3) << 4;
    QTest::newRow("RAM last address") << false << 63 << 8 << QByteArray("I\x01\xFF", 3) << -1;
    QTest::newRow("RAM bank 3 FSR") << false << 48 << 5 << QByteArray("I\x01\x84", 3) << 72;
    QTest::newRow("EEPROM first") << true << 0 << 1 << QByteArray("J\x00", 2) << -1;
    QTest::newRow("EEPROM last") << true << 31 << 8 << QByteArray("J\xFF", 2) << -1;
}

void TestDataViews::singleCellRead() {
    QFETCH(bool, eeprom);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QByteArray, request);
    QFETCH(int, panelRow);
    FormFixture f;
    TForm1& form = f.form();
    blankAsAtStart(form);
    f.peer.onWrite = [&](std::uint8_t, ScriptedPeer& p) {
        if (p.written == request) p.send({0x5C, 6});
    };

    if (eeprom)
        form.TabSheet3->LeerCelda(row, column);
    else
        form.TabSheet4->LeerCelda(row, column);

    QVERIFY(f.dialogos.shown.isEmpty());
    QCOMPARE(f.peer.written, request);
    QCOMPARE(text(eeprom ? form.TabSheet3->SGEprom : form.TabSheet4->SGRam, row, column),
             QStringLiteral("5C"));
    if (panelRow > 0) QCOMPARE(text(form.TabSheet4->SGSFR, panelRow, 2), QStringLiteral("5C"));
    // Reads go to the grids only, never to the images.
    QCOMPARE(f.memoria.ImagenRam[std::size_t(row * 8 + column)], 0);
    QCOMPARE(f.memoria.ImagenEeprom[std::size_t(row * 8 + column - 1)], 0);
}

void TestDataViews::singleCellReadFailureChangesNothing() {
    FormFixture f;
    TForm1& form = f.form();
    blankAsAtStart(form);
    form.TabSheet4->LeerCelda(0, 4);
    form.TabSheet3->LeerCelda(0, 4);
    QCOMPARE(f.dialogos.shown,
             (QStringList{QStringLiteral("mensaje:Error de Sincronización con la placa"),
                          QStringLiteral("mensaje:Error de Sincronización con la placa")}));
    QCOMPARE(text(form.TabSheet4->SGRam, 0, 4), QStringLiteral("00"));
    QCOMPARE(text(form.TabSheet4->SGSFR, 4, 2), QStringLiteral("00"));
    QCOMPARE(text(form.TabSheet3->SGEprom, 0, 4), QStringLiteral("FF"));
}

QTEST_MAIN(TestDataViews)
#include "tst_dataviews.moc"

// The memory commands: program read and write with the progress window, the hidden EEPROM
// write, the single-cell read from each grid, and a board lost in the middle of a transfer.

#include "BoardOnPeer.h"
#include "memory/IntelHex.h"
#include "operations/TForm5.h"
#include "support/gui/FormFixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace vireo;
using namespace vireo::test;

namespace {

QString cell(QTableView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}

// What the user sees while a transfer is under way, taken when the board gets its command.
struct DuringTransfer {
    bool progressVisible = false;
    bool mainEnabled = true;
    bool hourglass = false;
    QString caption;
    QString panel;
    int maximum = -1;
};

void watchTransfer(ScriptedPeer& peer, TForm1& form, char letter, DuringTransfer& seen) {
    auto board = peer.onWrite;
    peer.onWrite = [&form, &seen, letter, board](std::uint8_t b, ScriptedPeer& p) {
        if (b == std::uint8_t(letter) && p.written.size() == 1) {
            seen.progressVisible = form.Form5->isVisible();
            seen.mainEnabled = form.isEnabled();
            seen.hourglass = form.cursor().shape() == Qt::WaitCursor;
            seen.caption = form.Form5->windowTitle();
            seen.panel = form.Form5->Panel1->text();
            seen.maximum = form.Form5->ProgressBar1->maximum();
        }
        board(b, p);
    };
}

void verifyProgressClosed(TForm1& form) {
    QVERIFY(!form.Form5->isVisible());
    QVERIFY(form.isEnabled());
    QVERIFY(form.cursor().shape() != Qt::WaitCursor);
}

} // namespace

class TestMemoryCommands : public QObject {
    Q_OBJECT
private slots:
    void progressWindowAsDesigned();
    void programReadFillsGridsAndTable();
    void failedProgramReadKeepsGridsAndRebuildsTable();
    void boardLostDuringProgramRead();
    void programWriteSendsTable();
    void programWriteOfEmptyTable();
    void failedProgramWrite_data();
    void failedProgramWrite();
    void eepromWriteOfWholeGrid();
    void eepromWriteWithPicErrors();
    void eepromWriteStopsWhenPortIsLost();
    void hiddenRamWriteDoesNothing();
    void readByteTakesCellOfFrontGrid_data();
    void readByteTakesCellOfFrontGrid();
    void doubleClickOnHexGridReadsRamCell();
    void readByteMenuIsTheGridsPopup();
};

void TestMemoryCommands::progressWindowAsDesigned() {
    FormFixture f;
    TForm5& window = *f.form().Form5;
    QCOMPARE(window.objectName(), QStringLiteral("Form5"));
    QCOMPARE(window.windowTitle(), QStringLiteral("LEER MEMORIA"));
    QCOMPARE(window.Panel1->objectName(), QStringLiteral("Panel1"));
    QCOMPARE(window.Panel1->text(), QStringLiteral("L E Y E N D O ..."));
    QCOMPARE(window.ProgressBar1->objectName(), QStringLiteral("ProgressBar1"));
    QCOMPARE(window.ProgressBar1->size(), QSize(284, 16));
    QCOMPARE(window.ProgressBar1->minimum(), 0);
    QCOMPARE(window.ProgressBar1->maximum(), 511);
    QVERIFY(!window.isModal());
}

void TestMemoryCommands::programReadFillsGridsAndTable() {
    FormFixture f;
    BoardOnPeer board(f.peer);
    TForm1& form = f.form();
    blankAsAtStart(form);
    board.board.setProgramWord(0x0004, 0x2805);
    board.board.setProgramWord(0x0005, 0x0006); // low byte 6: sent escaped
    board.board.setProgramWord(0x0FFF, 0x1B1B); // both bytes 27: sent escaped
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    DuringTransfer seen;
    watchTransfer(f.peer, form, 'F', seen);

    form.TabSheet2->LUsu->click();

    QVERIFY(f.dialogos.shown.isEmpty());
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet2);
    QVERIFY(seen.progressVisible);
    QVERIFY(!seen.mainEnabled);
    QVERIFY(seen.hourglass);
    QCOMPARE(seen.caption, QStringLiteral("LEER MEMORIA PROG"));
    QCOMPARE(seen.panel, QStringLiteral("L E Y E N D O ..."));
    QCOMPARE(seen.maximum, 8185);
    QCOMPARE(form.Form5->ProgressBar1->value(), 8185);
    verifyProgressClosed(form);

    QCOMPARE(cell(form.TabSheet2->SGProg1, 0, 1), QStringLiteral("2805"));
    QCOMPARE(cell(form.TabSheet2->SGProg1, 0, 2), QStringLiteral("0006"));
    QCOMPARE(cell(form.TabSheet2->SGProg1, 511, 4), QStringLiteral("1B1B"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 0, 3), QStringLiteral("GOTO"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 4091, 2), QStringLiteral("1B1B"));
    // The table now holds what was read: first record at byte address 8, word high byte first.
    const LineaHex& first = f.memoria.TablaHex[0];
    QCOMPARE(first[0], std::uint8_t(':'));
    QCOMPARE(first[2], std::uint8_t(0x00));
    QCOMPARE(first[3], std::uint8_t(0x08));
    QCOMPARE(first[5], std::uint8_t(0x28));
    QCOMPARE(first[6], std::uint8_t(0x05));
}

void TestMemoryCommands::failedProgramReadKeepsGridsAndRebuildsTable() {
    FormFixture f;
    BoardOnPeer board(f.peer);
    TForm1& form = f.form();
    blankAsAtStart(form);
    f.memoria.ImagenPrograma[1] = 0x00;
    form.TabSheet2->MostrarPrograma();
    for (int a = 0x0004; a <= 0x0FFF; ++a)
        board.board.setProgramWord(a, 0x0123);
    board.board.faults().silenceAfter = 1 + 100; // the echo and 50 words

    form.TabSheet2->LUsuClick();

    QCOMPARE(f.dialogos.shown, QStringList{QStringLiteral(
                                   "caja:ERROR:Fallo en Placa,no es posible realizar el Volcado")});
    verifyProgressClosed(form);
    QCOMPARE(form.Form5->ProgressBar1->value(), 100);
    QCOMPARE(cell(form.TabSheet2->SGProg1, 0, 1), QStringLiteral("3F00"));
    QCOMPARE(cell(form.TabSheet2->SGProg2, 1, 2), QStringLiteral("3FFF"));
    // The table is rebuilt from the partly overwritten, unswapped image.
    const LineaHex& first = f.memoria.TablaHex[0];
    QCOMPARE(first[0], std::uint8_t(':'));
    QCOMPARE(first[5], std::uint8_t(0x23));
    QCOMPARE(first[6], std::uint8_t(0x01));
}

void TestMemoryCommands::boardLostDuringProgramRead() {
    FormFixture f;
    BoardOnPeer board(f.peer);
    TForm1& form = f.form();
    blankAsAtStart(form);
    board.lostAfter = 1 + 2000;

    form.TabSheet2->LUsuClick();

    QCOMPARE(f.dialogos.shown, QStringList{QStringLiteral(
                                   "caja:ERROR:Fallo en Placa,no es posible realizar el Volcado")});
    verifyProgressClosed(form);
    QCOMPARE(form.Form5->ProgressBar1->value(), 2000);
    QCOMPARE(f.peer.timeouts, 0); // a lost port ends the dump at once
    // The program stays usable: the next command runs and reports its own failure.
    f.dialogos.shown.clear();
    form.TabSheet2->EProgClick();
    QCOMPARE(
        f.dialogos.shown,
        QStringList{QStringLiteral(
            "caja:ERROR:Error en la comunicacion con el PIC al enviar la memoria de programa")});
    verifyProgressClosed(form);
}

void TestMemoryCommands::programWriteSendsTable() {
    FormFixture f;
    BoardOnPeer board(f.peer);
    TForm1& form = f.form();
    blankAsAtStart(form);
    auto& image = f.memoria.ImagenPrograma;
    image[0] = 0x28;
    image[1] = 0x05;
    image[8182] = 0x12; // word 0x0FFF
    image[8183] = 0x34;
    ImagenATablaHex(f.memoria);
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    DuringTransfer seen;
    watchTransfer(f.peer, form, 'S', seen);

    form.TabSheet2->EProg->click();

    QVERIFY(f.dialogos.shown.isEmpty());
    QVERIFY(seen.progressVisible);
    QVERIFY(!seen.mainEnabled);
    QVERIFY(seen.hourglass);
    QCOMPARE(seen.caption, QStringLiteral("ESCRIBIR MEMORIA PROG"));
    QCOMPARE(seen.panel, QStringLiteral("E S C R I B I E N D O ..."));
    QCOMPARE(seen.maximum, 512);
    QCOMPARE(form.Form5->ProgressBar1->value(), 512);
    verifyProgressClosed(form);
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet3);
    QCOMPARE(board.board.programWord(0x0004), std::uint16_t(0x2805));
    QCOMPARE(board.board.programWord(0x0FFF), std::uint16_t(0x1234));
    QCOMPARE(board.board.programWord(0x0005), std::uint16_t(0x3FFF));
}

void TestMemoryCommands::programWriteOfEmptyTable() {
    FormFixture f;
    TForm1& form = f.form();
    // On screen and active, its start-up over (no board answered it).
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    f.dialogos.shown.clear();
    BoardOnPeer board(f.peer);
    blankAsAtStart(form);

    form.TabSheet2->EProgClick();

    QVERIFY(f.dialogos.shown.isEmpty());
    QCOMPARE(f.peer.written, QByteArray("S\x00\x00\x00\x01\x00\x00", 7));
    QCOMPARE(form.Form5->ProgressBar1->maximum(), 512);
    QCOMPARE(form.Form5->ProgressBar1->value(), 2);
    verifyProgressClosed(form);
    // The keys go to the main window again, not to the closed progress window.
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

void TestMemoryCommands::failedProgramWrite_data() {
    QTest::addColumn<int>("silenceAfter");
    QTest::addColumn<int>("lostAfter");
    QTest::newRow("no board") << 0 << -1;
    QTest::newRow("silent after 100 records") << 100 << -1;
    QTest::newRow("port lost after 3 records") << -1 << 3;
}

void TestMemoryCommands::failedProgramWrite() {
    QFETCH(int, silenceAfter);
    QFETCH(int, lostAfter);
    FormFixture f;
    BoardOnPeer board(f.peer);
    TForm1& form = f.form();
    blankAsAtStart(form);
    ImagenATablaHex(f.memoria);
    const LineaHex firstRecord = f.memoria.TablaHex[0];
    board.board.faults().silenceAfter = silenceAfter;
    board.lostAfter = lostAfter;

    form.TabSheet2->EProgClick();

    QCOMPARE(
        f.dialogos.shown,
        QStringList{QStringLiteral(
            "caja:ERROR:Error en la comunicacion con el PIC al enviar la memoria de programa")});
    verifyProgressClosed(form);
    QCOMPARE(f.memoria.TablaHex[0], firstRecord);
}

void TestMemoryCommands::eepromWriteOfWholeGrid() {
    FormFixture f;
    BoardOnPeer board(f.peer);
    TForm1& form = f.form();
    blankAsAtStart(form);
    for (int a = 0; a < 256; ++a)
        form.TabSheet3->SGEprom->item(a / 8, a % 8 + 1)
            ->setText(QString::number(a ^ 0x5A, 16).toUpper());
    form.TabSheet3->SGEprom->item(0, 3)->setText(QString()); // a cell left empty by an edit

    form.TabSheet3->EsEpromClick();

    QVERIFY(f.dialogos.shown.isEmpty());
    for (int a = 0; a < 256; ++a)
        QCOMPARE(board.board.eeprom(a), a == 2 ? std::uint8_t(0xFF) : std::uint8_t(a ^ 0x5A));
    QCOMPARE(f.peer.written.size(), 255 * 3); // the empty cell is not sent
    QCOMPARE(QByteArray(f.peer.written.constData(), 3), QByteArray("A\x00\x5A", 3));
}

void TestMemoryCommands::eepromWriteWithPicErrors() {
    FormFixture f;
    BoardOnPeer board(f.peer);
    TForm1& form = f.form();
    blankAsAtStart(form);
    board.board.faults().eepromError = true;

    form.TabSheet3->EsEpromClick();

    QCOMPARE(f.dialogos.shown.size(), 256);
    QCOMPARE(f.dialogos.shown.first(),
             QStringLiteral("caja:PIC ERROR:Error del PIC en escritura Eprom"));
    QCOMPARE(f.dialogos.shown.last(),
             QStringLiteral("caja:PIC ERROR:Error del PIC en escritura Eprom"));
    QCOMPARE(f.peer.written.right(3), QByteArray("A\xFF\xFF", 3));
}

void TestMemoryCommands::eepromWriteStopsWhenPortIsLost() {
    FormFixture f;
    BoardOnPeer board(f.peer);
    TForm1& form = f.form();
    blankAsAtStart(form);
    board.lostAfter = 10; // ten cells written, then the adapter is pulled

    form.TabSheet3->EsEpromClick();

    QCOMPARE(f.dialogos.shown,
             QStringList{QStringLiteral("caja:ERROR:Fallo en la comunicación con la Placa")});
    QCOMPARE(f.peer.written.size(), 11 * 3);
}

void TestMemoryCommands::hiddenRamWriteDoesNothing() {
    FormFixture f;
    TForm1& form = f.form();
    blankAsAtStart(form);
    form.TabSheet4->ERamClick();
    QVERIFY(f.peer.written.isEmpty());
    QVERIFY(f.dialogos.shown.isEmpty());
}

void TestMemoryCommands::readByteTakesCellOfFrontGrid_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("gridName");
    // EEPROM current cell (2, 5): address 0x14; RAM current cell (10, 3): address 0x52.
    QTest::newRow("EEPROM tab") << 3 << QByteArray("J\x14", 2) << QStringLiteral("SGEprom");
    QTest::newRow("RAM tab") << 4 << QByteArray("I\x00\x52", 3) << QStringLiteral("SGRam");
    QTest::newRow("program tab") << 2 << QByteArray("I\x00\x52", 3) << QStringLiteral("SGRam");
    QTest::newRow("editor tab") << 1 << QByteArray("I\x00\x52", 3) << QStringLiteral("SGRam");
}

void TestMemoryCommands::readByteTakesCellOfFrontGrid() {
    QFETCH(int, tab);
    QFETCH(QByteArray, request);
    QFETCH(QString, gridName);
    FormFixture f;
    TForm1& form = f.form();
    blankAsAtStart(form);
    QWidget* const sheets[] = {form.TabSheet1, form.TabSheet2, form.TabSheet3, form.TabSheet4};
    form.PageControl1->setCurrentWidget(sheets[tab - 1]);
    form.TabSheet3->SGEprom->setCurrentCell(2, 5);
    form.TabSheet4->SGRam->setCurrentCell(10, 3);
    form.TabSheet4->SGSFR->setCurrentCell(40, 2); // the panel's own current cell is not read
    f.peer.onWrite = [&](std::uint8_t, ScriptedPeer& p) {
        if (p.written == request) p.send({0xC3, 6});
    };

    form.Leerbyte1->trigger();

    QVERIFY(f.dialogos.shown.isEmpty());
    QCOMPARE(f.peer.written, request);
    auto* grid = form.findChild<QTableWidget*>(gridName);
    QCOMPARE(grid->currentItem()->text(), QStringLiteral("C3"));
    QCOMPARE(form.TabSheet4->SGSFR->item(40, 2)->text(), QStringLiteral("00"));
}

void TestMemoryCommands::doubleClickOnHexGridReadsRamCell() {
    FormFixture f;
    TForm1& form = f.form();
    blankAsAtStart(form);
    form.PageControl1->show();
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    form.TabSheet2->PageControl2->setCurrentWidget(form.TabSheet2->SGProg1);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.TabSheet4->SGRam->setCurrentCell(0, 4); // STATUS
    f.peer.onWrite = [](std::uint8_t, ScriptedPeer& p) {
        if (p.written == QByteArray("I\x00\x03", 3)) p.send({0x18, 6});
    };

    const QRect cellRect =
        form.TabSheet2->SGProg1->visualRect(form.TabSheet2->SGProg1->model()->index(2, 3));
    // A double click is a click and then the second press.
    QTest::mouseClick(form.TabSheet2->SGProg1->viewport(), Qt::LeftButton, {}, cellRect.center());
    QVERIFY(f.peer.written.isEmpty());
    QTest::mouseDClick(form.TabSheet2->SGProg1->viewport(), Qt::LeftButton, {}, cellRect.center());

    QCOMPARE(f.peer.written, QByteArray("I\x00\x03", 3));
    QCOMPARE(form.TabSheet4->SGRam->item(0, 4)->text(), QStringLiteral("18"));
    QCOMPARE(form.TabSheet4->SGSFR->item(4, 2)->text(), QStringLiteral("18"));
}

void TestMemoryCommands::readByteMenuIsTheGridsPopup() {
    FormFixture f;
    TForm1& form = f.form();
    form.PageControl1->show();
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (QTableWidget* grid :
         {form.TabSheet3->SGEprom, form.TabSheet4->SGRam, form.TabSheet4->SGSFR}) {
        QWidget* const sheet = grid == form.TabSheet3->SGEprom
                                   ? static_cast<QWidget*>(form.TabSheet3)
                                   : form.TabSheet4;
        form.PageControl1->setCurrentWidget(sheet);
        emit grid->customContextMenuRequested(QPoint(5, 5));
        QTRY_VERIFY(form.MenuLeerByte->isVisible());
        QVERIFY(form.MenuLeerByte->actions().contains(form.Leerbyte1));
        form.MenuLeerByte->hide();
    }
}

QTEST_MAIN(TestMemoryCommands)
#include "tst_memorycommands.moc"

// The card and run commands: each outcome's box or message, what goes to the board, and the
// pending cell edit that every one of them completes first.

#include "BoardOnPeer.h"
#include "operations/TForm2.h"
#include "support/gui/FormFixture.h"

#include <QAction>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace vireo;
using namespace vireo::test;

namespace {

// The main window on screen after its first show, the board commands enabled as after a
// successful handshake, and nothing recorded yet.
bool showOnline(FormFixture& f) {
    f.form().show();
    if (!QTest::qWaitForWindowExposed(&f.form())) return false;
    f.form().HabilitarPlaca(true);
    f.dialogos.shown.clear();
    f.peer.written.clear();
    return true;
}

} // namespace

class TestCardRun : public QObject {
    Q_OBJECT
private slots:
    void commandOutcome_data();
    void commandOutcome();
    void cardCopyAfterBoardRestart_data();
    void cardCopyAfterBoardRestart();
    void runFromOpensDialogOnly();
    void pendingCellIsSentFirst();
};

void TestCardRun::commandOutcome_data() {
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("portWorks");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QStringList>("shown");

    const QString error = QStringLiteral("caja:ERROR:");
    const QString message = QStringLiteral("mensaje:");
    QTest::newRow("card test, present")
        << "TestCARD1Click" << QByteArray("\x06") << true << QByteArray("K")
        << QStringList{message + "Memory card está conectada"};
    QTest::newRow("card test, absent")
        << "TestCARD1Click" << QByteArray(1, 0) << true << QByteArray("K")
        << QStringList{message + "Memory Card no conectada"};
    QTest::newRow("card test, no answer") << "TestCARD1Click" << QByteArray() << true
                                          << QByteArray("K") << QStringList{error + "ERROR"};
    QTest::newRow("card test, odd answer") << "TestCARD1Click" << QByteArray("\x15") << true
                                           << QByteArray("K") << QStringList{error + "ERROR"};
    QTest::newRow("copy to card, done")
        << "CopiarPICTarjeta1Click" << QByteArray("\x55\x06") << true << QByteArray("L")
        << QStringList{message + "Copia correcta"};
    QTest::newRow("copy to card, board error")
        << "CopiarPICTarjeta1Click" << QByteArray(1, 0) << true << QByteArray("L")
        << QStringList{message + "Error en la copia del área flash(0X0004-0X0FFF)"};
    QTest::newRow("copy to card, port fails")
        << "CopiarPICTarjeta1Click" << QByteArray() << false << QByteArray()
        << QStringList{error + "Fallo en Placa, no es posible realizar la copia"};
    QTest::newRow("copy to PIC, done")
        << "LeerTarjPIC1Click" << QByteArray("\x06") << true << QByteArray("M")
        << QStringList{message + "Lectura correcta"};
    QTest::newRow("copy to PIC, board error")
        << "LeerTarjPIC1Click" << QByteArray(1, 0) << true << QByteArray("M")
        << QStringList{message +
                       "Error en la lectura o en la grabación del área flash(0X0004-0X0FFF)"};
    QTest::newRow("copy to PIC, port fails")
        << "LeerTarjPIC1Click" << QByteArray() << false << QByteArray()
        << QStringList{error + "Fallo en Placa, no es posible realizar la lectura"};
    QTest::newRow("run, sent") << "Ejecucin2Click" << QByteArray() << true << QByteArray("G")
                               << QStringList{};
    QTest::newRow("run, port fails")
        << "Ejecucin2Click" << QByteArray() << false << QByteArray()
        << QStringList{error + "Fallo en Placa, no es posible la ejecución"};
}

void TestCardRun::commandOutcome() {
    QFETCH(QString, handler);
    QFETCH(QByteArray, reply);
    QFETCH(bool, portWorks);
    QFETCH(QByteArray, written);
    QFETCH(QStringList, shown);
    FormFixture f;
    TForm1& form = f.form();
    blankAsAtStart(form);
    form.HabilitarPlaca(true);
    if (!portWorks) f.peer.writesBeforeFailure = 0;
    f.peer.onWrite = [reply](std::uint8_t, ScriptedPeer& p) { p.send(reply); };

    QVERIFY(QMetaObject::invokeMethod(form.Ordenes, handler.toLatin1().constData()));

    QCOMPARE(f.dialogos.shown, shown);
    QCOMPARE(f.peer.written, written);
    // No failure here takes the board commands away.
    QVERIFY(form.TestCARD1->isEnabled());
    QVERIFY(form.Ejecucin2->isEnabled());
    QVERIFY(form.isEnabled());
}

void TestCardRun::cardCopyAfterBoardRestart_data() {
    QTest::addColumn<QString>("handler");
    QTest::addColumn<char>("letter");
    QTest::addColumn<QString>("failure");
    QTest::newRow("copy to card") << "CopiarPICTarjeta1Click" << 'L'
                                  << "caja:ERROR:Fallo en Placa, no es posible realizar la copia";
    QTest::newRow("copy to PIC") << "LeerTarjPIC1Click" << 'M'
                                 << "caja:ERROR:Fallo en Placa, no es posible realizar la lectura";
}

void TestCardRun::cardCopyAfterBoardRestart() {
    QFETCH(QString, handler);
    QFETCH(char, letter);
    QFETCH(QString, failure);
    FormFixture f;
    TForm1& form = f.form();
    blankAsAtStart(form);
    BoardOnPeer board(f.peer);
    board.board.faults().restartInCopy = true;

    QVERIFY(QMetaObject::invokeMethod(form.Ordenes, handler.toLatin1().constData()));

    QCOMPARE(f.dialogos.shown,
             (QStringList{QStringLiteral("caja:PLACA ESTA ONLINE:La placa ha sido conectada :)"),
                          failure}));
    QCOMPARE(f.peer.written.front(), letter);
    QVERIFY(board.board.idle());
}

void TestCardRun::runFromOpensDialogOnly() {
    FormFixture f;
    TForm1& form = f.form();
    QVERIFY(showOnline(f));

    form.Ejecucindesde1->trigger();

    QVERIFY(form.Form2->isVisible());
    QVERIFY(!form.isEnabled());
    QVERIFY(f.peer.written.isEmpty());
    QVERIFY(f.dialogos.shown.isEmpty());
    form.Form2->Cancel1Click();
    QVERIFY(form.isEnabled());
}

void TestCardRun::pendingCellIsSentFirst() {
    FormFixture f;
    TForm1& form = f.form();
    QVERIFY(showOnline(f));
    BoardOnPeer board(f.peer);
    form.PageControl1->show();
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.TabSheet4->SGRam->setFocus();
    form.TabSheet4->SGRam->setCurrentCell(4, 2); // address 0x21
    QTest::keyClick(form.TabSheet4->SGRam, Qt::Key_5, Qt::NoModifier);
    QVERIFY(f.peer.written.isEmpty());

    QTest::keyClick(&form, Qt::Key_F9);

    QCOMPARE(f.peer.written, QByteArray("B\x00\x21\x05G", 5));
    QCOMPARE(board.board.registerByte(0x21), std::uint8_t(0x05));
    QVERIFY(board.board.running());
}

QTEST_MAIN(TestCardRun)
#include "tst_cardrun.moc"

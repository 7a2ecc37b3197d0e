// The run-from-address dialog: its key filter, the range check, what is sent, Enter and
// Escape, the main window disabled while it shows, and the field kept between openings.

#include "operations/TForm2.h"
#include "support/gui/FormFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vireo;
using namespace vireo::test;

namespace {

const QString kOutOfRange =
    QStringLiteral("mensaje:Dirección fuera de rango de usuario(0004-0FFF)");

// The dialog opened from the main window on screen, the field focused and empty.
struct OpenDialog {
    FormFixture f;
    TForm2& dialog;
    OpenDialog() : dialog(*f.form().Form2) {
        f.form().show();
        if (!QTest::qWaitForWindowExposed(&f.form())) qFatal("main window not shown");
        f.form().HabilitarPlaca(true);
        f.dialogos.shown.clear();
        f.peer.written.clear();
        f.form().Ordenes->Ejecucindesde1Click();
    }
    void type(const QString& keys) { QTest::keyClicks(dialog.MEditDireccion, keys); }
};

} // namespace

class TestForm2 : public QObject {
    Q_OBJECT
private slots:
    void dialogAsDesigned();
    void keyFilter_data();
    void keyFilter();
    void backspaceClearsPreviousPosition();
    void addressCheckAndSend_data();
    void addressCheckAndSend();
    void enterRunsLikeTheButton();
    void escapeClosesWithoutSending();
    void closeButtonsEnableMainWindow();
    void failedSendKeepsDialogOpen();
    void fieldKeepsItsTextBetweenOpenings();
};

void TestForm2::dialogAsDesigned() {
    OpenDialog d;
    TForm2& dialog = d.dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("Form2"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ejecución Desde"));
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
    QCOMPARE(dialog.Label1->text(), QStringLiteral("Dirección"));
    QCOMPARE(dialog.OK->objectName(), QStringLiteral("OK"));
    QCOMPARE(dialog.OK->text(), QStringLiteral("Ejecutar"));
    QCOMPARE(dialog.Cancel1->objectName(), QStringLiteral("Cancel1"));
    QCOMPARE(dialog.Cancel1->text(), QStringLiteral("Cancelar"));
    QCOMPARE(dialog.MEditDireccion->objectName(), QStringLiteral("MEditDireccion"));
    QVERIFY(dialog.width() >= 285 && dialog.height() >= 85);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.isModal());
    QVERIFY(!d.f.form().isEnabled());
    QCOMPARE(dialog.focusWidget(), dialog.MEditDireccion);
    QCOMPARE(dialog.MEditDireccion->displayText(), QStringLiteral("____"));
}

void TestForm2::keyFilter_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("digits") << "0123"
                            << "0123";
    QTest::newRow("lower case goes upper") << "ff"
                                           << "FF__";
    QTest::newRow("letter beyond F is a blank") << "1G2"
                                                << "1_2_";
    QTest::newRow("punctuation is a blank") << ".a-b"
                                            << "_A_B";
    QTest::newRow("blank typed") << " 7"
                                 << "_7__";
    QTest::newRow("no fifth position") << "12345"
                                       << "1234";
}

void TestForm2::keyFilter() {
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    OpenDialog d;
    d.type(keys);
    QCOMPARE(d.dialog.MEditDireccion->displayText(), shown);
    QVERIFY(d.f.peer.written.isEmpty());
}

void TestForm2::backspaceClearsPreviousPosition() {
    OpenDialog d;
    d.type(QStringLiteral("0AB"));
    QTest::keyClick(d.dialog.MEditDireccion, Qt::Key_Backspace);
    QCOMPARE(d.dialog.MEditDireccion->displayText(), QStringLiteral("0A__"));
    d.type(QStringLiteral("C"));
    QCOMPARE(d.dialog.MEditDireccion->displayText(), QStringLiteral("0AC_"));
}

void TestForm2::addressCheckAndSend_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("first user address") << "0004" << QByteArray("H\x00\x04", 3);
    QTest::newRow("last user address") << "0FFF" << QByteArray("H\x0F\xFF", 3);
    QTest::newRow("below the user area") << "0003" << QByteArray();
    QTest::newRow("above the user area") << "1000" << QByteArray();
    QTest::newRow("single 4 in first position") << "4" << QByteArray("H\x00\x04", 3);
    QTest::newRow("lower case ff") << "ff" << QByteArray("H\x00\xFF", 3);
    QTest::newRow("reading stops at a blank") << "1G2" << QByteArray();
    QTest::newRow("leading blanks skipped") << "+5A" << QByteArray("H\x00\x5A", 3);
    QTest::newRow("empty field") << "" << QByteArray();
    QTest::newRow("blanks only") << "xyzw" << QByteArray();
}

void TestForm2::addressCheckAndSend() {
    QFETCH(QString, keys);
    QFETCH(QByteArray, sent);
    OpenDialog d;
    d.type(keys);

    QTest::mouseClick(d.dialog.OK, Qt::LeftButton);

    QCOMPARE(d.f.peer.written, sent);
    if (sent.isEmpty()) {
        QCOMPARE(d.f.dialogos.shown, QStringList{kOutOfRange});
        QVERIFY(d.dialog.isVisible());
        QVERIFY(!d.f.form().isEnabled());
    } else {
        QVERIFY(d.f.dialogos.shown.isEmpty());
        QVERIFY(!d.dialog.isVisible());
        QVERIFY(d.f.form().isEnabled());
    }
}

void TestForm2::enterRunsLikeTheButton() {
    OpenDialog d;
    d.type(QStringLiteral("0100"));
    QTest::keyClick(d.dialog.MEditDireccion, Qt::Key_Return);
    QCOMPARE(d.f.peer.written, QByteArray("H\x01\x00", 3));
    QVERIFY(!d.dialog.isVisible());
    // Enter runs the command without touching the field.
    QCOMPARE(d.dialog.MEditDireccion->displayText(), QStringLiteral("0100"));

    d.f.form().Ordenes->Ejecucindesde1Click();
    d.f.peer.written.clear();
    d.dialog.MEditDireccion->setCursorPosition(0);
    QTest::keyClick(d.dialog.MEditDireccion, Qt::Key_Enter);
    QCOMPARE(d.f.peer.written, QByteArray("H\x01\x00", 3));
    QCOMPARE(d.dialog.MEditDireccion->displayText(), QStringLiteral("0100"));
}

void TestForm2::escapeClosesWithoutSending() {
    OpenDialog d;
    d.type(QStringLiteral("0100"));
    QTest::keyClick(d.dialog.MEditDireccion, Qt::Key_Escape);
    QVERIFY(!d.dialog.isVisible());
    QVERIFY(d.f.form().isEnabled());
    QVERIFY(d.f.peer.written.isEmpty());

    // Escape reaches the form from any control.
    d.f.form().Ordenes->Ejecucindesde1Click();
    QTest::keyClick(d.dialog.Cancel1, Qt::Key_Escape);
    QVERIFY(!d.dialog.isVisible());
    QVERIFY(d.f.form().isEnabled());
    QVERIFY(d.f.peer.written.isEmpty());
    QVERIFY(d.f.dialogos.shown.isEmpty());
}

void TestForm2::closeButtonsEnableMainWindow() {
    OpenDialog d;
    d.dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d.dialog));
    QTest::mouseClick(d.dialog.Cancel1, Qt::LeftButton);
    QVERIFY(!d.dialog.isVisible());
    QVERIFY(d.f.form().isEnabled());
    // The keys (F9, the grids) go to the main window again.
    QVERIFY(QTest::qWaitForWindowActive(&d.f.form()));

    d.f.form().Ordenes->Ejecucindesde1Click();
    QVERIFY(!d.f.form().isEnabled());
    d.dialog.close(); // the title bar's close box
    QVERIFY(!d.dialog.isVisible());
    QVERIFY(d.f.form().isEnabled());
    QVERIFY(d.f.peer.written.isEmpty());
}

void TestForm2::failedSendKeepsDialogOpen() {
    OpenDialog d;
    d.f.peer.writesBeforeFailure = 1; // 'H' goes out, the address does not
    d.type(QStringLiteral("0800"));
    QTest::mouseClick(d.dialog.OK, Qt::LeftButton);
    QCOMPARE(d.f.dialogos.shown,
             QStringList{QStringLiteral("error:Comunicación con placa fallida")});
    QVERIFY(d.dialog.isVisible());
    QVERIFY(!d.f.form().isEnabled());
}

void TestForm2::fieldKeepsItsTextBetweenOpenings() {
    OpenDialog d;
    d.type(QStringLiteral("0A1"));
    QTest::mouseClick(d.dialog.Cancel1, Qt::LeftButton);
    d.f.form().Ordenes->Ejecucindesde1Click();
    QCOMPARE(d.dialog.MEditDireccion->displayText(), QStringLiteral("0A1_"));
    // Reopened, the whole field is selected: typing starts over.
    d.type(QStringLiteral("0200"));
    QTest::keyClick(d.dialog.MEditDireccion, Qt::Key_Return);
    QCOMPARE(d.f.peer.written, QByteArray("H\x02\x00", 3));
}

QTEST_MAIN(TestForm2)
#include "tst_form2.moc"

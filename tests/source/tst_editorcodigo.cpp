// The code editor: its gutter of line numbers, the highlighted caret line, the caret's line
// and column, going to a line, and the behaviour the editor page relies on from its edit
// control (formats of a selection, Tab, plain-text paste, undo), kept across the change of base.
#include "source/EditorCodigo.h"
#include "source/ResaltadorAsm.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

using namespace vireo;

namespace {

QString Lineas(int n) {
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("\tmovlw %1").arg(i);
    return l.join(QLatin1Char('\n'));
}

} // namespace

class TstEditorCodigo : public QObject {
    Q_OBJECT

private slots:
    void margenCreceConLasCifras() {
        EditorCodigo e;
        e.resize(400, 300);
        e.setPlainText(Lineas(9));
        const int tres = e.anchoMargen();
        QCOMPARE(e.viewport()->x() - e.contentsRect().x(), tres);
        e.setPlainText(Lineas(100));
        QCOMPARE(e.anchoMargen(), tres); // three digits are always room
        e.setPlainText(Lineas(10000));
        QVERIFY(e.anchoMargen() > tres);
        QCOMPARE(e.viewport()->x() - e.contentsRect().x(), e.anchoMargen());
        QCOMPARE(e.margen()->width(), e.anchoMargen());
    }

    // The gutter numbers the lines on screen, from the first one shown, also after a scroll.
    void numerosVisibles() {
        EditorCodigo e;
        e.resize(400, 300);
        e.setPlainText(Lineas(2000));
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        auto numeros = e.numerosVisibles();
        QVERIFY(numeros.size() > 5);
        QCOMPARE(numeros.first().first, 1);
        for (int i = 1; i < numeros.size(); ++i) {
            QCOMPARE(numeros[i].first, numeros[i - 1].first + 1);
            QVERIFY(numeros[i].second > numeros[i - 1].second);
        }
        e.verticalScrollBar()->setValue(1500);
        numeros = e.numerosVisibles();
        QCOMPARE(numeros.first().first, 1501);
        QVERIFY(numeros.last().second <= e.viewport()->height());
    }

    void lineaActualResaltada() {
        EditorCodigo e;
        e.setPlainText(Lineas(5));
        QTextCursor c(e.document()->findBlockByNumber(3));
        e.setTextCursor(c);
        const auto seleccion = e.extraSelections();
        QCOMPARE(seleccion.size(), 1);
        QVERIFY(seleccion[0].format.boolProperty(QTextFormat::FullWidthSelection));
        QCOMPARE(seleccion[0].cursor.blockNumber(), 3);
        QVERIFY(!seleccion[0].cursor.hasSelection());
        QVERIFY(seleccion[0].format.background().color() != e.palette().color(QPalette::Base));
    }

    // Line and column from 1, told once for each place the caret reaches, typing included.
    void posicion() {
        EditorCodigo e;
        e.setPlainText(QStringLiteral("uno\n\tdos\ntres"));
        QSignalSpy spy(&e, &EditorCodigo::posicionCambiada);
        QTextCursor c(e.document()->findBlockByNumber(1));
        c.movePosition(QTextCursor::EndOfBlock);
        e.setTextCursor(c);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.last(), (QList<QVariant>{2, 5}));
        QCOMPARE(e.lineaActual(), 2);
        QCOMPARE(e.columnaActual(), 5);
        e.setFocus();
        QTest::keyClicks(&e, QStringLiteral("x"));
        QCOMPARE(spy.last(), (QList<QVariant>{2, 6}));
        QTest::keyClick(&e, Qt::Key_Return);
        QCOMPARE(spy.last(), (QList<QVariant>{3, 1}));
        e.setTextCursor(e.textCursor()); // the same place: nothing new to tell
        QCOMPARE(spy.size(), 3);
    }

    void irALinea_data() {
        QTest::addColumn<int>("linea");
        QTest::addColumn<int>("bloque");
        QTest::addColumn<QString>("seleccion");
        QTest::newRow("en medio") << 500 << 499 << QStringLiteral("\tmovlw 500");
        QTest::newRow("primera") << 1 << 0 << QStringLiteral("\tmovlw 1");
        QTest::newRow("más allá del final") << 5000 << 999 << QStringLiteral("\tmovlw 1000");
        QTest::newRow("cero") << 0 << 0 << QStringLiteral("\tmovlw 1");
    }
    void irALinea() {
        QFETCH(int, linea);
        EditorCodigo e;
        e.resize(400, 300);
        e.setPlainText(Lineas(1000));
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.IrALinea(linea);
        QTEST(e.textCursor().blockNumber(), "bloque");
        QTEST(e.textCursor().selectedText(), "seleccion");
        QFETCH(int, bloque);
        const auto numeros = e.numerosVisibles();
        QVERIFY(numeros.first().first <= bloque + 1 && bloque + 1 <= numeros.last().first);
    }

    void resaltado() {
        EditorCodigo e;
        e.setPlainText(QStringLiteral("\tmovlw 1"));
        QVERIFY(!e.resaltador());
        e.setResaltado(true);
        QVERIFY(e.resaltador());
        QTRY_VERIFY(!e.document()->firstBlock().layout()->formats().isEmpty());
        e.setResaltado(false);
        QVERIFY(!e.resaltador());
        QVERIFY(e.document()->firstBlock().layout()->formats().isEmpty());
    }

    // Only the lines shown are coloured: a long text loads at the cost of a screenful, and the
    // rest is coloured as it comes into view; the include far above still gives its names.
    void resaltadoDeLoQueSeVe() {
        EditorCodigo e;
        e.resize(400, 300);
        e.setResaltado(true);
        e.resaltador()->setDirectoriosCabeceras({});
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.setPlainText(QStringLiteral("\t#include <p16f877.inc>\n") +
                       QStringLiteral("\tmovwf PORTB\n").repeated(3000));
        const auto formatos = [&](int n) {
            return e.document()->findBlockByNumber(n).layout()->formats().size();
        };
        QTRY_COMPARE(formatos(1), 2);
        QVERIFY(e.resaltador()->pendiente(e.document()->findBlockByNumber(2500)));
        QCOMPARE(formatos(2500), 0);
        e.verticalScrollBar()->setValue(2490);
        QTRY_COMPARE(formatos(2500), 2);
        QVERIFY(!e.resaltador()->pendiente(e.document()->findBlockByNumber(2500)));
        // A key typed where the caret is, on a line shown, colours that line at once.
        e.IrALinea(2501);
        e.moveCursor(QTextCursor::EndOfBlock);
        e.setFocus();
        QTest::keyClicks(&e, QStringLiteral(" ;c"));
        QCOMPARE(formatos(2500), 3);
        // Its formats stay when the highlighting is taken off and put back.
        e.setResaltado(false);
        QCOMPARE(formatos(2500), 0);
        e.setResaltado(true);
        e.resaltador()->setDirectoriosCabeceras({});
        QTRY_COMPARE(formatos(2500), 3);
        QVERIFY(e.resaltador()->registros().contains(QStringLiteral("PORTB")));
    }

    // What the editor page's handlers take from their edit control.
    void comoElEditorDeLaPagina() {
        EditorCodigo e;
        e.setTabChangesFocus(false);
        e.setPlainText(QStringLiteral("uno dos tres"));
        // A size given to a selection stays on it alone, and is not text.
        QTextCursor c = e.textCursor();
        c.setPosition(4);
        c.setPosition(7, QTextCursor::KeepAnchor);
        e.setTextCursor(c);
        QTextCharFormat grande;
        grande.setFontPointSize(12);
        e.mergeCurrentCharFormat(grande);
        QCOMPARE(QTextCursor(e.document()->findBlock(5)).charFormat().fontPointSize(), 0.0);
        QTextCursor dentro(e.document());
        dentro.setPosition(6);
        QCOMPARE(dentro.charFormat().fontPointSize(), 12.0);
        dentro.setPosition(2);
        QVERIFY(dentro.charFormat().fontPointSize() != 12.0);
        QCOMPARE(e.toPlainText(), QStringLiteral("uno dos tres"));

        // Tab types a tab; a paste brings the clipboard's text, never its formatting.
        e.moveCursor(QTextCursor::End);
        e.setFocus();
        QTest::keyClick(&e, Qt::Key_Tab);
        auto* datos = new QMimeData;
        datos->setHtml(QStringLiteral("<b>negrita</b>"));
        datos->setText(QStringLiteral("negrita"));
        QApplication::clipboard()->setMimeData(datos);
        e.paste();
        QCOMPARE(e.toPlainText(), QStringLiteral("uno dos tres\tnegrita"));
        QVERIFY(!e.textCursor().charFormat().font().bold());
        e.undo();
        QCOMPARE(e.toPlainText(), QStringLiteral("uno dos tres\t"));
    }
};

QTEST_MAIN(TstEditorCodigo)
#include "tst_editorcodigo.moc"

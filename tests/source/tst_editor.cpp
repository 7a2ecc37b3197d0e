// The editor: find, replace and replace-all with their counters and messages, the dialogs, fonts.
#include "FuenteUtil.h"
#include "source/BuscarReemplazar.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace vireo;
using namespace vireo::test;

namespace {

struct Editor {
    FormFixture fx;
    TForm1& f = fx.form();
    DialogoBusqueda& buscar = *f.TabSheet1->Buscador->DialogBuscar1;
    DialogoBusqueda& reemplazar = *f.TabSheet1->Buscador->DialogReemplazar1;

    explicit Editor(const QString& texto) {
        f.Nuevo1Click();
        f.TabSheet1->Texto->setPlainText(texto);
    }
    QString seleccion() const { return f.TabSheet1->Texto->textCursor().selectedText(); }
    int inicioSeleccion() const { return f.TabSheet1->Texto->textCursor().selectionStart(); }
    void caretEn(int posicion) {
        QTextCursor c = f.TabSheet1->Texto->textCursor();
        c.setPosition(posicion);
        f.TabSheet1->Texto->setTextCursor(c);
    }
    void buscarSiguiente(const QString& buscado) {
        buscar.Buscado->setText(buscado);
        buscar.BotonBuscar->click();
    }
    void prepararReemplazo(const QString& buscado, const QString& reemplazo) {
        f.TabSheet1->Reemplazar1Click();
        reemplazar.Buscado->setText(buscado);
        reemplazar.Reemplazo->setText(reemplazo);
    }
    QStringList mensajes() const { return fx.dialogos.shown; }
};

const QString kFuente =
    QStringLiteral("\tmovlw 0x01\n\tMOVWF 0x20\n\tmovlw 0x02\nbucle\n\tmovlw 0x03");

} // namespace

class TstEditor : public QObject {
    Q_OBJECT

private slots:
    void buscarEmpiezaArribaSinSeleccion() {
        Editor e(kFuente);
        e.caretEn(30);
        e.f.TabSheet1->Buscar1Click();
        e.buscarSiguiente(QStringLiteral("movlw"));
        QCOMPARE(e.inicioSeleccion(), 1);
        QCOMPARE(e.seleccion(), QStringLiteral("movlw"));
    }

    void buscarSigueHastaElFinalSinDarLaVuelta() {
        Editor e(kFuente);
        e.f.TabSheet1->Buscar1Click();
        QList<int> posiciones;
        for (int i = 0; i < 3; ++i) {
            e.buscarSiguiente(QStringLiteral("movlw"));
            posiciones << e.inicioSeleccion();
        }
        QCOMPARE(posiciones, (QList<int>{1, 25, 43}));
        QVERIFY(e.mensajes().isEmpty());
        e.buscarSiguiente(QStringLiteral("movlw"));
        QCOMPARE(e.mensajes(),
                 QStringList{QStringLiteral("mensaje:No se han encontrado más string")});
        QCOMPARE(e.inicioSeleccion(), 43); // the last match stays selected
        QCOMPARE(e.seleccion(), QStringLiteral("movlw"));
        e.caretEn(50); // a click in the text drops the selection: the next find starts at the top
        e.buscarSiguiente(QStringLiteral("movlw"));
        QCOMPARE(e.inicioSeleccion(), 1);
    }

    void buscarDistingueMayusculasYEncuentraDentroDePalabras_data() {
        QTest::addColumn<QString>("buscado");
        QTest::addColumn<int>("posicion");
        QTest::newRow("minusculas no hallan MOVLW") << QStringLiteral("movwf") << -1;
        QTest::newRow("W dentro de MOVWF") << QStringLiteral("W") << 16;
        QTest::newRow("dentro de una palabra") << QStringLiteral("ucl") << 37;
        QTest::newRow("texto vacio") << QString() << -1;
    }

    void buscarDistingueMayusculasYEncuentraDentroDePalabras() {
        Editor e(kFuente);
        QFETCH(QString, buscado);
        QTEST(e.f.TabSheet1->BuscarSiguiente(buscado), "posicion");
    }

    void noEncontradoPrimeraYSegundaVez() {
        Editor e(kFuente);
        e.f.TabSheet1->Buscar1Click();
        e.buscarSiguiente(QStringLiteral("xorlw"));
        e.buscarSiguiente(QStringLiteral("xorlw"));
        QCOMPARE(e.mensajes(),
                 (QStringList{QStringLiteral("mensaje:No se ha encontrado ningún string"),
                              QStringLiteral("mensaje:No se han encontrado más string")}));
        // Opening the dialog again starts the count again; the dialog keeps its text.
        e.f.TabSheet1->Buscar1Click();
        QCOMPARE(e.f.TabSheet1->ContadorBusqueda, 0);
        QCOMPARE(e.buscar.Buscado->text(), QStringLiteral("xorlw"));
        e.buscar.BotonBuscar->click();
        QCOMPARE(e.mensajes().last(), QStringLiteral("mensaje:No se ha encontrado ningún string"));
    }

    void dialogosSinModoYPersistentes() {
        Editor e(kFuente);
        e.f.TabSheet1->Buscar1Click();
        QVERIFY(e.buscar.isVisible());
        QVERIFY(!e.buscar.isModal());
        e.f.TabSheet1->Reemplazar1Click();
        QVERIFY(e.reemplazar.isVisible());
        QVERIFY(!e.reemplazar.isModal());
        e.reemplazar.Buscado->setText(QStringLiteral("a"));
        e.reemplazar.Reemplazo->setText(QStringLiteral("b"));
        e.reemplazar.BotonCancelar->click();
        QVERIFY(!e.reemplazar.isVisible());
        e.f.TabSheet1->Reemplazar1Click();
        QCOMPARE(e.reemplazar.Buscado->text(), QStringLiteral("a"));
        QCOMPARE(e.reemplazar.Reemplazo->text(), QStringLiteral("b"));
        // The replace dialog's find-next uses its own text and messages of the find wording.
        e.reemplazar.Buscado->setText(QStringLiteral("MOVWF"));
        e.reemplazar.BotonBuscar->click();
        QCOMPARE(e.seleccion(), QStringLiteral("MOVWF"));
        e.reemplazar.BotonBuscar->click();
        QCOMPARE(e.mensajes().last(), QStringLiteral("mensaje:No se han encontrado más string"));
    }

    // A match found from either dialog is typed over at once: the main window is active again
    // and the editor has the keyboard, with the match selected.
    void coincidenciaConElTecladoEnElEditor_data() {
        QTest::addColumn<bool>("desdeReemplazar");
        QTest::newRow("Buscar siguiente") << false;
        QTest::newRow("Reemplazar") << true;
    }

    void coincidenciaConElTecladoEnElEditor() {
        QFETCH(bool, desdeReemplazar);
        Editor e(kFuente);
        e.f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e.f));
        DialogoBusqueda& dialogo = desdeReemplazar ? e.reemplazar : e.buscar;
        if (desdeReemplazar)
            e.prepararReemplazo(QStringLiteral("MOVWF"), QStringLiteral("movwf"));
        else
            e.f.TabSheet1->Buscar1Click();
        // The user has been typing in the dialog.
        QApplication::setActiveWindow(&dialogo);
        QTRY_COMPARE(QApplication::activeWindow(), &dialogo);
        dialogo.Buscado->setText(QStringLiteral("MOVWF"));
        (desdeReemplazar ? e.reemplazar.BotonReemplazar : e.buscar.BotonBuscar)->click();
        QTRY_COMPARE(QApplication::activeWindow(), &e.f);
        QCOMPARE(QApplication::focusWidget(), e.f.TabSheet1->Texto);
        QVERIFY(dialogo.isVisible()); // still there for the next one
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xorwf"));
        QCOMPARE(e.f.TabSheet1->Texto->toPlainText(),
                 QString(kFuente).replace(QStringLiteral("MOVWF"), QStringLiteral("xorwf")));
    }

    void reemplazarPrimeroSoloSelecciona() {
        Editor e(kFuente);
        e.prepararReemplazo(QStringLiteral("movlw"), QStringLiteral("addlw"));
        e.reemplazar.BotonReemplazar->click();
        QCOMPARE(e.f.TabSheet1->Texto->toPlainText(), kFuente);
        QCOMPARE(e.inicioSeleccion(), 1);
        e.reemplazar.BotonReemplazar->click();
        QVERIFY(e.f.TabSheet1->Texto->toPlainText().startsWith(QStringLiteral("\taddlw 0x01\n")));
        QCOMPARE(e.inicioSeleccion(), 25);
        e.reemplazar.BotonReemplazar->click();
        e.reemplazar.BotonReemplazar->click();
        QCOMPARE(e.f.TabSheet1->Texto->toPlainText().count(QStringLiteral("addlw")), 3);
        QCOMPARE(e.mensajes(),
                 QStringList{QStringLiteral("mensaje:R: No se han encontrado más string")});
    }

    void reemplazarSinNadaQueHallar() {
        Editor e(kFuente);
        e.prepararReemplazo(QStringLiteral("xorlw"), QStringLiteral("addlw"));
        e.reemplazar.BotonReemplazar->click();
        QCOMPARE(e.mensajes(),
                 QStringList{QStringLiteral("mensaje:R: No se ha encontrado ningún string")});
        QCOMPARE(e.f.TabSheet1->Texto->toPlainText(), kFuente);
    }

    void reemplazarTodo_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("buscado");
        QTest::addColumn<QString>("reemplazo");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<QString>("mensaje");
        const QString mas = QStringLiteral("mensaje:RA: No se han encontrado más string");
        QTest::newRow("tres coincidencias")
            << kFuente << QStringLiteral("movlw") << QStringLiteral("addlw")
            << QString(kFuente).replace(QStringLiteral("movlw"), QStringLiteral("addlw")) << mas;
        QTest::newRow("ninguna") << kFuente << QStringLiteral("xorlw") << QStringLiteral("addlw")
                                 << kFuente
                                 << QStringLiteral("mensaje:RA: No se ha encontrado ningún string");
        QTest::newRow("el reemplazo contiene lo buscado")
            << QStringLiteral("a a\na") << QStringLiteral("a") << QStringLiteral("aa")
            << QStringLiteral("aa aa\naa") << mas;
        QTest::newRow("reemplazo vacio") << QStringLiteral("xaxbxx") << QStringLiteral("x")
                                         << QString() << QStringLiteral("ab") << mas;
        QTest::newRow("coincidencias seguidas")
            << QStringLiteral("aaaa") << QStringLiteral("aa") << QStringLiteral("b")
            << QStringLiteral("bb") << mas;
        QTest::newRow("acentos") << QStringLiteral("; año y año") << QStringLiteral("año")
                                 << QStringLiteral("curso") << QStringLiteral("; curso y curso")
                                 << mas;
    }

    void reemplazarTodo() {
        QFETCH(QString, texto);
        QFETCH(QString, buscado);
        QFETCH(QString, reemplazo);
        Editor e(texto);
        e.prepararReemplazo(buscado, reemplazo);
        e.reemplazar.BotonReemplazarTodo->click();
        QTEST(e.f.TabSheet1->Texto->toPlainText(), "resultado");
        QFETCH(QString, mensaje);
        QCOMPARE(e.mensajes(), QStringList{mensaje});
    }

    void reemplazarTodoTrasBuscarEmpiezaPorLaSeleccion() {
        Editor e(QStringLiteral("r1 x\nr2 x\nr3 x"));
        e.prepararReemplazo(QStringLiteral("x"), QStringLiteral("[x]"));
        e.reemplazar.BotonBuscar->click();
        e.reemplazar.BotonBuscar->click(); // the second match is selected
        QCOMPARE(e.inicioSeleccion(), 8);
        e.reemplazar.BotonReemplazarTodo->click();
        // All three are replaced once, the selected one first, the one before it at the end.
        QCOMPARE(e.f.TabSheet1->Texto->toPlainText(), QStringLiteral("r1 [x]\nr2 [x]\nr3 [x]"));
        QCOMPARE(e.mensajes(),
                 QStringList{QStringLiteral("mensaje:RA: No se han encontrado más string")});
        QCOMPARE(e.f.TabSheet1->ContadorBusqueda, 5);
    }

    // Where replace-all leaves the caret and the count, whatever the state it starts from.
    void reemplazarTodoDejaCaretYContador_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("buscado");
        QTest::addColumn<QString>("reemplazo");
        QTest::addColumn<int>("contador"); // ContadorBusqueda before the action
        QTest::addColumn<int>("ancla");    // the selection before the action
        QTest::addColumn<int>("posicion");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<int>("anclaFinal"); // the selection afterwards
        QTest::addColumn<int>("posicionFinal");
        QTest::addColumn<int>("contadorFinal");
        QTest::newRow("dialogo recien abierto")
            << QStringLiteral("a x\nb x\nc x") << QStringLiteral("x") << QStringLiteral("yy") << 0
            << 0 << 0 << QStringLiteral("a yy\nb yy\nc yy") << 14 << 14 << 4;
        QTest::newRow("desde una seleccion sin contar")
            << QStringLiteral("x1 x2 x3") << QStringLiteral("x") << QStringLiteral("zz") << 0 << 3
            << 5 << QStringLiteral("zz1 zz2 zz3") << 6 << 6 << 4;
        QTest::newRow("tras buscar, la seleccion primero")
            << QStringLiteral("x1 x2 x3") << QStringLiteral("x") << QStringLiteral("[x]") << 2 << 3
            << 4 << QStringLiteral("[x]1 [x]2 [x]3") << 3 << 3 << 5;
        QTest::newRow("tras buscar, sin seleccion: se escribe en el caret")
            << QStringLiteral("ab x") << QStringLiteral("x") << QStringLiteral("y") << 1 << 1 << 1
            << QStringLiteral("ayb y") << 5 << 5 << 3;
        QTest::newRow("nada que hallar: la seleccion queda")
            << QStringLiteral("ab cd") << QStringLiteral("x") << QStringLiteral("y") << 0 << 1 << 4
            << QStringLiteral("ab cd") << 1 << 4 << 1;
        QTest::newRow("una sola, al final")
            << QStringLiteral("abc\nxx") << QStringLiteral("xx") << QStringLiteral("y") << 0 << 0
            << 0 << QStringLiteral("abc\ny") << 5 << 5 << 2;
    }

    void reemplazarTodoDejaCaretYContador() {
        QFETCH(QString, texto);
        QFETCH(QString, buscado);
        QFETCH(QString, reemplazo);
        QFETCH(int, ancla);
        QFETCH(int, posicion);
        Editor e(texto);
        e.prepararReemplazo(buscado, reemplazo);
        QFETCH(int, contador);
        e.f.TabSheet1->ContadorBusqueda = contador;
        QTextCursor c = e.f.TabSheet1->Texto->textCursor();
        c.setPosition(ancla);
        c.setPosition(posicion, QTextCursor::KeepAnchor);
        e.f.TabSheet1->Texto->setTextCursor(c);
        e.reemplazar.BotonReemplazarTodo->click();
        QTEST(e.f.TabSheet1->Texto->toPlainText(), "resultado");
        QTEST(e.f.TabSheet1->Texto->textCursor().anchor(), "anclaFinal");
        QTEST(e.f.TabSheet1->Texto->textCursor().position(), "posicionFinal");
        QTEST(e.f.TabSheet1->ContadorBusqueda, "contadorFinal");
    }

    // Fonts given to parts of the text stay where they were.
    void reemplazarTodoConservaElFormato() {
        Editor e(QStringLiteral("uno dos x\ntres x"));
        QTextCursor c = e.f.TabSheet1->Texto->textCursor();
        c.setPosition(4);
        c.setPosition(7, QTextCursor::KeepAnchor);
        e.f.TabSheet1->Texto->setTextCursor(c);
        e.f.TabSheet1->ComboBox2->setCurrentIndex(11);
        e.f.TabSheet1->ComboBox2Click();
        e.f.TabSheet1->Texto->setTextCursor(QTextCursor(e.f.TabSheet1->Texto->document()));
        e.prepararReemplazo(QStringLiteral("x"), QStringLiteral("yz"));
        e.reemplazar.BotonReemplazarTodo->click();
        QCOMPARE(e.f.TabSheet1->Texto->toPlainText(), QStringLiteral("uno dos yz\ntres yz"));
        const auto tamanoEn = [&](int posicion) {
            QTextCursor k(e.f.TabSheet1->Texto->document());
            k.setPosition(posicion);
            return k.charFormat().fontPointSize();
        };
        QCOMPARE(tamanoEn(6), 12.0);
        QVERIFY(tamanoEn(2) != 12.0);
        QVERIFY(tamanoEn(15) != 12.0);
    }

    // A large text with many matches: every one is replaced, in one undo step.
    void reemplazarTodoTextoGrande() {
        QString texto;
        for (int i = 0; i < 2000; ++i)
            texto += QStringLiteral("\tmovwf 0x%1\n").arg(i);
        Editor e(texto);
        e.prepararReemplazo(QStringLiteral("movwf"), QStringLiteral("movwf movwf"));
        e.reemplazar.BotonReemplazarTodo->click();
        QCOMPARE(e.f.TabSheet1->Texto->toPlainText(),
                 QString(texto).replace(QStringLiteral("movwf"), QStringLiteral("movwf movwf")));
        QCOMPARE(e.f.TabSheet1->ContadorBusqueda, 2001);
        QCOMPARE(e.f.TabSheet1->Texto->textCursor().position(), int(texto.size()) + 2000 * 6 - 8);
        e.f.TabSheet1->Texto->undo();
        QCOMPARE(e.f.TabSheet1->Texto->toPlainText(), texto);
    }

    void reemplazarTodoEsUnPasoDeDeshacer() {
        Editor e(kFuente);
        e.prepararReemplazo(QStringLiteral("movlw"), QStringLiteral("addlw"));
        e.reemplazar.BotonReemplazarTodo->click();
        e.f.TabSheet1->Texto->undo();
        QCOMPARE(e.f.TabSheet1->Texto->toPlainText(), kFuente);
    }

    void tamanoDeLetraSoloParaLaSeleccion() {
        Editor e(QStringLiteral("uno dos tres"));
        QCOMPARE(e.f.TabSheet1->ComboBox2->count(), 15);
        QCOMPARE(e.f.TabSheet1->ComboBox2->itemText(11), QStringLiteral("12"));
        QCOMPARE(e.f.TabSheet1->ComboBox2->currentText(), QStringLiteral("8"));
        QCOMPARE(e.f.TabSheet1->ComboBox1->currentText(), QStringLiteral("MS Sans Serif"));
        QTextCursor c = e.f.TabSheet1->Texto->textCursor();
        c.setPosition(4);
        c.setPosition(7, QTextCursor::KeepAnchor);
        e.f.TabSheet1->Texto->setTextCursor(c);
        e.f.TabSheet1->ComboBox2->setCurrentIndex(11);
        e.f.TabSheet1->ComboBox2Click();
        const auto tamanoEn = [&](int posicion) {
            QTextCursor k(e.f.TabSheet1->Texto->document());
            k.setPosition(posicion);
            return k.charFormat().fontPointSize();
        };
        QCOMPARE(tamanoEn(6), 12.0);
        QVERIFY(tamanoEn(2) != 12.0);
        QVERIFY(tamanoEn(10) != 12.0);

        // Formatting is for display only: the file holds the plain text.
        const QString ruta = e.fx.dir.filePath(QStringLiteral("f.asm"));
        e.fx.dialogos.archivos.enqueue(ruta);
        e.f.Guardar1Click();
        QCOMPARE(leerBytes(ruta), QByteArray("uno dos tres"));
        QVERIFY(abrirFuente(e.fx, ruta));
        QVERIFY(tamanoEn(6) != 12.0);
    }

    void tabuladorEscribeUnTab() {
        Editor e{QString()};
        e.f.TabSheet1->Texto->setFocus();
        QTest::keyClick(e.f.TabSheet1->Texto, Qt::Key_Tab);
        QCOMPARE(e.f.TabSheet1->Texto->toPlainText(), QStringLiteral("\t"));
    }
};

QTEST_MAIN(TstEditor)
#include "tst_editor.moc"

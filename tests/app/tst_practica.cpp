// "Comprobar práctica..." in the real window: the program in the editor graded against a
// scenario on a board of its own, the report's rows with their marks, points, expected and
// got, the unsaved text graded as the student sees it, a bad scenario told with its line, and
// the scenario remembered per source.

#include "grading/ComprobarPractica.h"
#include "grading/VentanaInformePractica.h"
#include "source/EditorCodigo.h"
#include "support/gui/FormFixture.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QtTest>

using namespace vireo;
using namespace vireo::test;

namespace {

// Prints "Hola" and CR LF, sets contador to 0x2A, then serves the serial line.
const QString kPractica = QStringLiteral(VIREO_TEST_DATA "/practicals/practica.asm");

const QByteArray kCabecera = "name: Saludo\nboard:\n  clock: 20MHz\nsteps:\n";

struct Banco : FormFixture {
    QString fuente;
    ComprobarPractica* orden = nullptr;

    bool Preparar() {
        fuente = dir.filePath(QStringLiteral("alumno.asm"));
        if (!QFile::copy(kPractica, fuente)) return false;
        if (!form().AbrirFuente(fuente)) return false;
        orden = form().findChild<ComprobarPractica*>();
        return orden != nullptr;
    }
    QString Escenario(const QString& nombre, const QByteArray& pasos) {
        const QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(kCabecera + pasos);
        return ruta;
    }
    // Runs the command, the scenario chosen in its open dialog.
    void Comprobar(const QString& escenario) {
        dialogos.archivos.enqueue(escenario);
        orden->ComprobarPractica1->trigger();
    }
};

QString Accesible(const QTableWidget& t, int fila) {
    return t.item(fila, VentanaInformePractica::Marca)->data(Qt::AccessibleTextRole).toString();
}

} // namespace

class TestPractica : public QObject {
    Q_OBJECT
private slots:
    void orden();
    void informe_data();
    void informe();
    void textoSinGuardar();
    void escenarioErroneo();
    void escenarioRecordado();
};

// In the tools menu with its key; without a source on disk it asks for nothing.
void TestPractica::orden() {
    Banco b;
    auto* o = b.form().findChild<ComprobarPractica*>();
    QVERIFY(o);
    QCOMPARE(o->ComprobarPractica1->text(), QStringLiteral("Comprobar práctica..."));
    QCOMPARE(o->ComprobarPractica1->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    QVERIFY(b.form().Herramientas1->actions().contains(o->ComprobarPractica1));
    o->ComprobarPractica1->trigger();
    QCOMPARE(b.dialogos.shown.last(), QStringLiteral("mensaje:Guarde primero el programa fuente"));
    QVERIFY(b.dialogos.dialogosArchivo.isEmpty());
    QVERIFY(!o->informe());
}

void TestPractica::informe_data() {
    QTest::addColumn<QByteArray>("pasos");
    QTest::addColumn<QStringList>("marcas");   // what each row's mark reads as
    QTest::addColumn<QStringList>("visibles"); // and shows
    QTest::addColumn<QStringList>("puntos");
    QTest::addColumn<QString>("total");

    QTest::newRow("pasa") << QByteArray("  - wait-serial: {text: \"Hola\\r\\n\", timeout: 100ms}\n"
                                        "  - expect-register: {name: contador, value: 0x2A, "
                                        "points: 2}\n")
                          << QStringList{"correcto", "correcto"} << QStringList{"✔", "✔"}
                          << QStringList{"1 de 1", "2 de 2"} << QStringLiteral("3 de 3 puntos");
    QTest::newRow("falla") << QByteArray("  - wait-serial: {text: 'Adios', timeout: 50ms}\n"
                                         "  - expect-register: {name: contador, value: 0x2A, "
                                         "points: 2}\n"
                                         "  - expect-register: {name: contador, value: 0x2B}\n")
                           << QStringList{"fallido", "correcto", "fallido"}
                           << QStringList{"✘", "✔", "✘"}
                           << QStringList{"0 de 1", "2 de 2", "0 de 1"}
                           << QStringLiteral("2 de 4 puntos");
}

void TestPractica::informe() {
    QFETCH(QByteArray, pasos);
    QFETCH(QStringList, marcas);
    QFETCH(QStringList, visibles);
    QFETCH(QStringList, puntos);
    QFETCH(QString, total);
    Banco b;
    QVERIFY(b.Preparar());
    b.Comprobar(b.Escenario(QStringLiteral("saludo.yaml"), pasos));

    VentanaInformePractica* v = b.orden->informe();
    QVERIFY(v);
    QVERIFY(v->isVisible());
    QVERIFY(b.dialogos.shown.contains(QStringLiteral("abrir:Escenario de la práctica")));
    QCOMPARE(v->Pasos->rowCount(), marcas.size());
    for (int fila = 0; fila < marcas.size(); ++fila) {
        QCOMPARE(Accesible(*v->Pasos, fila), marcas[fila]);
        QCOMPARE(v->Pasos->item(fila, VentanaInformePractica::Marca)->text(), visibles[fila]);
        QCOMPARE(v->Pasos->item(fila, VentanaInformePractica::Puntos)->text(), puntos[fila]);
        QVERIFY(v->Pasos->item(fila, VentanaInformePractica::Paso)
                    ->text()
                    .startsWith(QStringLiteral("paso %1 ").arg(fila + 1)));
        QVERIFY(!v->Pasos->item(fila, VentanaInformePractica::Esperado)->text().isEmpty());
        QVERIFY(v->Pasos->item(fila, VentanaInformePractica::Tiempo)->text().endsWith(" ms"));
    }
    QCOMPARE(v->Total->text(), total);
    QVERIFY(v->Error->isHidden());
    QVERIFY(v->Escenario->text().startsWith(QStringLiteral("Saludo — alumno.asm")));
    QVERIFY(
        v->Texto->toPlainText().contains(QStringLiteral("Puntos: ") + total.section(' ', 0, 0)));
}

// What is graded is the text in the editor, saved and assembled first.
void TestPractica::textoSinGuardar() {
    Banco b;
    QVERIFY(b.Preparar());
    EditorCodigo* editor = b.form().TabSheet1->Texto;
    QString texto = editor->toPlainText();
    QVERIFY(texto.contains(QStringLiteral("movlw   'H'")));
    texto.replace(QStringLiteral("movlw   'H'"), QStringLiteral("movlw   'J'"));
    editor->selectAll();
    editor->insertPlainText(texto);
    QVERIFY(b.form().TabSheet1->TextoModificado());
    b.Comprobar(b.Escenario(QStringLiteral("saludo.yaml"),
                            "  - wait-serial: {text: 'Jola', timeout: 100ms}\n"));
    QVERIFY(b.orden->informe());
    QCOMPARE(Accesible(*b.orden->informe()->Pasos, 0), QStringLiteral("correcto"));
    QVERIFY(!b.form().TabSheet1->TextoModificado());

    // A source that does not assemble: no row passes, and why is told.
    texto.replace(QStringLiteral("movlw   'J'"), QStringLiteral("movlw   'J',,"));
    editor->selectAll();
    editor->insertPlainText(texto);
    b.Comprobar(b.Escenario(QStringLiteral("saludo.yaml"),
                            "  - wait-serial: {text: 'Jola', timeout: 100ms}\n"));
    QVERIFY(b.orden->informe()->Error->isVisibleTo(b.orden->informe()));
    QVERIFY(b.orden->informe()->Error->text().contains(QStringLiteral("línea")));
    QCOMPARE(b.orden->informe()->Total->text(), QStringLiteral("0 de 1 puntos"));
}

// A scenario with a mistake is told with its line, and nothing runs.
void TestPractica::escenarioErroneo() {
    Banco b;
    QVERIFY(b.Preparar());
    b.Comprobar(b.Escenario(QStringLiteral("mal.yaml"), "  - wait-seria: 'Hola'\n"));
    QVERIFY(!b.orden->informe());
    QVERIFY(b.dialogos.shown.last().startsWith(QStringLiteral("caja:Comprobar práctica:")));
    QVERIFY2(b.dialogos.shown.last().contains(QStringLiteral("mal.yaml:5:")),
             qPrintable(b.dialogos.shown.last()));
}

// The scenario last used for a source is offered again, for that source alone, and kept in a
// file beside the port choices so that the next session has it too.
void TestPractica::escenarioRecordado() {
    Banco b;
    QVERIFY(b.Preparar());
    const QByteArray paso = "  - wait-serial: {text: 'Hola', timeout: 100ms}\n";
    const QString primero = b.Escenario(QStringLiteral("uno.yaml"), paso);
    const QString segundo = b.Escenario(QStringLiteral("dos.yaml"), paso);
    QCOMPARE(b.orden->escenarioRecordado(b.fuente), QString());

    b.Comprobar(primero);
    QCOMPARE(b.dialogos.dialogosArchivo.last().nombre, QString());
    b.Comprobar(segundo);
    QCOMPARE(b.dialogos.dialogosArchivo.last().nombre, primero);
    b.dialogos.archivos.enqueue(std::nullopt);
    b.orden->ComprobarPractica1->trigger();
    QCOMPARE(b.dialogos.dialogosArchivo.last().nombre, segundo);
    QVERIFY(QFile::exists(b.dir.filePath(QStringLiteral("practicas.conf"))));

    // Another source has its own.
    const QString otra = b.dir.filePath(QStringLiteral("otra.asm"));
    QVERIFY(QFile::copy(kPractica, otra));
    QVERIFY(b.form().AbrirFuente(otra));
    QCOMPARE(b.orden->escenarioRecordado(otra), QString());
    b.Comprobar(primero);
    QCOMPARE(b.orden->escenarioRecordado(otra), primero);
    QCOMPARE(b.orden->escenarioRecordado(b.fuente), segundo);
}

QTEST_MAIN(TestPractica)
#include "tst_practica.moc"

// "Archivo > Ejemplos" in the real window: an example opens as a copy in the user's folder with
// its scenario, the original untouched; opened again, the student chooses the copy or a fresh
// one; the virtual board's start-up bar leads to the first example.

#include "boardwindow/OrdenesPlacaVirtual.h"
#include "portchooser/OrdenElegirPuerto.h"
#include "source/CatalogoEjemplos.h"
#include "source/EditorCodigo.h"
#include "source/OrdenesEjemplos.h"
#include "support/gui/FormFixture.h"

#include <QAction>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace vireo;
using namespace vireo::test;

namespace {

// Gives the SHA-256 of the file's contents, or an empty array if the file cannot be opened.
QByteArray Huella(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

// Reads the whole file as UTF-8, or gives an empty string if it cannot be opened.
QString Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Looks the item up by object name anywhere under the Ejemplos submenu and gives null if there is
// none.
QAction* Item(TForm1& f, const char* nombre) {
    return f.Ejemplos->Ejemplos1->findChild<QAction*>(QLatin1String(nombre));
}

} // namespace

class TestEjemplos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void menuPorTemas();
    void abreUnaCopia();
    void otraVez_data();
    void otraVez();
    void conTextoSinGuardar_data();
    void conTextoSinGuardar();
    void desdeElAvisoDeLaPlacaVirtual();

private:
    QTemporaryDir casa_; // the student's home: Documentos lives here
    QString carpeta_;    // where the copies go
};

// HOME and XDG_CONFIG_HOME point into the temporary directory before CarpetaUsuario is read, so
// every copy lands there and the real user folders are never touched.
void TestEjemplos::initTestCase() {
    QVERIFY(casa_.isValid());
    qputenv("HOME", casa_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", casa_.filePath(QStringLiteral("config")).toUtf8());
    carpeta_ = CatalogoEjemplos::CarpetaUsuario();
    QVERIFY2(carpeta_.startsWith(casa_.path()), qPrintable(carpeta_));
    // A program run from its build folder finds the examples of the source tree.
    QCOMPARE(CatalogoEjemplos::CarpetaPredeterminada(), QStringLiteral(VIREO_EXAMPLES));
}

// Clears the copies before each test, so every test starts with no earlier copy and opening an
// example asks nothing unless the test made a copy itself.
void TestEjemplos::init() {
    QDir(carpeta_).removeRecursively();
}

void TestEjemplos::menuPorTemas() {
    FormFixture p;
    TForm1& f = p.form();
    QCOMPARE(f.Ejemplos->Ejemplos1->menuAction()->text(), QStringLiteral("&Ejemplos"));
    QVERIFY(f.Archivo1->actions().contains(f.Ejemplos->Ejemplos1->menuAction()));
    QStringList temas;
    // The topics are the submenu's direct actions, checked in menu order.
    for (QAction* a : f.Ejemplos->Ejemplos1->actions())
        temas << a->text();
    QCOMPARE(temas, (QStringList{"Puertos", "Pantallas", "Teclado", "PWM", "Línea serie",
                                 "Memorias", "Tiempo"}));
    // Each item is named by its program's first comment line.
    QAction* lcd = Item(f, "Ejemplo_pantallas_lcd_hola");
    QVERIFY(lcd);
    QCOMPARE(lcd->text(), QStringLiteral("LCD \"Hola\""));
    QCOMPARE(Item(f, "Ejemplo_puertos_parpadeo")->text(), QStringLiteral("Parpadeo"));
}

void TestEjemplos::abreUnaCopia() {
    FormFixture p;
    TForm1& f = p.form();
    const QString original = QStringLiteral(VIREO_EXAMPLES "/puertos/parpadeo.asm");
    // Hashed before opening, so the last check can show the example itself was never written.
    const QByteArray antes = Huella(original);

    Item(f, "Ejemplo_puertos_parpadeo")->trigger();

    QCOMPARE(p.dialogos.shown, QStringList()); // nothing asked the first time
    const QString copia = carpeta_ + QStringLiteral("/puertos/parpadeo.asm");
    QVERIFY(QFileInfo::exists(copia));
    // The scenario file is copied next to the program under the same base name and with identical
    // text.
    QCOMPARE(Leer(carpeta_ + QStringLiteral("/puertos/parpadeo.yaml")),
             Leer(QStringLiteral(VIREO_EXAMPLES "/puertos/parpadeo.yaml")));
    QCOMPARE(f.RutaFuente(), copia);
    QCOMPARE(f.TabSheet1->Texto->toPlainText(), Leer(original));
    // The copy can be written, so saving goes to the student's folder and not to the examples.
    QVERIFY(QFileInfo(copia).isWritable());
    // The student edits and saves the copy; the original stays as it was.
    f.TabSheet1->Texto->appendPlainText(QStringLiteral("; mío"));
    p.dialogos.archivos.enqueue(copia); // "Guardar" asks where, the copy is the answer
    f.Guardar1->trigger();
    QVERIFY(Leer(copia).contains(QStringLiteral("; mío")));
    QCOMPARE(Huella(original), antes);
}

// Respuesta is stored as int to fit the column; "abierta" is the path the editor should show,
// relative to the user's folder.
void TestEjemplos::otraVez_data() {
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QString>("abierta"); // under the user's folder; "" for none
    QTest::newRow("su copia") << int(Respuesta::Si) << "puertos/parpadeo.asm";
    // "No" makes a fresh copy beside the old one with "-2" added to the base name.
    QTest::newRow("una nueva") << int(Respuesta::No) << "puertos/parpadeo-2.asm";
    QTest::newRow("ninguna") << int(Respuesta::Cancelar) << QString();
}

void TestEjemplos::otraVez() {
    QFETCH(int, respuesta);
    QFETCH(QString, abierta);
    FormFixture p;
    TForm1& f = p.form();
    const QString copia = carpeta_ + QStringLiteral("/puertos/parpadeo.asm");
    QVERIFY(QDir().mkpath(QFileInfo(copia).path()));
    {
        QFile mia(copia);
        QVERIFY(mia.open(QIODevice::WriteOnly));
        mia.write("; la versión del alumno\n");
    }

    // The single answer for the "you already have a copy" question.
    p.dialogos.respuestas.enqueue(Respuesta(respuesta));
    // AbrirEjemplo returns true only when something was opened, which here is every answer except
    // Cancelar.
    QCOMPARE(f.Ejemplos->AbrirEjemplo(QStringLiteral("puertos/parpadeo")), !abierta.isEmpty());

    QCOMPARE(p.dialogos.shown.size(), 1);
    QVERIFY(p.dialogos.shown.first().startsWith(QStringLiteral("pregunta:Ya tiene una copia")));
    // The question names the existing copy in the platform's own path separators.
    QVERIFY(p.dialogos.shown.first().contains(QDir::toNativeSeparators(copia)));
    // The student's copy is never overwritten.
    QCOMPARE(Leer(copia), QStringLiteral("; la versión del alumno\n"));
    if (abierta.isEmpty()) {
        QVERIFY(!f.ProyectoAbierto());
        return;
    }
    QCOMPARE(f.RutaFuente(), carpeta_ + QLatin1Char('/') + abierta);
    // Only a fresh copy holds the original program and gets its own "-2" scenario file; "Si"
    // reopens the student's text.
    if (respuesta == int(Respuesta::No)) {
        QCOMPARE(f.TabSheet1->Texto->toPlainText(),
                 Leer(QStringLiteral(VIREO_EXAMPLES "/puertos/parpadeo.asm")));
        QVERIFY(QFileInfo::exists(carpeta_ + QStringLiteral("/puertos/parpadeo-2.yaml")));
    }
}

// The answer is to "save the changes?": "No" drops the edits and goes on, Cancelar keeps the open
// text.
void TestEjemplos::conTextoSinGuardar_data() {
    QTest::addColumn<int>("respuesta"); // to "save the changes?"
    QTest::addColumn<bool>("abierto");
    QTest::newRow("sin guardar") << int(Respuesta::No) << true;
    QTest::newRow("cancelar") << int(Respuesta::Cancelar) << false;
}

void TestEjemplos::conTextoSinGuardar() {
    QFETCH(int, respuesta);
    QFETCH(bool, abierto);
    FormFixture p;
    TForm1& f = p.form();
    // Nothing is asked here, because init left no copy behind.
    QVERIFY(f.Ejemplos->AbrirEjemplo(QStringLiteral("puertos/parpadeo")));
    const QString primera = f.RutaFuente();
    f.TabSheet1->Texto->appendPlainText(QStringLiteral("; sin guardar"));

    p.dialogos.respuestas.enqueue(Respuesta(respuesta));
    // Unsaved edits bring up one question before the second example is opened.
    QCOMPARE(f.Ejemplos->AbrirEjemplo(QStringLiteral("pantallas/lcd_hola")), abierto);

    // The question about the open text comes before anything is copied.
    QCOMPARE(p.dialogos.shown.size(), 1);
    const QString copia = carpeta_ + QStringLiteral("/pantallas/lcd_hola.asm");
    // After Cancelar no copy of the second example exists, so cancelling leaves nothing behind in
    // the folder.
    QCOMPARE(QFileInfo::exists(copia), abierto);
    QCOMPARE(f.RutaFuente(), abierto ? copia : primera);
    // The edit that was not saved is still in the editor.
    if (!abierto)
        QVERIFY(f.TabSheet1->Texto->toPlainText().contains(QStringLiteral("; sin guardar")));
}

// The example bar is hidden at start. Choosing the virtual board from its notice ticks that board
// and shows the bar, whose label names the user's copies folder.
void TestEjemplos::desdeElAvisoDeLaPlacaVirtual() {
    FormFixture p;
    TForm1& f = p.form();
    QVERIFY(!f.Ejemplos->AvisoEjemplo->isVisibleTo(&f));
    f.Puertos->AvisoPlacaVirtual->click();
    QVERIFY(f.Placa->PlacaVirtual2->isChecked());
    QVERIFY(f.Ejemplos->AvisoEjemplo->isVisibleTo(&f));
    QVERIFY(f.Ejemplos->AvisoEjemplo->findChild<QLabel*>()->text().contains(
        QDir::toNativeSeparators(carpeta_)));
    // Both bar buttons need accessible names for screen readers.
    for (QPushButton* b : {f.Ejemplos->AvisoAbrirEjemplo, f.Ejemplos->AvisoCerrarEjemplo})
        QVERIFY(!b->accessibleName().isEmpty());

    // Opening from the bar hides it and opens a copy of the LCD example in the user's folder.
    f.Ejemplos->AvisoAbrirEjemplo->click();

    QVERIFY(!f.Ejemplos->AvisoEjemplo->isVisibleTo(&f));
    QCOMPARE(f.RutaFuente(), carpeta_ + QStringLiteral("/pantallas/lcd_hola.asm"));
}

QTEST_MAIN(TestEjemplos)
#include "tst_ejemplos.moc"

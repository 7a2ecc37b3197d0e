// The file on vireo's command line: opened by the menu's own handlers with their dialog answered,
// after the main window's first show; and the reading of the command line itself.

#include "app/DialogosArranque.h"
#include "app/LineaOrdenes.h"
#include "app/TSplashScreen1.h"
#include "source/PaginaEditor.h"
#include "support/gui/FormFixture.h"

#include "source/EditorCodigo.h"
#include <QProcess>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace vireo;
using namespace vireo::test;

namespace {

// The paths sit under the build's test data directory. kAsm is a source; kHex is a HEX image, and
// the tests below check the bytes of its first word.
const QString kAsm = QStringLiteral(VIREO_TEST_DATA "/source/led.asm");
const QString kHex = QStringLiteral(VIREO_TEST_DATA "/tools/programa.hex");

// The whole program as vireo's main builds it: the start-up dialogs in front of the scripted ones.
struct Arranque {
    // The members are built in the order they are declared, so each is made only from the ones
    // above it. dir comes first so that actual can take its path, and relative file names then
    // resolve inside it.
    QTemporaryDir dir;
    DirectorioActual actual{dir.path()};
    ScriptedPeer peer;
    Memoria memoria;
    Canal canal{peer.factory()};
    ScriptedDialogos guion;
    // Every dialog the program raises passes through dialogos before it reaches guion, so
    // guion.shown records what a user would have seen.
    DialogosArranque dialogos{guion};
    Protocolo protocolo{canal, memoria, dialogos};
    Configuracion config;
    // This is the wait hook, and here it does nothing, so start-up never pauses in these tests.
    Contexto ctx{memoria, canal, protocolo, config, dialogos, [](int) {}};
    Aplicacion app{ctx};

    TForm1& form() { return app.form1(); }
};

} // namespace

class TestArchivoInicial : public QObject {
    Q_OBJECT

private slots:
    void sourceOpensInTheEditor();
    void hexLoadsAsTheProgram();
    void missingFile_data();
    void missingFile();
    void laterOpensAskAgain();
    void openWaitsForTheFirstShow();
    void commandLine_data();
    void commandLine();
    void programAnswersWithoutAWindow_data();
    void programAnswersWithoutAWindow();
};

void TestArchivoInicial::sourceOpensInTheEditor() {
    Arranque a;
    // abrir opens the file straight away, without showing the window and with no open dialog.
    a.dialogos.abrir(a.form(), kAsm);

    QCOMPARE(a.guion.shown, QStringList()); // no dialog on screen
    QVERIFY(a.form().TabSheet1->Texto->toPlainText().startsWith(
        QStringLiteral("; Parpadeo de un LED en el puerto B\n\tlist p=16f877\n")));
    // The title is the prefix followed by the full path, and the path is kept in the settings as
    // the last source.
    QCOMPARE(a.form().windowTitle(), TForm1::kPrefijoTitulo + kAsm);
    QCOMPARE(a.config.RutaAsm, kAsm);
    // A source makes the page control visible, with the editor tab in front.
    QVERIFY(!a.form().PageControl1->isHidden());
    QCOMPARE(a.form().PageControl1->currentWidget(), a.form().TabSheet1);
}

void TestArchivoInicial::hexLoadsAsTheProgram() {
    Arranque a;
    // A relative path is the file in the current directory, and is shown in full.
    QVERIFY(QFile::copy(kHex, a.dir.filePath(QStringLiteral("p.HEX"))));
    // The upper-case extension is still read as a HEX file: the program page, not the editor,
    // comes to the front.
    a.dialogos.abrir(a.form(), QStringLiteral("p.HEX"));

    const QString ruta = QDir(a.dir.path()).absoluteFilePath(QStringLiteral("p.HEX"));
    QCOMPARE(a.guion.shown, QStringList());
    QCOMPARE(a.form().windowTitle(), TForm1::kPrefijoTitulo + ruta);
    QCOMPARE(a.config.RutaHex, ruta);
    QCOMPARE(a.form().PageControl1->currentWidget(), a.form().TabSheet2);
    // Word 0004 is the first of the file: 3006 (MOVLW 0x6).
    QCOMPARE(a.memoria.ImagenPrograma[0], std::uint8_t(0x30));
    QCOMPARE(a.memoria.ImagenPrograma[1], std::uint8_t(0x06));
}

void TestArchivoInicial::missingFile_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QStringList>("shown");
    // Each missing file gives exactly one message, and which message depends on the extension.
    QTest::newRow(".asm") << "no.asm"
                          << QStringList{"mensaje:No es posible cargar el archivo indicado"};
    QTest::newRow(".hex") << "no.hex" << QStringList{"mensaje:Error en la carga del fichero .hex"};
}

void TestArchivoInicial::missingFile() {
    QFETCH(QString, nombre);
    QFETCH(QStringList, shown);
    Arranque a;
    a.dialogos.abrir(a.form(), nombre);
    QCOMPARE(a.guion.shown, shown);
}

void TestArchivoInicial::laterOpensAskAgain() {
    Arranque a;
    a.dialogos.abrir(a.form(), kHex);
    a.form().Abrir1Click(); // the script has no file: the dialog is cancelled
    // Only the dialog that Abrir1Click raised was shown, so opening a file from the command line
    // does not stop later opens from asking.
    QCOMPARE(a.guion.shown.size(), 1);
    QVERIFY(a.guion.shown.first().startsWith(QStringLiteral("abrir:")));
    // The cancelled dialog leaves the file already open and its title in place.
    QCOMPARE(a.form().windowTitle(), TForm1::kPrefijoTitulo + kHex);
}

void TestArchivoInicial::openWaitsForTheFirstShow() {
    Arranque a;
    // The open is held back until the splash timer fires. The window is not shown yet.
    a.dialogos.abrirTrasArranque(a.app.splash(), a.form(), kHex);
    QCOMPARE(a.form().windowTitle(), TForm1::kPrefijoTitulo); // nothing before the timer
    QVERIFY(!a.guion.shown.contains(QStringLiteral("abrir:Cargar")));

    // The first show erases the program image; the file is loaded after it.
    a.app.splash().Timer1->setInterval(0);
    a.app.splash().Timer1->start();
    QTRY_COMPARE(a.form().windowTitle(), TForm1::kPrefijoTitulo + kHex);
    QVERIFY(a.form().isVisible());
    // The file's first word survives, so it was loaded after the first show's erase; loaded before
    // it, the word would have been wiped.
    QCOMPARE(a.memoria.ImagenPrograma[0], std::uint8_t(0x30));
    QCOMPARE(a.memoria.ImagenPrograma[1], std::uint8_t(0x06));
}

void TestArchivoInicial::commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("accion");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QString>("error");

    // accion is stored as an int to match its column. An empty archivo or error means none is
    // expected.
    const auto fila = [](const char* nombre, const QStringList& args, LineaOrdenes::Accion accion,
                         const QString& archivo = {}, const QString& error = {}) {
        QTest::newRow(nombre) << args << int(accion) << archivo << error;
    };
    fila("nothing", {}, LineaOrdenes::Arrancar);
    fila("a source", {"p.asm"}, LineaOrdenes::Arrancar, "p.asm");
    // "--" ends the options, so "-p.hex" is taken as a file even though it starts with a dash.
    fila("a file after --", {"--", "-p.hex"}, LineaOrdenes::Arrancar, "-p.hex");
    fila("--version", {"--version"}, LineaOrdenes::Version);
    // A version request wins over a file given with it.
    fila("-v with a file", {"p.asm", "-v"}, LineaOrdenes::Version);
    fila("-h", {"-h"}, LineaOrdenes::Ayuda);
    fila("--help", {"--help"}, LineaOrdenes::Ayuda);
    // The error names the unknown option but not the value after it.
    fila("unknown option", {"--puerto", "2"}, LineaOrdenes::Incorrecta, {},
         "opción desconocida: --puerto");
    fila("two files", {"a.asm", "b.hex"}, LineaOrdenes::Incorrecta, {}, "se abre un solo fichero");
}

void TestArchivoInicial::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, accion);
    QFETCH(QString, archivo);
    QFETCH(QString, error);
    // The list is given as argv is, so its first entry is the program's name and not an argument.
    const LineaOrdenes linea = LeerLineaOrdenes(QStringList{QStringLiteral("vireo")} + args);
    QCOMPARE(int(linea.accion), accion);
    QCOMPARE(linea.archivo, archivo);
    QCOMPARE(linea.error, error);
}

void TestArchivoInicial::programAnswersWithoutAWindow_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // VIREO_VERSION is a string literal from the build, joined to the text around it at compile
    // time.
    const QString version = QStringLiteral("vireo " VIREO_VERSION "\n");
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Uso: vireo " << QString();
    // With "--puerto=2" the error still names only "--puerto". The exit code is 2, and the usage
    // text follows the error.
    QTest::newRow("unknown option") << QStringList{"--puerto=2"} << 2 << QString()
                                    << "vireo: opción desconocida: --puerto\nUso: vireo ";
    // Qt's own options are Qt's, not mistakes.
    QTest::newRow("Qt option, then a wrong one")
        << QStringList{"-style", "fusion", "a.asm", "b.asm"} << 2 << QString()
        << "vireo: se abre un solo fichero\nUso: vireo ";
}

void TestArchivoInicial::programAnswersWithoutAWindow() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start without a display.
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(VIREO_PATH), args);
    // The program must finish within 60 s. A program that waits opened a window, which these
    // arguments must not do.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    // Qt may say something of its own on stderr (a missing runtime directory): only ours counts.
    const QString errores = QString::fromUtf8(p.readAllStandardError());
    // An empty expected output means nothing may be printed; otherwise only the start of what was
    // printed is compared.
    QVERIFY2(out.isEmpty() ? salida.isEmpty() : salida.startsWith(out), qPrintable(salida));
    // When no error is expected, only lines carrying the program's own "vireo:" prefix count
    // against it.
    QVERIFY2(err.isEmpty() ? !errores.contains(QStringLiteral("vireo:")) : errores.contains(err),
             qPrintable(errores));
}

QTEST_MAIN(TestArchivoInicial)
#include "tst_archivoinicial.moc"

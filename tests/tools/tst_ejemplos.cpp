// The example programs a student opens from the menu: each assembles as the editor assembles it,
// without a warning, keeps to the board's user area, runs on the simulator without falling into
// erased memory, and passes the scenario beside it.

#include "memory/ArchivoCod.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vireo;

namespace {

struct Salida {
    int codigo = -1;
    QString texto; // stdout and stderr together
};

Salida Ejecutar(const QString& programa, const QStringList& argumentos, const QString& carpeta) {
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    Salida s;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return s;
    s.codigo = p.exitCode();
    s.texto = QString::fromUtf8(p.readAll());
    return s;
}

// Every example, as "tema/nombre" without the extension.
QStringList Ejemplos() {
    QStringList nombres;
    QDirIterator it(QStringLiteral(VIREO_EXAMPLES), {QStringLiteral("*.asm")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        nombres << QDir(QStringLiteral(VIREO_EXAMPLES)).relativeFilePath(ruta).chopped(4);
    }
    nombres.sort();
    return nombres;
}

} // namespace

class TstEjemplos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void ejemplo_data();
    void ejemplo();

private:
    bool grade_ = false;
};

void TstEjemplos::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty())
        QSKIP("gputils no está instalado (scripts/setup.sh lo instala)");
    // Every topic of the menu has its examples.
    const QStringList ejemplos = Ejemplos();
    for (const char* tema :
         {"puertos", "pantallas", "teclado", "pwm", "serie", "memorias", "tiempo"})
        QVERIFY2(!ejemplos.filter(QRegularExpression(QStringLiteral("^%1/").arg(tema))).isEmpty(),
                 tema);
    // Without the command vireoctl calls it unknown; with it, it asks for its arguments.
    const Salida grade =
        Ejecutar(QStringLiteral(VIREOCTL_PATH), {QStringLiteral("grade")}, QDir::tempPath());
    grade_ = !grade.texto.contains(QStringLiteral("orden desconocida"));
}

void TstEjemplos::ejemplo_data() {
    QTest::addColumn<QString>("nombre");
    for (const QString& n : Ejemplos())
        QTest::newRow(qPrintable(n)) << n;
}

void TstEjemplos::ejemplo() {
    QFETCH(QString, nombre);
    const QString base = QFileInfo(nombre).fileName();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The student's copy: the program and its scenario, nothing else.
    for (const char* ext : {".asm", ".yaml"})
        QVERIFY2(QFile::copy(QStringLiteral(VIREO_EXAMPLES "/") + nombre + QLatin1String(ext),
                             dir.filePath(base + QLatin1String(ext))),
                 qPrintable(nombre + QLatin1String(ext)));

    // As the editor runs gpasm: not a message, warning or error.
    const Salida gpasm =
        Ejecutar(QStringLiteral("gpasm"), {base + QStringLiteral(".asm")}, dir.path());
    QVERIFY2(gpasm.codigo == 0 && gpasm.texto.trimmed().isEmpty(), qPrintable(gpasm.texto));

    // The board's user area: nothing in the monitor's words, the program from 0004.
    ArchivoCod cod;
    QCOMPARE(cod.Leer(dir.filePath(base + QStringLiteral(".cod"))), ArchivoCod::Lectura::Leido);
    for (int d = 0; d < 4; ++d)
        QVERIFY2(!cod.TieneCodigo(d), qPrintable(QStringLiteral("código en %1").arg(d)));
    QVERIFY(cod.TieneCodigo(4));

    // One second of the board with its parts: it must still be running its own code.
    const Salida sim =
        Ejecutar(QStringLiteral(VIREOCTL_PATH),
                 {QStringLiteral("simulate"), base + QStringLiteral(".hex"),
                  QStringLiteral("--cycles"), QStringLiteral("5000000"), QStringLiteral("--lcd"),
                  QStringLiteral("--uart"), QStringLiteral("--i2c-eeprom")},
                 dir.path());
    QVERIFY2(sim.codigo == 0, qPrintable(sim.texto));
    const QRegularExpressionMatch pc = QRegularExpression(QStringLiteral("^PC: ([0-9A-F]{4})$"),
                                                          QRegularExpression::MultilineOption)
                                           .match(sim.texto);
    QVERIFY2(pc.hasMatch(), qPrintable(sim.texto));
    const int direccion = pc.captured(1).toInt(nullptr, 16);
    QVERIFY2(cod.TieneCodigo(direccion),
             qPrintable(QStringLiteral("PC %1 fuera del programa").arg(pc.captured(1))));

    if (!grade_) QSKIP("vireoctl grade no está disponible: los escenarios no se comprueban");
    const Salida nota = Ejecutar(
        QStringLiteral(VIREOCTL_PATH),
        {QStringLiteral("grade"), base + QStringLiteral(".yaml"), base + QStringLiteral(".asm")},
        dir.path());
    QVERIFY2(nota.codigo == 0, qPrintable(nota.texto));
}

QTEST_GUILESS_MAIN(TstEjemplos)
#include "tst_ejemplos.moc"

// `vireoctl grade` as a teacher runs it: the reports, the class summary, the exit status, and
// the JUnit XML and CSV read back by their parsers.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Runs vireoctl grade as a child process and checks what a teacher would see: its exit status, its
// report on stdout, stderr, and the JUnit XML and CSV files it writes, which parseJunit and
// parseCsv read back. Each test writes its scenario into a fresh temporary directory with write()
// and takes the programs from the test data's practicals folder, so kData ends in a slash and a
// file name is appended directly. vireoctl() keeps stdout and stderr apart, so the tests can
// require that errors appear only on stderr.
const QString kData = QStringLiteral(VIREO_TEST_DATA "/practicals/");

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// If the process does not finish within two minutes or crashes, exitCode stays -1, so every later
// comparison against 0, 1 or 2 fails.
Result vireoctl(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VIREOCTL_PATH), args);
    Result r;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A failed open or a short write stops the whole test run through qFatal, not only the current
// test; the full path is returned so it can be passed straight to vireoctl.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) qFatal("cannot write");
    return path;
}

// RFC 4180: fields split by commas, quoted ones with "" for a quote, rows ended by CR LF.
QList<QStringList> parseCsv(const QString& text) {
    // A row is appended only when CR LF ends it, so anything after the last CR LF is dropped; the
    // check of four rows below therefore also requires the file to end with CR LF.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote gives one quote, e.g. "a""b" yields a"b; a single
            // quote only ends quoting, so any characters after it join the same field.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                   text[i + 1] == QLatin1Char('\n')) {
            // A lone CR or a bare LF is not a row end; it stays inside the field.
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

struct Suite {
    QString name;
    QStringList cases;
    QStringList failures; // the failed cases' names
};

// Nesting is not tracked: each testcase goes to the last testsuite opened, and each failure is
// credited to the last testcase name seen. Elements before the first testsuite are ignored. On a
// parse error the message goes to *error, and the suites read up to that point are still returned.
QList<Suite> parseJunit(const QByteArray& xml, QString* error) {
    QList<Suite> suites;
    QXmlStreamReader r(xml);
    QString testcase;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        if (r.name() == QLatin1String("testsuite")) {
            suites.append(Suite{r.attributes().value(QLatin1String("name")).toString(), {}, {}});
        } else if (r.name() == QLatin1String("testcase") && !suites.isEmpty()) {
            testcase = r.attributes().value(QLatin1String("name")).toString();
            suites.last().cases << testcase;
        } else if (r.name() == QLatin1String("failure") && !suites.isEmpty()) {
            suites.last().failures << testcase;
        }
    }
    if (r.hasError()) *error = r.errorString();
    return suites;
}

const QByteArray kScenario = R"(name: Hola y registro
steps:
  - wait-serial: {text: 'Hola\r\n', timeout: 10ms, points: 2, message: 'Envía Hola al empezar.'}
  - delay: 5ms
  - expect-register: {name: contador, value: 0x2A, points: 3}
  - expect-pin: {pin: RB1, value: 1}
)";

} // namespace

class TestGrade : public QObject {
    Q_OBJECT

private slots:
    void reportsJunitAndCsv();
    void allPassed();
    void misuse_data();
    void misuse();
    void unwritableJunit();
};

void TestGrade::reportsJunitAndCsv() {
    QTemporaryDir dir;
    const QString scenario = write(dir, QStringLiteral("p, 1.yaml"), kScenario);
    const QString junit = dir.filePath(QStringLiteral("r.xml"));
    const QString csvPath = dir.filePath(QStringLiteral("r.csv"));
    const Result r = vireoctl({"grade", scenario, kData + "practica.asm", kData + "nada.asm",
                               kData + "errores.asm", "--junit", junit, "--csv=" + csvPath});
    // The exit status is 1 when any program loses points; allPassed expects 0 and the usage errors
    // expect 2.
    QCOMPARE(r.exitCode, 1);
    // Each program's report, in the order given, then the class.
    const qsizetype practica = r.out.indexOf(QStringLiteral("practica.asm\n"));
    const qsizetype nada = r.out.indexOf(QStringLiteral("nada.asm\n"));
    const qsizetype summary = r.out.indexOf(QStringLiteral("Resumen de la clase: Hola y registro"));
    // Comparing the indexOf positions checks both that each part is present and that the reports
    // come in order: practica, then nada, then the class summary.
    QVERIFY2(practica >= 0 && practica < nada && nada < summary, qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("  [ok] paso 1 (línea 3): wait-serial, a los ")));
    QVERIFY(r.out.contains(QStringLiteral("  [FALLO] paso 1 (línea 3): wait-serial")));
    QVERIFY(r.out.contains(QStringLiteral("        Envía Hola al empezar.\n")));
    QVERIFY(
        r.out.contains(QStringLiteral("  No se puede ejecutar: línea 5: Missing argument(s).")));
    QVERIFY(r.out.contains(QStringLiteral("  practica.asm  6/6\n")));
    QVERIFY(r.out.contains(QStringLiteral("  errores.asm   0/6  (no se ejecuta)\n")));
    // Every check fails twice: a tie goes in the scenario's order.
    QVERIFY2(r.out.contains(QStringLiteral("Comprobaciones que más fallan:\n"
                                           "  paso 1 (línea 3): wait-serial: falla en 2 de 3\n")),
             qPrintable(r.out));

    QFile xmlFile(junit);
    QVERIFY(xmlFile.open(QIODevice::ReadOnly));
    QString error;
    const QList<Suite> suites = parseJunit(xmlFile.readAll(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // There is one suite per program, in the order given. A program that cannot run gets one case
    // with one failure, not one per check.
    QCOMPARE(suites.size(), 3);
    QCOMPARE(suites[0].name, QStringLiteral("practica.asm"));
    QCOMPARE(suites[0].cases,
             (QStringList{"paso 1 (línea 3): wait-serial", "paso 3 (línea 5): expect-register",
                          "paso 4 (línea 6): expect-pin"}));
    QVERIFY(suites[0].failures.isEmpty());
    QCOMPARE(suites[1].failures,
             (QStringList{"paso 1 (línea 3): wait-serial", "paso 3 (línea 5): expect-register",
                          "paso 4 (línea 6): expect-pin"}));
    QCOMPARE(suites[2].name, QStringLiteral("errores.asm"));
    QCOMPARE(suites[2].cases.size(), 1);
    QCOMPARE(suites[2].failures.size(), 1);

    QFile csvFile(csvPath);
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(csvFile.readAll()));
    // There is a header and one row per program. The header's column names drop the line numbers
    // that the JUnit case names carry.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0], (QStringList{"programa", "puntos", "total", "paso 1: wait-serial",
                                   "paso 3: expect-register", "paso 4: expect-pin"}));
    QCOMPARE(rows[1], (QStringList{"practica.asm", "6", "6", "ok", "ok", "ok"}));
    // A failing program and one that cannot run give identical CSV rows; only the text report adds
    // (no se ejecuta).
    QCOMPARE(rows[2], (QStringList{"nada.asm", "0", "6", "fallo", "fallo", "fallo"}));
    QCOMPARE(rows[3], (QStringList{"errores.asm", "0", "6", "fallo", "fallo", "fallo"}));
}

void TestGrade::allPassed() {
    QTemporaryDir dir;
    // The same program twice with --jobs 2 must still give exit 0, the all-pass line and an empty
    // stderr.
    const Result r = vireoctl({"grade", write(dir, QStringLiteral("p.yaml"), kScenario),
                               kData + "practica.asm", kData + "practica.asm", "--jobs", "2"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(
        r.out.contains(QStringLiteral("Todas las comprobaciones pasan en todos los programas.")));
    QVERIFY(r.err.isEmpty());
}

void TestGrade::misuse_data() {
    QTest::addColumn<QByteArray>("scenario"); // empty: none written
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("a bad scenario: nothing graded")
        << QByteArray("steps:\n  - expect-pin: {pin: RB9, value: 1}\n") << QStringList{}
        << "p.yaml:2:23: patilla desconocida";
    QTest::newRow("no program") << kScenario << QStringList{"--no-program"}
                                << "número de argumentos incorrecto para grade";
    QTest::newRow("an unknown option")
        << kScenario << QStringList{"--xml", "a"} << "opción desconocida: --xml";
    QTest::newRow("--junit without its file")
        << kScenario << QStringList{"--junit"} << "falta el valor de --junit";
}

void TestGrade::misuse() {
    QFETCH(QByteArray, scenario);
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QStringList all = {"grade", write(dir, QStringLiteral("p.yaml"), scenario)};
    // --no-program is read only by the test: that row runs grade with the scenario alone, while
    // every other row gets practica.asm followed by its extra arguments.
    if (args != QStringList{"--no-program"}) all << kData + "practica.asm" << args;
    const Result r = vireoctl(all);
    // A usage error gives exit 2, its message on stderr and nothing on stdout, so nothing is
    // graded.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(error), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

// The directory no does not exist inside the temporary directory, so the JUnit file cannot be
// created; this gives exit 1 even though the program itself passes every check.
void TestGrade::unwritableJunit() {
    QTemporaryDir dir;
    const Result r =
        vireoctl({"grade", write(dir, QStringLiteral("p.yaml"), kScenario), kData + "practica.asm",
                  "--junit", dir.filePath(QStringLiteral("no/existe.xml"))});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("no se puede escribir")), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestGrade)
#include "tst_grade.moc"

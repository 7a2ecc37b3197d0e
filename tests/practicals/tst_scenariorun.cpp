// Scenarios run on small programs, each kind of step passing on a program that does what it
// asks and failing on one that does not, with what the report says it got; then the programs
// as a practical takes them (.asm assembled, .hex with its .cod) and a class graded on any
// number of cores with the same results.

#include "practicals/GradeReport.h"
#include "practicals/Grading.h"
#include "practicals/ScenarioReader.h"
#include "practicals/ScenarioRun.h"
#include "practicals/StudentProgram.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vireo;
using namespace vireo::practicals;

namespace {

const QString kData = QStringLiteral(VIREO_TEST_DATA "/");

Scenario scenario(const QByteArray& steps) {
    QString error;
    const std::optional<Scenario> s =
        ScenarioReader::read("steps:\n" + steps, QStringLiteral("p.yaml"), &error);
    if (!s) qFatal("%s", qPrintable(error));
    return *s;
}

} // namespace

class TestScenarioRun : public QObject {
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void assemblerError();
    void hexWithItsCod();
    void classOnAnyCores();
};

void TestScenarioRun::steps_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("steps");
    QTest::addColumn<bool>("passed"); // the last check
    QTest::addColumn<QString>("got");

    // practica.asm does what the checks ask, nada.asm nothing at all; aula.asm has the LCD,
    // the keypad and the 24LC256, lectura.asm reads AN0.
    const QString p = QStringLiteral("practicals/practica.asm");
    const QString n = QStringLiteral("practicals/nada.asm");
    const QString aula = QStringLiteral("tools/aula.asm");
    const QString lectura = QStringLiteral("tools/lectura.asm");

    QTest::newRow("wait-serial") << p
                                 << QByteArray(
                                        "  - wait-serial: {text: 'Hola\\r\\n', timeout: 10ms}\n")
                                 << true << "\"Hola\\r\\n\"";
    QTest::newRow("wait-serial, nothing sent")
        << n << QByteArray("  - wait-serial: {text: 'Hola', timeout: 10ms}\n") << false
        << "nada en 10ms";
    QTest::newRow("wait-serial: text already sent counts")
        << p << QByteArray("  - delay: 20ms\n  - wait-serial: {text: 'Hola', timeout: 1us}\n")
        << true << "\"Hola\"";
    QTest::newRow("wait-serial: text matched once is not matched again")
        << p
        << QByteArray("  - wait-serial: 'Hola'\n  - wait-serial: {text: 'Hola', timeout: 5ms}\n")
        << false << "\"\\r\\n\"";
    QTest::newRow("write-serial, and the answer")
        << p
        << QByteArray("  - delay: 5ms\n  - write-serial: 'r'\n  - wait-serial: {text: 'ok\\r\\n', "
                      "timeout: 5ms}\n")
        << true << "\"ok\\r\\n\"";
    QTest::newRow("expect-serial, exact")
        << p << QByteArray("  - delay: 10ms\n  - expect-serial: {text: 'Hola\\r\\n'}\n") << true
        << "\"Hola\\r\\n\"";
    QTest::newRow("expect-serial, exact but more sent")
        << p << QByteArray("  - delay: 10ms\n  - expect-serial: {text: 'Hola'}\n") << false
        << "\"Hola\\r\\n\"";
    QTest::newRow("expect-serial, a regular expression")
        << p << QByteArray("  - delay: 10ms\n  - expect-serial: {regex: '^H.la\\r\\n$'}\n") << true
        << "\"Hola\\r\\n\"";
    QTest::newRow("expect-serial, contains, nothing sent")
        << n << QByteArray("  - delay: 10ms\n  - expect-serial: {contains: 'Hola'}\n") << false
        << "nada";
    QTest::newRow("set-pin and expect-pin")
        << p
        << QByteArray("  - set-pin: {pin: RB7, value: 1}\n  - delay: 10ms\n  - expect-pin: {pin: "
                      "RB1, value: 1}\n")
        << true << "RB1 = 1";
    QTest::newRow("expect-pin, another level")
        << p
        << QByteArray("  - set-pin: {pin: RB7, value: 0}\n  - delay: 10ms\n  - expect-pin: {pin: "
                      "RB1, value: 1}\n")
        << false << "RB1 = 0";
    QTest::newRow("expect-register by name")
        << p << QByteArray("  - delay: 10ms\n  - expect-register: {name: contador, value: 0x2A}\n")
        << true << "contador = 0x2A";
    QTest::newRow("expect-register, another value")
        << p << QByteArray("  - delay: 10ms\n  - expect-register: {name: contador, value: 0x2B}\n")
        << false << "contador = 0x2A";
    QTest::newRow("expect-register by address")
        << p << QByteArray("  - delay: 10ms\n  - expect-register: {address: 0x20, value: 42}\n")
        << true << "0x020 = 0x2A";
    QTest::newRow("expect-register, a name the program has not")
        << n << QByteArray("  - expect-register: {name: contador, value: 0x2A}\n") << false
        << "el programa no tiene contador";
    QTest::newRow("expect-eeprom")
        << p << QByteArray("  - delay: 20ms\n  - expect-eeprom: {address: 0x10, value: 0x55}\n")
        << true << "EEPROM[0x10] = 0x55";
    QTest::newRow("expect-eeprom, not written")
        << n << QByteArray("  - delay: 20ms\n  - expect-eeprom: {address: 0x10, value: 0x55}\n")
        << false << "EEPROM[0x10] = 0xFF";
    QTest::newRow("expect-waveform")
        << p
        << QByteArray("  - delay: 5ms\n  - expect-waveform: {pin: RC2, frequency: 20kHz, duty: 25, "
                      "period: 50us}\n")
        << true << "RC2: 20000 Hz, periodo 50 us, ciclo 25.2%";
    QTest::newRow("expect-waveform, another frequency")
        << p
        << QByteArray(
               "  - delay: 5ms\n  - expect-waveform: {pin: RC2, frequency: 19kHz, tolerance: 2%}\n")
        << false << "RC2: 20000 Hz";
    QTest::newRow("expect-waveform, no wave")
        << n << QByteArray("  - delay: 5ms\n  - expect-waveform: {pin: RC2, duty: 50}\n") << false
        << "RC2: sin onda";
    QTest::newRow("square-wave counted by Timer 0")
        << p
        << QByteArray("  - delay: 10ms\n  - square-wave: {pin: RA4, frequency: 10kHz, duty: 30}\n"
                      "  - delay: 5ms\n  - expect-register: {name: pulsos, value: 50}\n")
        << true << "pulsos = 0x32";
    QTest::newRow("square-wave followed on another pin: its frequency and duty")
        << p
        << QByteArray("  - delay: 10ms\n  - square-wave: {pin: RB7, frequency: 1kHz, duty: 30}\n"
                      "  - delay: 10ms\n"
                      "  - expect-waveform: {pin: RB1, frequency: 1kHz, duty: 30, tolerance: 1%}\n")
        << true << "RB1: ";
    QTest::newRow("square-wave stopped")
        << p
        << QByteArray("  - delay: 10ms\n  - square-wave: {pin: RA4, frequency: 10kHz}\n"
                      "  - delay: 1ms\n  - square-wave: {pin: RA4, frequency: 0}\n"
                      "  - delay: 5ms\n  - expect-register: {name: pulsos, value: 10}\n")
        << true << "pulsos = 0x0A";
    QTest::newRow("wait-label") << p
                                << QByteArray("  - wait-label: {label: bucle, timeout: 10ms}\n")
                                << true << "llegó a bucle";
    QTest::newRow("wait-label, never reached")
        << p << QByteArray("  - wait-label: {label: responde, timeout: 5ms}\n") << false
        << "no llegó en 5ms";
    QTest::newRow("wait-label, a label the program has not")
        << n << QByteArray("  - wait-label: {label: bucle}\n") << false
        << "el programa no tiene la etiqueta bucle";
    QTest::newRow("expect-cycles between two labels")
        << p
        << QByteArray("  - delay: 5ms\n  - write-serial: 'r'\n"
                      "  - expect-cycles: {from: responde, to: hecho, min: 1000, max: 5000}\n")
        << true << "ciclos";
    QTest::newRow("expect-cycles over budget")
        << p << QByteArray("  - expect-cycles: {to: bucle, max: 100}\n") << false << "ciclos";
    QTest::newRow("expect-cycles to a label never reached")
        << p << QByteArray("  - expect-cycles: {to: responde, max: 100, timeout: 2ms}\n") << false
        << "no llegó a responde en 2ms";
    QTest::newRow("reset: the program starts again")
        << p
        << QByteArray("  - wait-serial: 'Hola\\r\\n'\n  - reset: mclr\n  - wait-serial: {text: "
                      "'Hola', timeout: 10ms}\n")
        << true << "\"Hola\"";
    QTest::newRow("expect-lcd")
        << aula << QByteArray("  - delay: 100ms\n  - expect-lcd: {line: 1, text: 'Hola'}\n") << true
        << "\"Hola\"";
    QTest::newRow("expect-lcd, nothing shown")
        << n << QByteArray("  - delay: 100ms\n  - expect-lcd: {line: 1, text: 'Hola'}\n") << false
        << "\"\"";
    QTest::newRow("press-key, and the whole screen")
        << aula
        << QByteArray("  - delay: 100ms\n  - press-key: {key: '5'}\n  - delay: 20ms\n  - "
                      "expect-lcd-screen: ['Hola', '5']\n")
        << true << "\"Hola\" / \"5\"";
    QTest::newRow("expect-lcd-screen, a line missing")
        << aula << QByteArray("  - delay: 100ms\n  - expect-lcd-screen: ['Hola', '5']\n") << false
        << "\"Hola\" / \"\"";
    QTest::newRow("expect-i2c-eeprom")
        << aula
        << QByteArray(
               "  - delay: 100ms\n  - press-key: {key: '5'}\n  - press-key: {key: 'A'}\n"
               "  - delay: 20ms\n  - expect-i2c-eeprom: {address: 0, values: [0x35, 0x41]}\n")
        << true << "24LC256[0x0000] = 35 41";
    QTest::newRow("expect-i2c-eeprom, nothing logged")
        << aula
        << QByteArray("  - delay: 100ms\n  - expect-i2c-eeprom: {address: 0, value: 0x35}\n")
        << false << "24LC256[0x0000] = FF";
    QTest::newRow("set-analog") << lectura
                                << QByteArray(
                                       "  - set-analog: {pin: AN0, value: 5}\n  - wait-serial: "
                                       "{text: 'AN0:255\\r\\n', timeout: 300ms}\n")
                                << true << "\"AN0:255\\r\\n\"";
}

void TestScenarioRun::steps() {
    QFETCH(QString, program);
    QFETCH(QByteArray, steps);
    QFETCH(bool, passed);
    QFETCH(QString, got);
    const Scenario s = scenario(steps);
    const StudentProgram p = StudentProgram::load(kData + program);
    QVERIFY2(p.program, qPrintable(p.error));
    ScenarioRun run(s, *p.program, p.cod);
    const std::vector<CheckResult> results = run.run();
    QVERIFY(!results.empty());
    const CheckResult& last = results.back();
    QVERIFY2(last.passed == passed, qPrintable(last.expected + " / " + last.got));
    QVERIFY2(last.got.contains(got), qPrintable(last.got));
    QCOMPARE(last.step, int(s.steps.size()));
    QCOMPARE(last.line, int(s.steps.size()) + 1);
}

void TestScenarioRun::assemblerError() {
    const StudentProgram p = StudentProgram::load(kData + QStringLiteral("practicals/errores.asm"));
    QVERIFY(!p.program);
    QCOMPARE(p.error, QStringLiteral("línea 5: Missing argument(s)."));
    const ProgramGrade g = gradeProgram(
        scenario("  - wait-serial: 'x'\n  - expect-pin: {pin: RB0, value: 0, points: 3}\n"),
        kData + QStringLiteral("practicals/errores.asm"));
    QCOMPARE(g.points, 0);
    QCOMPARE(g.total, 4);
    QVERIFY(!g.passed());
}

// A HEX with the .cod gpasm wrote beside it has the program's names; without it, none.
void TestScenarioRun::hexWithItsCod() {
    QTemporaryDir dir;
    const QString hex = dir.filePath(QStringLiteral("practica.hex"));
    QCOMPARE(QProcess::execute(
                 StudentProgram::assembler(),
                 {QStringLiteral("-o"), hex, kData + QStringLiteral("practicals/practica.asm")}),
             0);
    const Scenario s =
        scenario("  - delay: 10ms\n  - expect-register: {name: contador, value: 0x2A}\n");
    QVERIFY(gradeProgram(s, hex).passed());
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("practica.cod"))));
    const ProgramGrade without = gradeProgram(s, hex);
    QVERIFY(!without.passed());
    QVERIFY(without.error.isEmpty());
}

void TestScenarioRun::classOnAnyCores() {
    const Scenario s = scenario("  - wait-serial: {text: 'Hola', timeout: 10ms}\n"
                                "  - expect-register: {name: contador, value: 0x2A, points: 2}\n"
                                "  - expect-waveform: {pin: RC2, frequency: 20kHz}\n");
    const QStringList programs = {kData + QStringLiteral("practicals/practica.asm"),
                                  kData + QStringLiteral("practicals/nada.asm"),
                                  kData + QStringLiteral("practicals/errores.asm"),
                                  kData + QStringLiteral("practicals/practica.asm")};
    const std::vector<ProgramGrade> one = gradePrograms(s, programs, 1);
    const std::vector<ProgramGrade> four = gradePrograms(s, programs, 4);
    QCOMPARE(one.size(), std::size_t(4));
    QCOMPARE(csv(s, one), csv(s, four));
    for (std::size_t i = 0; i < one.size(); ++i)
        QCOMPARE(programReport(s, four[i]), programReport(s, one[i]));
    QCOMPARE(one[0].points, 4);
    QCOMPARE(one[1].points, 0);
    QVERIFY(!one[2].error.isEmpty());
    QCOMPARE(programReport(s, one[3]), programReport(s, one[0]));
}

QTEST_GUILESS_MAIN(TestScenarioRun)
#include "tst_scenariorun.moc"

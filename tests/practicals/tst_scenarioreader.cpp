// The scenario file as a teacher writes it: every step form read into what the engine runs,
// and every mistake refused at load with its line, column and a Spanish message.

#include "practicals/ScenarioReader.h"

#include "device/AdConverter.h"

#include <QtTest>

using namespace vireo;
using namespace vireo::practicals;

namespace {

// Paths under the test data folder are built by appending a file name to this; VIREO_TEST_DATA has
// to expand to a string literal so that it joins "/practicals/" inside QStringLiteral.
const QString kData = QStringLiteral(VIREO_TEST_DATA "/practicals/");

// Reads a scenario that is meant to load. On failure it prints the reader's message and returns an
// empty Scenario, so the caller's comparisons fail instead of value() throwing on an empty
// optional.
Scenario readOk(const QByteArray& text) {
    QString error;
    // "p.yaml" is the name that starts every error message, as in "p.yaml:2:5: …", which the
    // refusals below expect.
    const std::optional<Scenario> s = ScenarioReader::read(text, QStringLiteral("p.yaml"), &error);
    if (!s) qWarning("%s", qPrintable(error));
    return s.value_or(Scenario{});
}

} // namespace

class TestScenarioReader : public QObject {
    Q_OBJECT

private slots:
    void theTeachersExample();
    void everyStepForm();
    // QtTest runs durations once for each row that durations_data adds, pairing them by the _data
    // suffix; refusals_data and refusals pair the same way.
    void durations_data();
    void durations();
    void refusals_data();
    void refusals();
    void unreadableFile();
};

// The README's complete example, as the examples' scenarios are written from it.
void TestScenarioReader::theTeachersExample() {
    QString error;
    const std::optional<Scenario> s =
        ScenarioReader::readFile(kData + QStringLiteral("voltimetro.yaml"), &error);
    // On failure the reader's own message is printed, so a broken example file shows its line and
    // column.
    QVERIFY2(s, qPrintable(error));
    QCOMPARE(s->name, QStringLiteral("Práctica 5 - Voltímetro"));
    QCOMPARE(s->author, QStringLiteral("Departamento de Electrónica"));
    QCOMPARE(s->board.clockHz, 20'000'000u);
    QVERIFY(s->steps.size() > 10);
    // The example starts with a set-analog and ends with an expect-cycles, so both the first and
    // the last step forms are checked against a real file.
    QCOMPARE(s->steps.front().kind, StepKind::SetAnalog);
    QCOMPARE(s->steps.back().kind, StepKind::ExpectCycles);
    QVERIFY(s->totalPoints() > 0);
}

void TestScenarioReader::everyStepForm() {
    const Scenario s = readOk(R"(name: Todo
version: 2
author: Yo
description: cada paso
board:
  pic: 16f876a
  clock: 4MHz
  config: 0x3F72
  wiring: {lcd: true, lcd-size: 20x4, keypad: true, i2c-eeprom: true, displays: false}
steps:
  - delay: 50ms
  - write-serial: 'r\r\n'
  - set-pin: {pin: rb0, value: 1}
  - set-analog: {pin: AN2, value: 2.5}
  - press-key: {key: '#'}
  - square-wave: {pin: RA4, frequency: 1kHz, duty: 25%}
  - reset: mclr
  - wait-serial: 'V=2.50'
  - wait-serial: {text: 'ok\x21', timeout: 500ms, points: 3, message: 'Mal'}
  - wait-label: {label: fin, timeout: 2s}
  - expect-pin: {pin: RC2, value: 0}
  - expect-lcd: {line: 4, text: 'Hola'}
  - expect-lcd-screen: ['a', 'b', 'c']
  - expect-register: {name: contador, value: 0b101010}
  - expect-register: {address: 0x1A0, value: 255}
  - expect-eeprom: {address: 0x10, value: 0x55}
  - expect-i2c-eeprom: {address: 0x7FFE, values: [1, 0x02]}
  - expect-serial: {contains: 'Hola'}
  - expect-serial: {regex: 'V=[0-9]\.[0-9]{2}\r\n'}
  - expect-waveform: {pin: RC2, frequency: 1.5kHz, duty: 50, tolerance: 2%}
  - expect-cycles: {to: fin, max: 5000}
)");
    QCOMPARE(s.steps.size(), std::size_t(21));
    QCOMPARE(s.board.pic, sim::PicModel::F876A);
    QCOMPARE(s.board.clockHz, 4'000'000u);
    QCOMPARE(s.board.config, std::uint16_t(0x3F72));
    // lcd-size 20x4 is what sets lcdLarge; the i2c-eeprom flag is read here but not compared.
    QVERIFY(s.board.lcd && s.board.lcdLarge && s.board.keypad && !s.board.displays);
    const auto& st = s.steps;
    // YAML leaves backslashes in single-quoted scalars as they are, so the \r\n turned into CR LF
    // here is decoded by the reader itself.
    QCOMPARE(st[1].bytes, QByteArray("r\r\n"));
    QCOMPARE(st[2].pin, (sim::Pin{sim::Port::B, 0}));
    QCOMPARE(st[3].pin, sim::AdConverter::channelPin(2));
    QCOMPARE(st[3].volts, 2.5);
    QCOMPARE(st[4].keyLabel, QChar('#'));
    // The press-key gave no duration, so the key is held for 100 ms by default: at 4 MHz there are
    // 1 000 000 instruction cycles a second, and 0.1 s gives 100 000.
    QCOMPARE(st[4].duration.toCycles(4'000'000), std::uint64_t(100'000)); // 100 ms held
    QCOMPARE(st[5].frequencyHz, 1000.0);
    // The duty "25%" is kept as a percentage (25.0), while the waveform's tolerance "2%" below
    // becomes the fraction 0.02.
    QCOMPARE(st[5].dutyPercent, 25.0);
    // The short string form of wait-serial still carries the default of 1 point.
    QCOMPARE(st[7].points, 1);
    QCOMPARE(st[8].bytes, QByteArray("ok!"));
    QCOMPARE(st[8].points, 3);
    QCOMPARE(st[8].message, QStringLiteral("Mal"));
    QCOMPARE(st[9].label, QStringLiteral("fin"));
    QCOMPARE(st[11].value, 4);
    QCOMPARE(st[12].screen, (QStringList{"a", "b", "c"}));
    // The binary literal 0b101010 is read as 32 + 8 + 2 = 42.
    QCOMPARE(st[13].value, 42);
    // A register address may go past 255, unlike the EEPROM address refused further down.
    QCOMPARE(st[14].address, 0x1A0);
    // One list may mix decimal and hexadecimal values.
    QCOMPARE(st[16].values, (std::vector<std::uint8_t>{1, 2}));
    QCOMPARE(st[17].match, SerialMatch::Contains);
    QCOMPARE(st[18].match, SerialMatch::Regex);
    QCOMPARE(*st[19].expectFrequency, 1500.0);
    QCOMPARE(st[19].tolerance, 0.02);
    QCOMPARE(*st[20].maxCycles, std::uint64_t(5000));
    // Only max was given, so min stays empty rather than zero.
    QVERIFY(!st[20].minCycles);
    // Line and column are 1-based and point at the step key after "  - ", and the runner uses them
    // to report a step.
    QCOMPARE(st[20].line, 31);
    QCOMPARE(st[20].column, 5);
    // The two wait-serial steps and the wait-label count among the fourteen checks, and only the
    // map-form wait-serial is worth 3.
    QCOMPARE(s.totalPoints(), 13 + 3); // fourteen checks, one of them worth 3
}

void TestScenarioReader::durations_data() {
    QTest::addColumn<QString>("text");
    // At 20 MHz there are 5 000 000 instruction cycles a second, so 200 ms gives 1 000 000 and 1.5
    // ms gives 7 500.
    QTest::addColumn<quint64>("cycles"); // at 20 MHz
    QTest::newRow("milliseconds") << "200ms" << quint64(1'000'000);
    QTest::newRow("seconds") << "2s" << quint64(10'000'000);
    QTest::newRow("microseconds") << "500us" << quint64(2'500);
    QTest::newRow("a fraction") << "1.5ms" << quint64(7'500);
    // A count in cycles is used as it stands, and the clock passed to toCycles has no effect on
    // it.
    QTest::newRow("cycles, whatever the clock") << "1000cycles" << quint64(1000);
    QTest::newRow("a space before the unit") << "3 ms" << quint64(15'000);
}

void TestScenarioReader::durations() {
    QFETCH(QString, text);
    QFETCH(quint64, cycles);
    // Name and board may be left out, so one delay step is enough for a valid scenario.
    const Scenario s = readOk("steps:\n  - delay: " + text.toUtf8() + "\n");
    QCOMPARE(s.steps.size(), std::size_t(1));
    QCOMPARE(s.steps[0].duration.toCycles(20'000'000), cycles);
}

void TestScenarioReader::refusals_data() {
    QTest::addColumn<QByteArray>("text");
    // refusals only checks that the message starts with this text, so more detail may follow it.
    QTest::addColumn<QString>("error"); // the whole message's start

    QTest::newRow("unknown step") << QByteArray("steps:\n  - dormir: 5ms\n")
                                  << "p.yaml:2:5: paso desconocido: «dormir»";
    // Column 28 is where "valor" starts: the error points at the offending key, not at the step.
    QTest::newRow("unknown key in a step")
        << QByteArray("steps:\n  - expect-pin: {pin: RB0, valor: 1}\n")
        << "p.yaml:2:28: clave desconocida en expect-pin: «valor»";
    QTest::newRow("unknown top key") << QByteArray("nombre: x\nsteps:\n  - delay: 1ms\n")
                                     << "p.yaml:1:1: clave desconocida en el escenario: «nombre»";
    // Column 12 is the start of the value after "delay: ". A unit the reader does not know is
    // refused, and so is a bare number.
    QTest::newRow("bad duration") << QByteArray("steps:\n  - delay: 50 mz\n")
                                  << "p.yaml:2:12: duración no válida en delay: «50 mz»";
    QTest::newRow("duration without unit") << QByteArray("steps:\n  - delay: 50\n")
                                           << "p.yaml:2:12: duración no válida en delay: «50»";
    // A count in cycles must be whole, even though 1.5 is accepted with ms.
    QTest::newRow("fractional cycles") << QByteArray("steps:\n  - delay: 1.5cycles\n")
                                       << "p.yaml:2:12: ciclos no válidos en delay";
    QTest::newRow("unknown pin") << QByteArray("steps:\n  - set-pin: {pin: RB9, value: 1}\n")
                                 << "p.yaml:2:20: patilla desconocida en pin de set-pin: «RB9»";
    QTest::newRow("a level that is not 0 or 1")
        << QByteArray("steps:\n  - expect-pin: {pin: RB0, value: 2}\n")
        << "p.yaml:2:35: value de expect-pin debe ser un número entero de 0 a 1";
    QTest::newRow("unknown analog channel")
        << QByteArray("steps:\n  - set-analog: {pin: AN8, value: 1}\n")
        << "p.yaml:2:23: canal analógico desconocido en set-analog: «AN8»";
    // Volts must lie from 0 to 5, so 5.5 is refused at its value, column 35.
    QTest::newRow("volts beyond the supply")
        << QByteArray("steps:\n  - set-analog: {pin: AN0, value: 5.5}\n")
        << "p.yaml:2:35: value de set-analog debe ser un número de 0 a 5";
    QTest::newRow("unknown key of the keypad") << QByteArray("steps:\n  - press-key: {key: 'E'}\n")
                                               << "p.yaml:2:22: tecla desconocida en press-key";
    QTest::newRow("a wrong type: a list for a map")
        << QByteArray("steps:\n  - expect-eeprom: [1, 2]\n")
        << "p.yaml:2:20: expect-eeprom necesita un mapa";
    QTest::newRow("a wrong type: a map for a value")
        << QByteArray("steps:\n  - expect-eeprom: {address: {a: 1}, value: 1}\n")
        << "p.yaml:2:30: address de expect-eeprom debe ser un valor simple";
    // EEPROM addresses go only from 0 to 255, so 0x100 is the first one refused.
    QTest::newRow("an EEPROM address beyond it")
        << QByteArray("steps:\n  - expect-eeprom: {address: 0x100, value: 1}\n")
        << "p.yaml:2:30: address de expect-eeprom debe ser un número entero de 0 a 255";
    QTest::newRow("a key missing") << QByteArray("steps:\n  - expect-lcd: {text: 'Hola'}\n")
                                   << "p.yaml:2:17: falta «line» en expect-lcd";
    QTest::newRow("an LCD line the LCD has not")
        << QByteArray("steps:\n  - expect-lcd: {line: 3, text: 'Hola'}\n")
        << "p.yaml:2:17: el LCD no tiene línea 3";
    // Exactly one of name and address must be given: both together are refused, as neither would
    // be.
    QTest::newRow("a name and an address")
        << QByteArray("steps:\n  - expect-register: {name: a, address: 1, value: 1}\n")
        << "p.yaml:2:22: expect-register necesita name o address";
    QTest::newRow("a repeated key")
        << QByteArray("steps:\n  - expect-pin: {pin: RB0, pin: RB1, value: 1}\n")
        << "p.yaml:2:28: clave repetida en expect-pin: «pin»";
    QTest::newRow("a bad escape") << QByteArray("steps:\n  - write-serial: 'a\\q'\n")
                                  << "p.yaml:2:19: escape no válido en write-serial";
    QTest::newRow("a bad regular expression")
        << QByteArray("steps:\n  - expect-serial: {regex: 'a(b'}\n")
        << "p.yaml:2:28: expresión regular no válida en expect-serial";
    // Exactly one of text, contains and regex is allowed in an expect-serial step.
    QTest::newRow("two serial matches at once")
        << QByteArray("steps:\n  - expect-serial: {text: a, contains: b}\n")
        << "p.yaml:2:20: expect-serial necesita text, contains o regex";
    QTest::newRow("a waveform with nothing to measure")
        << QByteArray("steps:\n  - expect-waveform: {pin: RC2}\n")
        << "p.yaml:2:22: expect-waveform necesita frequency, period o duty";
    QTest::newRow("a bad frequency")
        << QByteArray("steps:\n  - square-wave: {pin: RA4, frequency: 1kz}\n")
        << "p.yaml:2:40: frecuencia no válida en frequency de square-wave: «1kz»";
    QTest::newRow("a cycle budget without a bound")
        << QByteArray("steps:\n  - expect-cycles: {to: fin}\n")
        << "p.yaml:2:20: expect-cycles necesita min o max";
    QTest::newRow("points that are not a number")
        << QByteArray("steps:\n  - expect-pin: {pin: RB0, value: 1, points: dos}\n")
        << "p.yaml:2:46: points de expect-pin debe ser un número entero";
    // A step map with two keys is refused at its first key.
    QTest::newRow("a step of two keys")
        << QByteArray("steps:\n  - delay: 1ms\n    set-pin: {pin: RB0, value: 1}\n")
        << "p.yaml:2:5: cada paso es una sola clave";
    // An empty list is refused just like a missing steps key. The error points at the [] value.
    QTest::newRow("no steps") << QByteArray("name: x\nsteps: []\n")
                              << "p.yaml:2:8: steps debe ser una lista de pasos";
    QTest::newRow("steps missing")
        << QByteArray("name: x\n") << "p.yaml:1:1: falta «steps» en el escenario";
    QTest::newRow("unknown PIC") << QByteArray("board: {pic: 18F452}\nsteps:\n  - delay: 1ms\n")
                                 << "p.yaml:1:14: PIC desconocido: «18F452»";
    QTest::newRow("a clock the board cannot take")
        << QByteArray("board: {clock: 40MHz}\nsteps:\n  - delay: 1ms\n")
        << "p.yaml:1:16: clock de board va de 32kHz a 20MHz";
    // The LCD is wired by default, so turning on the displays without lcd: false clashes on PORTD;
    // everyStepForm sets displays to false for this reason.
    QTest::newRow("the LCD and the digits together")
        << QByteArray("board:\n  wiring: {displays: true}\nsteps:\n  - delay: 1ms\n")
        << "p.yaml:2:11: el LCD y los displays comparten PORTD";
    QTest::newRow("the LCD checked but not wired")
        << QByteArray(
               "board:\n  wiring: {lcd: false}\nsteps:\n  - expect-lcd: {line: 1, text: a}\n")
        << "p.yaml:4:5: expect-lcd necesita el LCD, y board lo desconecta";
    // The 28-pin PIC16F876 has no PORTD, so RD0 is refused even though it is a valid pin name.
    QTest::newRow("a pin a 28-pin part has not")
        << QByteArray("board: {pic: 16F876}\nsteps:\n  - expect-pin: {pin: RD0, value: 1}\n")
        << "p.yaml:3:17: el PIC16F876 no tiene esa patilla";
    QTest::newRow("not a map") << QByteArray("- delay: 1ms\n")
                               << "p.yaml:1:1: el escenario debe ser un mapa";
    // An unclosed flow list is found only at the end of input, one line past the text.
    QTest::newRow("malformed YAML")
        << QByteArray("steps:\n  - delay: [1ms\n") << "p.yaml:3:1: YAML mal formado";
    QTest::newRow("a reset of another kind")
        << QByteArray("steps:\n  - reset: wdt\n") << "p.yaml:2:12: reset admite solo «mclr»";
}

// Every refusal must give an empty optional and a message that starts with the expected position
// and text.
void TestScenarioReader::refusals() {
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QString got;
    QVERIFY(!ScenarioReader::read(text, QStringLiteral("p.yaml"), &got));
    QVERIFY2(got.startsWith(error), qPrintable(got));
}

void TestScenarioReader::unreadableFile() {
    QString error;
    // A file that does not exist is refused with a message of its own, before any YAML is parsed.
    QVERIFY(!ScenarioReader::readFile(kData + QStringLiteral("no-existe.yaml"), &error));
    QVERIFY2(error.contains(QStringLiteral("no se puede leer el escenario")), qPrintable(error));
}

// QTEST_GUILESS_MAIN makes a main with a QCoreApplication, and the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestScenarioReader)
#include "tst_scenarioreader.moc"

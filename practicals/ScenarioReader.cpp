/*
 * Reads a teacher's YAML scenario into a `Scenario`. Every check goes through `fail`, which throws
 * a `ReadError` carrying the node's 1-based position. `read` catches it, and the YAML library's
 * own exceptions, and formats each as file:line:column: message. `readScenario` checks the
 * top-level keys, reads the board first and then each step through `readStep`. It then tests each
 * step against the board's wiring and PIC. `Fields` wraps every map and rejects unknown and
 * repeated keys. Typed helpers such as `duration`, `integer`, `number`, `frequency` and `pin`
 * parse and range-check scalar values.
 */
#include "practicals/ScenarioReader.h"

#include "base/SerialText.h"
#include "device/AdConverter.h"
#include "device/Pins.h"
#include "parts/Keypad.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <yaml-cpp/yaml.h>

#include <cmath>
#include <functional>
#include <map>

namespace vireo::practicals {

namespace {

// The longest span one step may ask for: a practical's scenario runs for seconds.
constexpr double kLongestSeconds = 3600;
// 2^40 instruction cycles, also the cap on expect-cycles' min and max.
constexpr std::uint64_t kMostCycles = std::uint64_t(1) << 40;

// Line and column are 1-based, or 0 when the node has no position.
struct ReadError {
    int line, column;
    QString message;
};

// The library's marks count from 0, so one is added to each.
[[noreturn]] void fail(const YAML::Node& at, const QString& message) {
    const YAML::Mark m = at.Mark();
    throw ReadError{m.is_null() ? 0 : m.line + 1, m.is_null() ? 0 : m.column + 1, message};
}

QString quoted(const QString& text) {
    return QStringLiteral("«%1»").arg(text);
}

// Lists, maps and empty values are rejected here; `text` accepts an empty value as an empty
// string.
QString scalar(const YAML::Node& n, const QString& what) {
    if (!n.IsScalar())
        fail(n, QStringLiteral("%1 debe ser un valor simple, no una lista ni un mapa").arg(what));
    return QString::fromStdString(n.Scalar());
}

const QRegularExpression& durationPattern() {
    // A number with an optional fraction, optional spaces and a unit, such as "2.5 ms". There is
    // no sign or exponent, so negative spans never match.
    static const QRegularExpression re(
        QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)\\s*(us|ms|s|cycles)$"));
    return re;
}

Duration duration(const YAML::Node& n, const QString& what) {
    const QString text = scalar(n, what).trimmed();
    const QRegularExpressionMatch m = durationPattern().match(text);
    if (!m.hasMatch())
        fail(n, QStringLiteral("duración no válida en %1: %2; se espera un número seguido de us, "
                               "ms, s o cycles (200ms, 2s, 500us, 1000cycles)")
                    .arg(what, quoted(text)));
    Duration d;
    const QString unit = m.captured(2);
    if (unit == QLatin1String("cycles")) {
        bool ok = false;
        // "1.5cycles" matches the pattern but fails this integer conversion, so cycles must be
        // whole.
        d.cycles = m.captured(1).toULongLong(&ok);
        if (!ok || d.cycles > kMostCycles)
            fail(n, QStringLiteral("ciclos no válidos en %1: %2 (un número entero, hasta %3)")
                        .arg(what, quoted(text))
                        .arg(kMostCycles));
        d.inCycles = true;
        return d;
    }
    // 500us gives 500 × 1e-6 = 0.0005 seconds.
    const double scale = unit == QLatin1String("us")   ? 1e-6
                         : unit == QLatin1String("ms") ? 1e-3
                                                       : 1.0;
    d.seconds = m.captured(1).toDouble() * scale;
    // Written as a negated `<=` so that a NaN result is rejected too.
    if (!(d.seconds <= kLongestSeconds))
        fail(n, QStringLiteral("duración demasiado larga en %1: %2 (hasta una hora)")
                    .arg(what, quoted(text)));
    return d;
}

// Decimal, 0x hexadecimal or 0b binary, from 0 to `most`.
long long integer(const YAML::Node& n, const QString& what, long long most) {
    // "0x1F" reads as 31 and "0b101" as 5. Text starting with anything else that is not a digit,
    // such as "-1" or "+5", leaves `ok` false and fails.
    const QString text = scalar(n, what).trimmed();
    bool ok = false;
    long long v = -1;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = text.mid(2).toLongLong(&ok, 16);
    else if (text.startsWith(QLatin1String("0b"), Qt::CaseInsensitive))
        v = text.mid(2).toLongLong(&ok, 2);
    else if (!text.isEmpty() && text[0].isDigit())
        v = text.toLongLong(&ok, 10);
    if (!ok || v < 0 || v > most)
        fail(n, QStringLiteral("%1 debe ser un número entero de 0 a %2 (decimal, 0x hexadecimal o "
                               "0b binario), no %3")
                    .arg(what)
                    .arg(most)
                    .arg(quoted(text)));
    return v;
}

// An optional suffix is stripped first, so "25%" and "25" both give 25.
double number(const YAML::Node& n, const QString& what, double least, double most,
              const QString& suffix = {}) {
    QString text = scalar(n, what).trimmed();
    if (!suffix.isEmpty() && text.endsWith(suffix)) text = text.chopped(suffix.size()).trimmed();
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < least || v > most)
        fail(n, QStringLiteral("%1 debe ser un número de %2 a %3, no %4")
                    .arg(what)
                    .arg(least)
                    .arg(most)
                    .arg(quoted(scalar(n, what))));
    return v;
}

double frequency(const YAML::Node& n, const QString& what) {
    // A unit is required, so a bare "0" does not match; square-wave handles that case itself.
    static const QRegularExpression re(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)\\s*(Hz|kHz|MHz)$"));
    const QString text = scalar(n, what).trimmed();
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        fail(n, QStringLiteral("frecuencia no válida en %1: %2; se espera un número seguido de "
                               "Hz, kHz o MHz (1kHz, 20MHz)")
                    .arg(what, quoted(text)));
    const QString unit = m.captured(2);
    const double scale = unit == QLatin1String("MHz")   ? 1e6
                         : unit == QLatin1String("kHz") ? 1e3
                                                        : 1.0;
    // "1.5kHz" gives 1500.
    const double hz = m.captured(1).toDouble() * scale;
    // The negated comparison also rejects NaN; the cap is 100 MHz.
    if (!(hz <= 100e6)) fail(n, QStringLiteral("frecuencia demasiado alta en %1").arg(what));
    return hz;
}

// Only lowercase true and false are accepted; "True" or "yes" fail.
bool boolean(const YAML::Node& n, const QString& what) {
    const QString text = scalar(n, what).trimmed();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    fail(n, QStringLiteral("%1 debe ser true o false, no %2").arg(what, quoted(text)));
}

QString text(const YAML::Node& n, const QString& what) {
    if (n.IsNull()) return {};
    return scalar(n, what);
}

QByteArray serialBytes(const YAML::Node& n, const QString& what) {
    // A failed parse of the escapes comes back as no value and is reported with the accepted
    // escapes.
    const QString t = text(n, what);
    const std::optional<QByteArray> bytes = parseUartText(t);
    if (!bytes)
        fail(n, QStringLiteral("escape no válido en %1: %2 (se admiten \\r, \\n, \\t, \\\\ y "
                               "\\xNN)")
                    .arg(what, quoted(t)));
    return *bytes;
}

sim::Pin pin(const YAML::Node& n, const QString& what) {
    const QString name = scalar(n, what).trimmed();
    // Names are upper-cased first, so "rb0" is accepted.
    const std::optional<sim::Pin> p = sim::pinNamed(name.toUpper());
    if (!p)
        fail(n, QStringLiteral("patilla desconocida en %1: %2 (RA0-RA5, RB0-RB7, RC0-RC7, "
                               "RD0-RD7, RE0-RE2)")
                    .arg(what, quoted(name)));
    return *p;
}

// A step's map: its keys checked against those it takes, each at most once.
class Fields {
public:
    // The error suggests the first allowed key as the example map key.
    Fields(const YAML::Node& node, const QString& step, const QStringList& allowed)
        : node_(node), step_(step) {
        if (!node.IsMap())
            fail(node,
                 QStringLiteral("%1 necesita un mapa, como {%2: ...}").arg(step, allowed.value(0)));
        QSet<QString> seen;
        for (const auto& item : node) {
            // A non-scalar key converts to an empty string here, and the scalar test below rejects
            // it.
            const QString key = QString::fromStdString(item.first.as<std::string>(""));
            if (!item.first.IsScalar() || !allowed.contains(key))
                fail(item.first, QStringLiteral("clave desconocida en %1: %2 (se admiten: %3)")
                                     .arg(step, quoted(key), allowed.join(QStringLiteral(", "))));
            // A repeated key fails instead of one of its values being dropped.
            if (seen.contains(key))
                fail(item.first, QStringLiteral("clave repetida en %1: %2").arg(step, quoted(key)));
            seen.insert(key);
            values_.emplace(key, item.second);
        }
    }
    bool has(const QString& key) const { return values_.count(key) != 0; }
    // A missing key fails with "falta", so any key read without a `has()` check first is required.
    YAML::Node operator[](const QString& key) const {
        const auto it = values_.find(key);
        if (it == values_.end())
            fail(node_, QStringLiteral("falta %1 en %2").arg(quoted(key), step_));
        return it->second;
    }
    // Names a value for messages, for example "pin de set-pin".
    QString what(const QString& key) const { return QStringLiteral("%1 de %2").arg(key, step_); }
    const YAML::Node& node() const { return node_; }

private:
    YAML::Node node_;
    QString step_;
    std::map<QString, YAML::Node> values_;
};

// The keys every graded step accepts on top of its own.
const QStringList kGrading = {QStringLiteral("points"), QStringLiteral("message")};

// Points may be 0 to 1000; when absent, the Step's default of 1 stays.
void readGrading(const Fields& f, Step& s) {
    if (f.has(QStringLiteral("points")))
        s.points =
            int(integer(f[QStringLiteral("points")], f.what(QStringLiteral("points")), 1000));
    if (f.has(QStringLiteral("message")))
        s.message = text(f[QStringLiteral("message")], f.what(QStringLiteral("message")));
}

// One second when no timeout is given.
Duration timeout(const Fields& f) {
    if (f.has(QStringLiteral("timeout")))
        return duration(f[QStringLiteral("timeout")], f.what(QStringLiteral("timeout")));
    return Duration{1.0, 0, false};
}

QStringList keys(std::initializer_list<const char*> names, bool graded) {
    QStringList out;
    for (const char* n : names)
        out << QString::fromLatin1(n);
    if (graded) out << kGrading;
    return out;
}

// Dispatches on the step key. Each branch sets the kind, reads its own keys with range checks,
// and, for graded steps, reads points and message.
void readStep(const QString& key, const YAML::Node& v, Step& s) {
    const auto L = [](const char* t) { return QString::fromLatin1(t); };
    if (key == L("delay")) {
        s.kind = StepKind::Delay;
        s.duration = duration(v, key);
    } else if (key == L("write-serial")) {
        s.kind = StepKind::WriteSerial;
        s.bytes = serialBytes(v, key);
        // An empty text, after escapes, is rejected.
        if (s.bytes.isEmpty()) fail(v, QStringLiteral("write-serial necesita un texto"));
    } else if (key == L("set-pin")) {
        s.kind = StepKind::SetPin;
        const Fields f(v, key, keys({"pin", "value"}, false));
        s.pin = pin(f[L("pin")], f.what(L("pin")));
        // A pin level is 0 or 1.
        s.value = int(integer(f[L("value")], f.what(L("value")), 1));
    } else if (key == L("set-analog")) {
        s.kind = StepKind::SetAnalog;
        const Fields f(v, key, keys({"pin", "value"}, false));
        const QString name = scalar(f[L("pin")], f.what(L("pin"))).trimmed().toUpper();
        // Only AN0 to AN7 are accepted. The pin is derived from the channel, not written.
        if (name.size() != 3 || !name.startsWith(L("AN")) || name[2] < QLatin1Char('0') ||
            name[2] > QLatin1Char('7'))
            fail(f[L("pin")], QStringLiteral("canal analógico desconocido en set-analog: %1 "
                                             "(AN0-AN7)")
                                  .arg(quoted(name)));
        s.channel = name[2].digitValue();
        s.pin = sim::AdConverter::channelPin(s.channel);
        // Volts run from 0 to the converter's supply voltage.
        s.volts = number(f[L("value")], f.what(L("value")), 0, sim::AdConverter::kVdd);
    } else if (key == L("press-key")) {
        s.kind = StepKind::PressKey;
        const Fields f(v, key, keys({"key", "duration"}, false));
        const QString k = scalar(f[L("key")], f.what(L("key"))).trimmed().toUpper();
        // The key must be a single character with a place on the keypad; the hold lasts 100 ms by
        // default.
        if (k.size() != 1 || !sim::Keypad::place(k[0]))
            fail(f[L("key")], QStringLiteral("tecla desconocida en press-key: %1 (0-9, A-D, * o #)")
                                  .arg(quoted(k)));
        s.keyLabel = k[0];
        s.duration = f.has(L("duration")) ? duration(f[L("duration")], f.what(L("duration")))
                                          : Duration{0.1, 0, false};
    } else if (key == L("square-wave")) {
        s.kind = StepKind::SquareWave;
        const Fields f(v, key, keys({"pin", "frequency", "duty"}, false));
        s.pin = pin(f[L("pin")], f.what(L("pin")));
        const YAML::Node fr = f[L("frequency")];
        // A bare "0" is taken as frequency 0 without going through `frequency`, whose pattern
        // needs a unit.
        s.frequencyHz =
            fr.IsScalar() && fr.Scalar() == "0" ? 0 : frequency(fr, f.what(L("frequency")));
        if (f.has(L("duty")))
            s.dutyPercent = number(f[L("duty")], f.what(L("duty")), 0, 100, L("%"));
    } else if (key == L("reset")) {
        s.kind = StepKind::Reset;
        // The only value accepted is mclr.
        if (text(v, key).trimmed() != L("mclr"))
            fail(v, QStringLiteral("reset admite solo «mclr» (reset: mclr)"));
    } else if (key == L("wait-serial")) {
        s.kind = StepKind::WaitSerial;
        s.duration = Duration{1.0, 0, false};
        // The short form (wait-serial: "OK\r\n") keeps the 1 s timeout and the default grading.
        // The map form may set text, timeout, points and message.
        if (v.IsMap()) {
            const Fields f(v, key, keys({"text", "timeout"}, true));
            s.bytes = serialBytes(f[L("text")], f.what(L("text")));
            s.duration = timeout(f);
            readGrading(f, s);
        } else {
            s.bytes = serialBytes(v, key);
        }
        if (s.bytes.isEmpty()) fail(v, QStringLiteral("wait-serial necesita un texto"));
    } else if (key == L("wait-label")) {
        s.kind = StepKind::WaitLabel;
        const Fields f(v, key, keys({"label", "timeout"}, true));
        s.label = scalar(f[L("label")], f.what(L("label"))).trimmed();
        s.duration = timeout(f);
        readGrading(f, s);
    } else if (key == L("expect-pin")) {
        s.kind = StepKind::ExpectPin;
        const Fields f(v, key, keys({"pin", "value"}, true));
        s.pin = pin(f[L("pin")], f.what(L("pin")));
        s.value = int(integer(f[L("value")], f.what(L("value")), 1));
        readGrading(f, s);
    } else if (key == L("expect-lcd")) {
        s.kind = StepKind::ExpectLcd;
        const Fields f(v, key, keys({"line", "text"}, true));
        // `integer` limits the line to 4 and the test below to at least 1. Whether the LCD has
        // that line is checked in `readScenario`.
        s.value = int(integer(f[L("line")], f.what(L("line")), 4));
        if (s.value < 1) fail(f[L("line")], QStringLiteral("line de expect-lcd va de 1 a 4"));
        s.text = text(f[L("text")], f.what(L("text")));
        readGrading(f, s);
    } else if (key == L("expect-lcd-screen")) {
        s.kind = StepKind::ExpectLcdScreen;
        // Takes a plain list of 1 to 4 lines, or a map whose "lines" holds it, which can also
        // carry grading.
        YAML::Node lines = v;
        if (v.IsMap()) {
            const Fields f(v, key, keys({"lines"}, true));
            lines = f[L("lines")];
            readGrading(f, s);
        }
        if (!lines.IsSequence() || lines.size() < 1 || lines.size() > 4)
            fail(lines, QStringLiteral("expect-lcd-screen necesita una lista de 1 a 4 líneas"));
        for (const auto& l : lines)
            s.screen << text(l, key);
    } else if (key == L("expect-register")) {
        s.kind = StepKind::ExpectRegister;
        const Fields f(v, key, keys({"name", "address", "value"}, true));
        // Equal `has()` results mean both keys or neither, and either way is an error.
        if (f.has(L("name")) == f.has(L("address")))
            fail(v, QStringLiteral("expect-register necesita name o address (uno de los dos)"));
        if (f.has(L("name"))) {
            s.name = scalar(f[L("name")], f.what(L("name"))).trimmed();
            if (s.name.isEmpty())
                fail(f[L("name")], QStringLiteral("name de expect-register vacío"));
        } else {
            s.address = int(integer(f[L("address")], f.what(L("address")), 0x1FF));
        }
        s.value = int(integer(f[L("value")], f.what(L("value")), 0xFF));
        readGrading(f, s);
    } else if (key == L("expect-eeprom")) {
        s.kind = StepKind::ExpectEeprom;
        const Fields f(v, key, keys({"address", "value"}, true));
        s.address = int(integer(f[L("address")], f.what(L("address")), 0xFF));
        s.value = int(integer(f[L("value")], f.what(L("value")), 0xFF));
        readGrading(f, s);
    } else if (key == L("expect-i2c-eeprom")) {
        s.kind = StepKind::ExpectI2cEeprom;
        const Fields f(v, key, keys({"address", "value", "values"}, true));
        // Address from 0 to 0x7FFF. A `values` list holds 1 to 0x8000 bytes, each from 0 to 0xFF.
        s.address = int(integer(f[L("address")], f.what(L("address")), 0x7FFF));
        if (f.has(L("value")) == f.has(L("values")))
            fail(v, QStringLiteral("expect-i2c-eeprom necesita value o values (uno de los dos)"));
        if (f.has(L("value"))) {
            s.values.push_back(std::uint8_t(integer(f[L("value")], f.what(L("value")), 0xFF)));
        } else {
            const YAML::Node list = f[L("values")];
            if (!list.IsSequence() || list.size() == 0 || list.size() > 0x8000)
                fail(list,
                     QStringLiteral("values de expect-i2c-eeprom necesita una lista de bytes"));
            for (const auto& b : list)
                s.values.push_back(std::uint8_t(integer(b, f.what(L("values")), 0xFF)));
        }
        readGrading(f, s);
    } else if (key == L("expect-serial")) {
        s.kind = StepKind::ExpectSerial;
        const Fields f(v, key, keys({"text", "contains", "regex"}, true));
        // Counts the forms given: exactly one is allowed.
        const int given =
            int(f.has(L("text"))) + int(f.has(L("contains"))) + int(f.has(L("regex")));
        if (given != 1)
            fail(v, QStringLiteral("expect-serial necesita text, contains o regex (uno de ellos)"));
        if (f.has(L("text"))) {
            s.match = SerialMatch::Exact;
            s.bytes = serialBytes(f[L("text")], f.what(L("text")));
        } else if (f.has(L("contains"))) {
            s.match = SerialMatch::Contains;
            s.bytes = serialBytes(f[L("contains")], f.what(L("contains")));
        } else {
            s.match = SerialMatch::Regex;
            s.text = text(f[L("regex")], f.what(L("regex")));
            // Compiled here only to reject an invalid pattern early, reporting Qt's error text and
            // its offset.
            const QRegularExpression re(s.text);
            if (!re.isValid())
                fail(f[L("regex")], QStringLiteral("expresión regular no válida en expect-serial: "
                                                   "%1 (%2)")
                                        .arg(re.errorString())
                                        .arg(re.patternErrorOffset()));
        }
        readGrading(f, s);
    } else if (key == L("expect-waveform")) {
        s.kind = StepKind::ExpectWaveform;
        const Fields f(v, key, keys({"pin", "frequency", "period", "duty", "tolerance"}, true));
        s.pin = pin(f[L("pin")], f.what(L("pin")));
        if (f.has(L("frequency")))
            s.expectFrequency = frequency(f[L("frequency")], f.what(L("frequency")));
        if (f.has(L("period"))) {
            const Duration d = duration(f[L("period")], f.what(L("period")));
            // The period must be in us, ms or s; cycles are rejected.
            if (d.inCycles)
                fail(f[L("period")], QStringLiteral("period de expect-waveform va en us, ms o s"));
            s.expectPeriod = d.seconds;
        }
        if (f.has(L("duty")))
            s.expectDuty = number(f[L("duty")], f.what(L("duty")), 0, 100, L("%"));
        // At least one quantity must be checked.
        if (!s.expectFrequency && !s.expectPeriod && !s.expectDuty)
            fail(v, QStringLiteral("expect-waveform necesita frequency, period o duty"));
        if (f.has(L("tolerance")))
            s.tolerance = number(f[L("tolerance")], f.what(L("tolerance")), 0, 100, L("%")) / 100;
        readGrading(f, s);
    } else if (key == L("expect-cycles")) {
        s.kind = StepKind::ExpectCycles;
        // "from" is optional and "to" is required. At least one of min and max must be given, each
        // up to 2^40. The timeout defaults to 1 s.
        const Fields f(v, key, keys({"from", "to", "min", "max", "timeout"}, true));
        if (f.has(L("from"))) s.from = scalar(f[L("from")], f.what(L("from"))).trimmed();
        s.to = scalar(f[L("to")], f.what(L("to"))).trimmed();
        if (f.has(L("min")))
            s.minCycles = std::uint64_t(integer(f[L("min")], f.what(L("min")), 1LL << 40));
        if (f.has(L("max")))
            s.maxCycles = std::uint64_t(integer(f[L("max")], f.what(L("max")), 1LL << 40));
        if (!s.minCycles && !s.maxCycles)
            fail(v, QStringLiteral("expect-cycles necesita min o max"));
        s.duration = timeout(f);
        readGrading(f, s);
    } else {
        throw ReadError{0, 0, QString()}; // named by the caller
    }
}

// The board keys are all optional. An unknown PIC name fails with the list of known parts.
void readBoard(const YAML::Node& n, BoardSetup& b) {
    const auto L = [](const char* t) { return QString::fromLatin1(t); };
    const Fields f(n, L("board"), keys({"pic", "clock", "config", "wiring"}, false));
    if (f.has(L("pic"))) {
        const QString name = scalar(f[L("pic")], f.what(L("pic"))).trimmed();
        b.pic = sim::findPicPart(name);
        if (!b.pic)
            fail(f[L("pic")],
                 QStringLiteral("PIC desconocido: %1 (%2)")
                     .arg(quoted(name), sim::picPartNames().join(QStringLiteral(", "))));
    }
    if (f.has(L("clock"))) {
        const double hz = frequency(f[L("clock")], f.what(L("clock")));
        // The clock must be 32 kHz to 20 MHz, rounded to whole hertz.
        if (hz < 32e3 || hz > 20e6)
            fail(f[L("clock")], QStringLiteral("clock de board va de 32kHz a 20MHz"));
        b.clockHz = std::uint32_t(std::lround(hz));
    }
    if (f.has(L("config")))
        b.config = std::uint16_t(integer(f[L("config")], f.what(L("config")), 0x3FFF));
    if (f.has(L("wiring"))) {
        const Fields w(f[L("wiring")], L("wiring"),
                       keys({"lcd", "lcd-size", "keypad", "i2c-eeprom", "displays"}, false));
        if (w.has(L("lcd"))) b.lcd = boolean(w[L("lcd")], w.what(L("lcd")));
        if (w.has(L("lcd-size"))) {
            const QString size = scalar(w[L("lcd-size")], w.what(L("lcd-size"))).trimmed();
            if (size != L("16x2") && size != L("20x4"))
                fail(w[L("lcd-size")],
                     QStringLiteral("lcd-size admite 16x2 o 20x4, no %1").arg(quoted(size)));
            b.lcdLarge = size == L("20x4");
        }
        if (w.has(L("keypad"))) b.keypad = boolean(w[L("keypad")], w.what(L("keypad")));
        if (w.has(L("i2c-eeprom")))
            b.i2cEeprom = boolean(w[L("i2c-eeprom")], w.what(L("i2c-eeprom")));
        if (w.has(L("displays"))) b.displays = boolean(w[L("displays")], w.what(L("displays")));
        // The LCD defaults to connected, so a scenario turning displays on must also set lcd:
        // false.
        if (b.lcd && b.displays)
            fail(f[L("wiring")], QStringLiteral("el LCD y los displays comparten PORTD: "
                                                "no pueden ir los dos"));
    }
}

// Holds every step key that `readStep` has a branch for. Built once, on first use.
const QStringList& stepKeys() {
    static const QStringList all = {QStringLiteral("delay"),
                                    QStringLiteral("write-serial"),
                                    QStringLiteral("set-pin"),
                                    QStringLiteral("set-analog"),
                                    QStringLiteral("press-key"),
                                    QStringLiteral("square-wave"),
                                    QStringLiteral("reset"),
                                    QStringLiteral("wait-serial"),
                                    QStringLiteral("wait-label"),
                                    QStringLiteral("expect-pin"),
                                    QStringLiteral("expect-lcd"),
                                    QStringLiteral("expect-lcd-screen"),
                                    QStringLiteral("expect-register"),
                                    QStringLiteral("expect-eeprom"),
                                    QStringLiteral("expect-i2c-eeprom"),
                                    QStringLiteral("expect-serial"),
                                    QStringLiteral("expect-waveform"),
                                    QStringLiteral("expect-cycles")};
    return all;
}

Scenario readScenario(const YAML::Node& root) {
    const auto L = [](const char* t) { return QString::fromLatin1(t); };
    if (!root.IsMap())
        fail(root, QStringLiteral("el escenario debe ser un mapa con name, version, author y "
                                  "steps"));
    // Only steps is required; it is read without a `has()` check.
    const Fields top(root, L("el escenario"),
                     keys({"name", "version", "author", "description", "board", "steps"}, false));
    Scenario sc;
    if (top.has(L("name"))) sc.name = text(top[L("name")], L("name"));
    if (top.has(L("version"))) sc.version = text(top[L("version")], L("version"));
    if (top.has(L("author"))) sc.author = text(top[L("author")], L("author"));
    if (top.has(L("description"))) sc.description = text(top[L("description")], L("description"));
    // The board is read before any step, wherever it appears in the file, so the wiring checks
    // below always see it.
    if (top.has(L("board"))) readBoard(top[L("board")], sc.board);
    const YAML::Node steps = top[L("steps")];
    if (!steps.IsSequence() || steps.size() == 0)
        fail(steps, QStringLiteral("steps debe ser una lista de pasos (- delay: 50ms, ...)"));
    for (const auto& item : steps) {
        // Each list item must be a map with exactly one key, the step's name.
        if (!item.IsMap() || item.size() != 1)
            fail(item, QStringLiteral("cada paso es una sola clave con su valor, como "
                                      "- delay: 50ms"));
        const auto entry = *item.begin();
        const QString key = QString::fromStdString(entry.first.as<std::string>(""));
        if (!entry.first.IsScalar() || !stepKeys().contains(key))
            fail(entry.first, QStringLiteral("paso desconocido: %1").arg(quoted(key)));
        Step s;
        s.key = key;
        // The step's 1-based position, kept for reports.
        const YAML::Mark m = entry.first.Mark();
        s.line = m.line + 1;
        s.column = m.column + 1;
        readStep(key, entry.second, s);
        // These checks need the board already read. They reject steps that use an LCD, a keypad or
        // an I2C EEPROM the board has turned off.
        const bool usesLcd = s.kind == StepKind::ExpectLcd || s.kind == StepKind::ExpectLcdScreen;
        if (usesLcd && !sc.board.lcd)
            fail(entry.first, QStringLiteral("%1 necesita el LCD, y board lo desconecta").arg(key));
        if (s.kind == StepKind::PressKey && !sc.board.keypad)
            fail(entry.first,
                 QStringLiteral("press-key necesita el teclado, y board lo desconecta"));
        if (s.kind == StepKind::ExpectI2cEeprom && !sc.board.i2cEeprom)
            fail(entry.first,
                 QStringLiteral("expect-i2c-eeprom necesita la 24LC256, y board la desconecta"));
        const bool usesPin = s.kind == StepKind::SetPin || s.kind == StepKind::ExpectPin ||
                             s.kind == StepKind::SquareWave || s.kind == StepKind::ExpectWaveform ||
                             s.kind == StepKind::SetAnalog;
        // Applies only when a PIC is named and it lacks ports D and E. Pins on D or E are then
        // rejected, and analog channels above 4: AN5 fails on such a part.
        if (usesPin && sc.board.pic && !sim::picPart(*sc.board.pic).hasPortDE() &&
            (s.pin.port == sim::Port::D || s.pin.port == sim::Port::E ||
             (s.kind == StepKind::SetAnalog && s.channel > 4)))
            fail(entry.second, QStringLiteral("el %1 no tiene esa patilla")
                                   .arg(sim::picPart(*sc.board.pic).displayName()));
        if (s.kind == StepKind::ExpectLcd && s.value > (sc.board.lcdLarge ? 4 : 2))
            fail(entry.second, QStringLiteral("el LCD no tiene línea %1").arg(s.value));
        if (s.kind == StepKind::ExpectLcdScreen && s.screen.size() > (sc.board.lcdLarge ? 4 : 2))
            fail(entry.second, QStringLiteral("el LCD no tiene %1 líneas").arg(s.screen.size()));
        sc.steps.push_back(std::move(s));
    }
    return sc;
}

} // namespace

std::uint64_t Duration::toCycles(std::uint32_t clockHz) const {
    if (inCycles) return cycles;
    // One cycle per four clock periods, rounded: 1 ms at 20 MHz gives 0.001 × 20e6 / 4 = 5000.
    return std::uint64_t(std::llround(seconds * clockHz / 4.0));
}

// The unit is chosen by size: 2 gives "2s", 0.2 gives "200ms" and 0.0005 gives "500us".
QString Duration::text() const {
    if (inCycles) return QStringLiteral("%1cycles").arg(cycles);
    if (seconds >= 1) return QStringLiteral("%1s").arg(seconds);
    if (seconds >= 1e-3) return QStringLiteral("%1ms").arg(seconds * 1e3);
    return QStringLiteral("%1us").arg(seconds * 1e6);
}

int Scenario::totalPoints() const {
    int total = 0;
    // Only graded steps count toward the total.
    for (const Step& s : steps)
        if (s.graded()) total += s.points;
    return total;
}

std::optional<Scenario> ScenarioReader::read(const QByteArray& bytes, const QString& fileName,
                                             QString* error) {
    // Writes the message only when `error` is non-null, and always yields no scenario.
    const auto report = [&](int line, int column, const QString& message) {
        if (error)
            *error =
                QStringLiteral("%1:%2:%3: %4").arg(fileName).arg(line).arg(column).arg(message);
        return std::nullopt;
    };
    try {
        // The library's parser exception is caught before its base exception type, so malformed
        // text gets its own message.
        const YAML::Node root = YAML::Load(bytes.toStdString());
        Scenario sc = readScenario(root);
        // The file name is set only after a successful read.
        sc.file = fileName;
        return sc;
    } catch (const ReadError& e) {
        return report(e.line, e.column, e.message);
    } catch (const YAML::ParserException& e) {
        return report(e.mark.line + 1, e.mark.column + 1,
                      QStringLiteral("YAML mal formado: %1").arg(QString::fromStdString(e.msg)));
    } catch (const YAML::Exception& e) {
        return report(e.mark.is_null() ? 0 : e.mark.line + 1,
                      e.mark.is_null() ? 0 : e.mark.column + 1,
                      QStringLiteral("YAML no válido: %1").arg(QString::fromStdString(e.msg)));
    }
}

std::optional<Scenario> ScenarioReader::readFile(const QString& path, QString* error) {
    QFile f(path);
    // A file that cannot be opened is reported with Qt's error text. The path then serves as the
    // file name in every message.
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                QStringLiteral("%1: no se puede leer el escenario: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    return read(f.readAll(), path, error);
}

} // namespace vireo::practicals

/*
 * Builds a simulated board from a scenario's setup and an assembled program, then plays the
 * scenario's steps in file order. Action steps drive the chip: waits, serial input, pin and analog
 * levels, key presses, square waves and resets. Every other step is a check that returns a
 * CheckResult. All of them share board_ (the chip, the I2C memory, the serial line, the board
 * parts and the active waves) and pending_, the received serial text that waits and checks search
 * and then consume. runUntil is the one loop that advances time; it also toggles waves and
 * collects serial bytes. runToAddress builds on it with a temporary breakpoint.
 */
#include "practicals/ScenarioRun.h"

#include "base/Hex.h"
#include "base/SerialText.h"
#include "device/AdConverter.h"
#include "device/Pic16F87x.h"
#include "device/RegisterNames.h"
#include "memory/AreaUsuario.h"
#include "parts/Eeprom24lc256.h"
#include "parts/Hd44780.h"
#include "parts/Keypad.h"
#include "parts/LogicAnalyzer.h"
#include "parts/SerialLine.h"
#include "virtualboard/PartesPlaca.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vireo::practicals {

namespace {

// What a report shows of a long serial text.
constexpr qsizetype kShownBytes = 80;

// Quotes the serial text of the first 80 bytes, with an ellipsis added when there are more; 100
// bytes show as 80 and "…".
QString shown(const QByteArray& bytes) {
    QString t = uartText(bytes.left(kShownBytes));
    if (bytes.size() > kShownBytes) t += QStringLiteral("…");
    return QStringLiteral("\"%1\"").arg(t);
}

// Only trailing spaces go, so an LCD row padded with blanks compares equal to expected text
// written without them.
QString trimmedRight(QString s) {
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    return s;
}

QString hexByte(int v) {
    return QStringLiteral("0x") + TextoByte(v);
}

// Six significant digits in 'g' style, so 1.5 prints as "1.5" and 1234567 as "1.23457e+06".
QString formatNumber(double v) {
    return QString::number(v, 'g', 6);
}

// A period in the unit that reads best: "50 us", "1.5 ms", "2 s".
QString formatSeconds(double s) {
    // For example, 5e-5 s gives "50 us", 0.0015 s gives "1.5 ms" and 2 gives "2 s".
    if (s < 1e-3) return QStringLiteral("%1 us").arg(formatNumber(s * 1e6));
    if (s < 1) return QStringLiteral("%1 ms").arg(formatNumber(s * 1e3));
    return QStringLiteral("%1 s").arg(formatNumber(s));
}

} // namespace

QString CheckResult::title() const {
    return QStringLiteral("paso %1 (línea %2): %3").arg(step).arg(line).arg(key);
}

// A square wave driven on an input pin: its level changes at computed cycles.
struct Wave {
    sim::Pin pin;
    // Measured in instruction cycles (clock / 4) and kept as a double, so a fractional period does
    // not round the same way each time.
    double periodCycles;
    double highCycles;
    // The cycle at which the wave was started high; every change time is computed from it.
    std::uint64_t start;
    std::uint64_t next; // the next change
    bool level;
    std::uint64_t count; // changes made, for the next one's cycle without drift
};

// pic is declared before line because members are built in declaration order, and line is
// constructed from pic.
struct ScenarioRun::Board {
    sim::Pic16F87x pic;
    sim::Eeprom24lc256 i2c;
    sim::SerialLine line;
    std::unique_ptr<PartesPlaca> parts;
    std::vector<Wave> waves;

    // The chip model is F877 when the setup names none; the I2C memory runs at the same clock.
    explicit Board(const BoardSetup& setup)
        : pic(setup.pic.value_or(sim::PicModel::F877), setup.clockHz), i2c(setup.clockHz),
          line(pic) {}
};

// An unprogrammed program word (negative) loads as 0x3FFF and an unprogrammed data EEPROM byte as
// 0xFF. resetVector is set when any programmed word lies below the user area.
ScenarioRun::ScenarioRun(const Scenario& scenario, const ProgramaPic& program,
                         const ArchivoCod& cod)
    : scenario_(scenario), cod_(cod) {
    const BoardSetup& setup = scenario.board;
    board_ = std::make_unique<Board>(setup);
    sim::Pic16F87x& pic = board_->pic;
    bool resetVector = false;
    for (int w = 0; w < sim::Pic16F87x::kProgramWords; ++w) {
        const int word = program.palabras[std::size_t(w)];
        pic.setProgramWord(w, std::uint16_t(word < 0 ? 0x3FFF : word));
        if (word >= 0 && w < kPrimeraPalabraUsuario) resetVector = true;
    }
    for (int a = 0; a < sim::Pic16F87x::kEepromSize; ++a) {
        const int value = program.eeprom[std::size_t(a)];
        pic.setEeprom(a, std::uint8_t(value < 0 ? 0xFF : value));
    }
    // Mask 0x18 turns on pull-ups for bits 3 and 4 of port C.
    pic.pinBus().setPullUps(int(sim::Port::C), 0x18);
    // The scenario's config word wins, then the program's, then the board default.
    pic.setConfigWord(setup.config            ? *setup.config
                      : program.configuracion ? *program.configuracion
                                              : sim::Pic16F87x::kBoardConfigWord);
    // setPc comes after the power-on reset, so the user-area start is the last value written to
    // the PC.
    pic.powerOnReset();
    // A program for the board's user area starts where the board's monitor jumps to it.
    if (!resetVector) pic.setPc(std::uint16_t(kPrimeraPalabraUsuario));
    // The parts are built last because they take the chip and the I2C memory, which must already
    // exist.
    ConexionesPlaca wiring;
    wiring.lcd = setup.lcd;
    wiring.lcdGrande = setup.lcdLarge;
    wiring.teclado = setup.keypad;
    wiring.memoria = setup.i2cEeprom;
    wiring.displays = setup.displays;
    board_->parts = std::make_unique<PartesPlaca>(pic, board_->i2c, wiring);
}

ScenarioRun::~ScenarioRun() = default;

// One instruction cycle is four clock periods: at 4 MHz, 1,000,000 cycles give 1 s.
double ScenarioRun::seconds() const {
    return double(board_->pic.cycles()) * 4.0 / board_->pic.clockHz();
}

// Appends whatever the line has received up to the current cycle; the serial steps search this
// text and then remove what they matched.
void ScenarioRun::collectSerial() {
    pending_ += board_->line.takeReceived(board_->pic.cycles());
}

// Returns true when the chip stops at a breakpoint or done() holds after a slice, and false once
// `end` is reached.
template <typename Done> bool ScenarioRun::runUntil(std::uint64_t end, Done done) {
    sim::Pic16F87x& pic = board_->pic;
    // About half a byte at 38400 baud: how often a wait looks at what came in.
    const std::uint64_t slice = std::max<std::uint64_t>(1, pic.clockHz() / 4 / 38400 * 5);
    while (pic.cycles() < end) {
        // A slice is cut short at the next wave change, so inputs flip on their cycle. The max
        // with cycles+1 guarantees progress even when a change is overdue.
        std::uint64_t to = std::min(end, pic.cycles() + slice);
        for (const Wave& w : board_->waves)
            to = std::min(to, std::max(w.next, pic.cycles() + 1));
        pic.run(to - pic.cycles());
        for (Wave& w : board_->waves) {
            // A change due just when the run ends is the next step's: after a check there,
            // or never when the wave stops there.
            while (w.next < pic.cycles() || (w.next == pic.cycles() && pic.cycles() < end)) {
                w.level = !w.level;
                pic.setInputLevel(w.pin.port, w.pin.bit, w.level);
                ++w.count;
                // From the start the wave falls after its high part and rises a period
                // later: after an odd number of changes it rises next, after an even one falls.
                const double at =
                    w.count % 2
                        ? double(w.start) + double((w.count + 1) / 2) * w.periodCycles
                        : double(w.start) + double(w.count / 2) * w.periodCycles + w.highCycles;
                // The max keeps change times strictly increasing when rounding would put a change
                // at or before the previous one, as with periods of about one cycle.
                w.next = std::max<std::uint64_t>(std::uint64_t(std::llround(at)), w.next + 1);
            }
        }
        // On a breakpoint the waves have already been brought up to date; the caller decides
        // whether this was the address it wanted.
        if (pic.stopReason() == sim::StopReason::Breakpoint) {
            collectSerial();
            return true;
        }
        collectSerial();
        if (done()) return true;
    }
    return false;
}

void ScenarioRun::runFor(std::uint64_t cycles) {
    runUntil(board_->pic.cycles() + cycles, [] { return false; });
}

std::optional<int> ScenarioRun::labelAddress(const QString& label) const {
    return cod_.DireccionEtiqueta(label);
}

// Returns true at once, without running, if the PC is already at the address. Stops at other
// breakpoints resume the loop, and the temporary breakpoint is removed whatever the outcome.
bool ScenarioRun::runToAddress(int address, std::uint64_t end) {
    sim::Pic16F87x& pic = board_->pic;
    if (pic.pc() == address) return true;
    pic.setBreakpoint(address, true);
    bool reached = false;
    while (pic.cycles() < end) {
        if (!runUntil(end, [] { return false; })) break;
        if (pic.stopReason() == sim::StopReason::Breakpoint && pic.pc() == address) {
            reached = true;
            break;
        }
    }
    pic.setBreakpoint(address, false);
    return reached;
}

// Only check steps produce results; each is numbered from 1 by its position among all the steps.
std::vector<CheckResult> ScenarioRun::run() {
    std::vector<CheckResult> results;
    sim::Pic16F87x& pic = board_->pic;
    const std::uint32_t hz = pic.clockHz();
    for (std::size_t i = 0; i < scenario_.steps.size(); ++i) {
        const Step& s = scenario_.steps[i];
        switch (s.kind) {
        case StepKind::Delay:
            runFor(s.duration.toCycles(hz));
            break;
        case StepKind::WriteSerial:
            board_->line.send(s.bytes, pic.cycles());
            break;
        case StepKind::SetPin:
            pic.setInputLevel(s.pin.port, s.pin.bit, s.value != 0);
            break;
        case StepKind::SetAnalog:
            pic.pinBus().setVoltage(s.pin, s.volts);
            break;
        case StepKind::PressKey: {
            // The dereference relies on the reader having refused unknown key labels. The key is
            // held for the step's duration and then released.
            const auto [row, column] = *sim::Keypad::place(s.keyLabel);
            board_->parts->Tecla(row, column, true);
            runFor(s.duration.toCycles(hz));
            board_->parts->Tecla(row, column, false);
            break;
        }
        case StepKind::SquareWave: {
            auto& waves = board_->waves;
            // A new wave on a pin replaces any earlier one there.
            waves.erase(std::remove_if(waves.begin(), waves.end(),
                                       [&](const Wave& w) { return w.pin == s.pin; }),
                        waves.end());
            // Degenerate waves become a fixed level. A frequency ≤ 0 or a duty ≤ 0 holds the pin
            // low; a duty ≥ 100 with a positive frequency holds it high.
            if (s.frequencyHz <= 0 || s.dutyPercent <= 0 || s.dutyPercent >= 100) {
                pic.setInputLevel(s.pin.port, s.pin.bit, s.frequencyHz > 0 && s.dutyPercent >= 100);
                break;
            }
            // At a 4 MHz clock and 1 kHz this is 1,000,000 / 1000 = 1000 cycles. With duty 25 the
            // pin is high for 250 cycles, so the first fall is due 250 cycles from now.
            const double period = hz / 4.0 / s.frequencyHz;
            Wave w{s.pin, period, period * s.dutyPercent / 100.0, pic.cycles(), 0, true, 0};
            w.next = pic.cycles() +
                     std::max<std::uint64_t>(1, std::uint64_t(std::llround(w.highCycles)));
            pic.setInputLevel(s.pin.port, s.pin.bit, true);
            waves.push_back(w);
            break;
        }
        // Waves and the received serial text in pending_ survive the reset.
        case StepKind::Reset:
            pic.reset();
            break;
        default:
            results.push_back(check(s, int(i) + 1));
            break;
        }
    }
    return results;
}

// finish stamps the pass flag, cycle and time when the check ends, which comes after any waiting
// the check did.
CheckResult ScenarioRun::check(const Step& s, int index) {
    sim::Pic16F87x& pic = board_->pic;
    const std::uint32_t hz = pic.clockHz();
    CheckResult r;
    r.step = index;
    r.key = s.key;
    r.line = s.line;
    r.points = s.points;
    r.message = s.message;
    const auto finish = [&](bool passed) {
        r.passed = passed;
        r.cycle = pic.cycles();
        r.seconds = seconds();
        return r;
    };
    switch (s.kind) {
    // Text that already arrived is searched before running. On success, everything up to and
    // including the first match is dropped, so the next wait sees only newer text.
    case StepKind::WaitSerial: {
        r.expected = shown(s.bytes);
        const std::uint64_t end = pic.cycles() + s.duration.toCycles(hz);
        const auto found = [&] { return pending_.contains(s.bytes); };
        collectSerial();
        const bool ok = found() || runUntil(end, found);
        if (ok) {
            r.got = r.expected;
            pending_.remove(0, pending_.indexOf(s.bytes) + s.bytes.size());
        } else {
            r.got = pending_.isEmpty() ? QStringLiteral("nada en %1").arg(s.duration.text())
                                       : shown(pending_);
        }
        return finish(ok);
    }
    case StepKind::WaitLabel: {
        r.expected = QStringLiteral("llegar a %1 antes de %2").arg(s.label, s.duration.text());
        const std::optional<int> address = labelAddress(s.label);
        if (!address) {
            r.got = QStringLiteral("el programa no tiene la etiqueta %1").arg(s.label);
            return finish(false);
        }
        // The wait limit is counted from the current cycle.
        const bool ok = runToAddress(*address, pic.cycles() + s.duration.toCycles(hz));
        r.got = ok ? QStringLiteral("llegó a %1").arg(s.label)
                   : QStringLiteral("no llegó en %1").arg(s.duration.text());
        return finish(ok);
    }
    // Reads the level as it is now; the check runs no cycles.
    case StepKind::ExpectPin: {
        const int level = pic.pinLevel(s.pin.port, s.pin.bit) ? 1 : 0;
        r.expected = QStringLiteral("%1 = %2").arg(sim::pinName(s.pin)).arg(s.value);
        r.got = QStringLiteral("%1 = %2").arg(sim::pinName(s.pin)).arg(level);
        return finish(level == s.value);
    }
    // ExpectLcd compares one row, numbered from 1 by value. ExpectLcdScreen starts at row 0 and is
    // padded with empty rows up to the display's height, so rows it leaves out must be blank.
    // Example: one line on a 2-row LCD wants ["HOLA", ""]. With no LCD the check fails.
    case StepKind::ExpectLcd:
    case StepKind::ExpectLcdScreen: {
        sim::Hd44780* lcd = board_->parts->lcd();
        QStringList want = s.kind == StepKind::ExpectLcd ? QStringList{s.text} : s.screen;
        const int first = s.kind == StepKind::ExpectLcd ? s.value - 1 : 0;
        if (s.kind == StepKind::ExpectLcdScreen && lcd)
            while (want.size() < lcd->geometry().rows)
                want << QString();
        QStringList have;
        for (int k = 0; k < want.size(); ++k)
            have << (lcd ? trimmedRight(lcd->rowText(first + k)) : QString());
        for (QString& w : want)
            w = trimmedRight(w);
        const auto join = [](const QStringList& l) {
            QStringList q;
            for (const QString& t : l)
                q << QStringLiteral("\"%1\"").arg(t);
            return q.join(QStringLiteral(" / "));
        };
        r.expected = join(want);
        r.got = lcd ? join(have) : QStringLiteral("sin LCD conectado");
        return finish(lcd && want == have);
    }
    // Without a name the numeric address is used. A program symbol that is not a label uses its
    // value masked to 0–0x1FF (0x2A0 becomes 0x0A0). Any other name is looked up as an uppercased
    // SFR name.
    case StepKind::ExpectRegister: {
        std::optional<int> address;
        QString name = s.name;
        if (name.isEmpty()) {
            address = s.address;
            name = QStringLiteral("0x") + TextoHex(s.address, 3);
        } else if (const auto sym = cod_.Simbolo(name);
                   sym && sym->tipo != TipoSimboloCod::Etiqueta) {
            address = int(sym->valor & 0x1FF);
        } else {
            address = sim::sfrAddress(name.toUpper());
        }
        r.expected = QStringLiteral("%1 = %2").arg(name, hexByte(s.value));
        if (!address) {
            r.got = QStringLiteral("el programa no tiene %1").arg(name);
            return finish(false);
        }
        const int v = pic.readRegister(*address);
        r.got = QStringLiteral("%1 = %2").arg(name, hexByte(v));
        return finish(v == s.value);
    }
    case StepKind::ExpectEeprom: {
        const int v = pic.eeprom(s.address);
        r.expected = QStringLiteral("EEPROM[%1] = %2").arg(hexByte(s.address), hexByte(s.value));
        r.got = QStringLiteral("EEPROM[%1] = %2").arg(hexByte(s.address), hexByte(v));
        return finish(v == s.value);
    }
    // Every byte is compared and listed, even after a mismatch, so the report shows the whole
    // range.
    case StepKind::ExpectI2cEeprom: {
        QStringList want, have;
        bool same = true;
        for (std::size_t k = 0; k < s.values.size(); ++k) {
            const int v = board_->i2c.byte(s.address + int(k));
            want << TextoByte(s.values[k]);
            have << TextoByte(v);
            same = same && v == s.values[k];
        }
        const QString at = QStringLiteral("24LC256[0x%1]").arg(TextoHex(s.address, 4));
        r.expected = QStringLiteral("%1 = %2").arg(at, want.join(QLatin1Char(' ')));
        r.got = QStringLiteral("%1 = %2").arg(at, have.join(QLatin1Char(' ')));
        return finish(same);
    }
    // The check runs no cycles. Exact consumes all pending text, Contains consumes through the
    // first match, and Regex consumes up to the match's end. Latin-1 gives one character per byte,
    // so capturedEnd is also a byte count. The report is taken before anything is removed, and on
    // failure nothing is removed.
    case StepKind::ExpectSerial: {
        collectSerial();
        bool ok = false;
        qsizetype consumed = 0;
        switch (s.match) {
        case SerialMatch::Exact:
            r.expected = QStringLiteral("exactamente %1").arg(shown(s.bytes));
            ok = pending_ == s.bytes;
            consumed = pending_.size();
            break;
        case SerialMatch::Contains: {
            r.expected = QStringLiteral("que contenga %1").arg(shown(s.bytes));
            const qsizetype at = pending_.indexOf(s.bytes);
            ok = at >= 0;
            consumed = at + s.bytes.size();
            break;
        }
        case SerialMatch::Regex: {
            r.expected = QStringLiteral("que case con /%1/").arg(s.text);
            const QRegularExpressionMatch m =
                QRegularExpression(s.text).match(QString::fromLatin1(pending_));
            ok = m.hasMatch();
            consumed = m.capturedEnd();
            break;
        }
        }
        r.got = pending_.isEmpty() ? QStringLiteral("nada") : shown(pending_);
        if (ok) pending_.remove(0, consumed);
        return finish(ok);
    }
    // The pin must be one the logic analyzer watches. Frequency and period tolerances are
    // relative: 0.05 accepts 950–1050 Hz for 1000 Hz. Duty tolerance is in percentage points: 0.05
    // accepts 45–55 for 50.
    case StepKind::ExpectWaveform: {
        sim::LogicAnalyzer& analyzer = board_->parts->analizador();
        const auto& pins = analyzer.pins();
        const auto it = std::find(pins.begin(), pins.end(), s.pin);
        QStringList want, have;
        const QString tol = formatNumber(s.tolerance * 100);
        if (s.expectFrequency)
            want << QStringLiteral("%1 Hz ±%2%").arg(formatNumber(*s.expectFrequency), tol);
        if (s.expectPeriod)
            want << QStringLiteral("periodo %1 ±%2%").arg(formatSeconds(*s.expectPeriod), tol);
        if (s.expectDuty)
            want << QStringLiteral("ciclo %1% ±%2").arg(formatNumber(*s.expectDuty), tol);
        r.expected =
            QStringLiteral("%1: %2").arg(sim::pinName(s.pin), want.join(QStringLiteral(", ")));
        sim::LogicAnalyzer::Measurement m;
        if (it != pins.end()) m = analyzer.measure(int(it - pins.begin()), pic.cycles());
        if (!m.valid) {
            r.got =
                QStringLiteral("%1: sin onda (ningún periodo completo)").arg(sim::pinName(s.pin));
            return finish(false);
        }
        bool ok = true;
        const auto near = [&](double measured, double wanted) {
            return std::abs(measured - wanted) <= s.tolerance * std::abs(wanted);
        };
        if (s.expectFrequency) {
            have << QStringLiteral("%1 Hz").arg(formatNumber(m.frequencyHz));
            ok = ok && near(m.frequencyHz, *s.expectFrequency);
        }
        if (s.expectPeriod) {
            have << QStringLiteral("periodo %1").arg(formatSeconds(m.periodSeconds));
            ok = ok && near(m.periodSeconds, *s.expectPeriod);
        }
        if (s.expectDuty) {
            have << QStringLiteral("ciclo %1%").arg(formatNumber(m.dutyPercent));
            ok = ok && std::abs(m.dutyPercent - *s.expectDuty) <= s.tolerance * 100;
        }
        r.got = QStringLiteral("%1: %2").arg(sim::pinName(s.pin), have.join(QStringLiteral(", ")));
        return finish(ok);
    }
    // Counts cycles from reaching `from` (or from now, when there is none) to reaching `to`. Both
    // waits share one time limit counted from the start of the step.
    case StepKind::ExpectCycles: {
        QString want;
        if (s.minCycles) want = QStringLiteral("al menos %1").arg(*s.minCycles);
        if (s.maxCycles)
            want += (want.isEmpty() ? QString() : QStringLiteral(" y ")) +
                    QStringLiteral("como mucho %1").arg(*s.maxCycles);
        r.expected =
            (s.from.isEmpty() ? QStringLiteral("hasta %1: %2 ciclos").arg(s.to, want)
                              : QStringLiteral("de %1 a %2: %3 ciclos").arg(s.from, s.to, want));
        const std::uint64_t end = pic.cycles() + s.duration.toCycles(hz);
        std::optional<int> from;
        if (!s.from.isEmpty() && !(from = labelAddress(s.from))) {
            r.got = QStringLiteral("el programa no tiene la etiqueta %1").arg(s.from);
            return finish(false);
        }
        const std::optional<int> to = labelAddress(s.to);
        if (!to) {
            r.got = QStringLiteral("el programa no tiene la etiqueta %1").arg(s.to);
            return finish(false);
        }
        if (from && !runToAddress(*from, end)) {
            r.got = QStringLiteral("no llegó a %1 en %2").arg(s.from, s.duration.text());
            return finish(false);
        }
        const std::uint64_t start = pic.cycles();
        // From a label, the first instruction runs before the other label is looked for.
        if (from && *from == *to) pic.step();
        if (!runToAddress(*to, end)) {
            r.got = QStringLiteral("no llegó a %1 en %2").arg(s.to, s.duration.text());
            return finish(false);
        }
        const std::uint64_t n = pic.cycles() - start;
        r.got = QStringLiteral("%1 ciclos").arg(n);
        return finish((!s.minCycles || n >= *s.minCycles) && (!s.maxCycles || n <= *s.maxCycles));
    }
    // Any other step kind fails as a check.
    default:
        return finish(false);
    }
}

} // namespace vireo::practicals

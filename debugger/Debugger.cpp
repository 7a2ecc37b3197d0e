#include "debugger/Debugger.h"

#include "debugger/PartRegisters.h"
#include "device/RegisterNames.h"
#include "memory/ArchivoCod.h"

#include <algorithm>
#include <limits>

namespace vireo::sim {

namespace {

constexpr int STATUS = 0x003, PORTA = 0x005, PORTE = 0x009, INTCON = 0x00B;
constexpr int ADCON1 = 0x09F, EECON1 = 0x18C, EECON2 = 0x18D;
constexpr std::uint8_t kGIE = 0x80, kTO = 0x10, kWR = 0x02, kWREN = 0x04;
constexpr std::uint16_t kErased = 0x3FFF;
// A step into that meets a sleeping device waits this long for it to wake.
constexpr std::uint64_t kStepBudget = 100'000'000;

// ADCON1's PCFG3:PCFG0: which of AN7..AN0 are analog (the data sheet's A/D port table).
constexpr std::uint8_t kAnalogChannels[16] = {0xFF, 0xFF, 0x1F, 0x1F, 0x0B, 0x0B, 0x00, 0x00,
                                              0xFF, 0x3F, 0x3F, 0x3F, 0x1F, 0x0F, 0x01, 0x0D};

std::uint8_t analogPins(int port, std::uint8_t adcon1) {
    const std::uint8_t channels = kAnalogChannels[adcon1 & 0x0F];
    if (port == PORTA) return std::uint8_t((channels & 0x0F) | ((channels & 0x10) << 1));
    if (port == PORTE) return std::uint8_t(channels >> 5);
    return 0;
}

bool isCall(std::uint16_t w) {
    return (w & 0x3800) == 0x2000;
}

std::optional<int> parseValue(QString t) {
    t = t.trimmed();
    bool ok = false;
    int v = -1;
    if (t.size() == 3 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')))
        v = t[1].unicode();
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toInt(&ok, 16);
    else if (t.startsWith(QLatin1String("0b"), Qt::CaseInsensitive))
        v = t.mid(2).toInt(&ok, 2);
    else if (t.startsWith(QLatin1String("b'"), Qt::CaseInsensitive) &&
             t.endsWith(QLatin1Char('\'')))
        v = t.mid(2, t.size() - 3).toInt(&ok, 2);
    else if (t.endsWith(QLatin1Char('h'), Qt::CaseInsensitive))
        v = t.left(t.size() - 1).toInt(&ok, 16);
    else
        v = t.toInt(&ok, 10);
    if (t.size() == 3 && t.startsWith(QLatin1Char('\''))) ok = v >= 0;
    if (!ok || v < 0 || v > 0xFF) return std::nullopt;
    return v;
}

} // namespace

QString diagnosticText(DiagnosticKind kind) {
    switch (kind) {
    case DiagnosticKind::StackOverflow:
        return QStringLiteral("Desbordamiento de la pila: la novena llamada (CALL o interrupción) "
                              "borra la dirección de vuelta más antigua; la pila tiene 8 niveles.");
    case DiagnosticKind::StackUnderflow:
        return QStringLiteral("Retorno con la pila vacía: RETURN, RETLW o RETFIE sin un CALL o una "
                              "interrupción antes; el programa vuelve a una dirección que nadie "
                              "guardó.");
    case DiagnosticKind::ErasedMemory:
        return QStringLiteral("El programa se sale de su código y ejecuta memoria borrada "
                              "(3FFF): falta un GOTO o un bucle al final.");
    case DiagnosticKind::AnalogPinRead:
        return QStringLiteral("Lectura de una patilla analógica: con este ADCON1 la patilla es "
                              "una entrada analógica y se lee 0 (ADCON1 = 0x06 las hace "
                              "digitales).");
    case DiagnosticKind::UnimplementedRegister:
        return QStringLiteral("Escritura en un registro que no existe: revise el banco (RP0, RP1) "
                              "y la dirección.");
    case DiagnosticKind::InterruptFallThrough:
        return QStringLiteral("La ejecución llega a 0x0004, el vector de interrupción, sin una "
                              "interrupción: falta un GOTO que salte la rutina de interrupción.");
    case DiagnosticKind::InterruptNoHandler:
        return QStringLiteral("Interrupciones habilitadas (GIE) sin una rutina de interrupción "
                              "que termine en RETFIE.");
    case DiagnosticKind::WatchdogReset:
        return QStringLiteral("Reinicio por el perro guardián (watchdog): el programa no ejecutó "
                              "CLRWDT a tiempo.");
    case DiagnosticKind::EepromUnlock:
        return QStringLiteral("Escritura en la EEPROM sin la secuencia de desbloqueo (WREN a 1, "
                              "0x55 y 0xAA en EECON2 justo antes de WR): no se escribe nada.");
    }
    return {};
}

QString diagnosticName(DiagnosticKind kind) {
    switch (kind) {
    case DiagnosticKind::StackOverflow:
        return QStringLiteral("Pila desbordada");
    case DiagnosticKind::StackUnderflow:
        return QStringLiteral("Pila vacía");
    case DiagnosticKind::ErasedMemory:
        return QStringLiteral("Memoria borrada");
    case DiagnosticKind::AnalogPinRead:
        return QStringLiteral("Patilla analógica");
    case DiagnosticKind::UnimplementedRegister:
        return QStringLiteral("Registro inexistente");
    case DiagnosticKind::InterruptFallThrough:
        return QStringLiteral("Vector de interrupción");
    case DiagnosticKind::InterruptNoHandler:
        return QStringLiteral("Interrupción sin RETFIE");
    case DiagnosticKind::WatchdogReset:
        return QStringLiteral("Perro guardián");
    case DiagnosticKind::EepromUnlock:
        return QStringLiteral("Desbloqueo de la EEPROM");
    }
    return {};
}

Debugger::Debugger(Pic16F87x& pic, std::size_t historyCapacity)
    : pic_(pic), history_(historyCapacity), breakAt_(Pic16F87x::kProgramWords, false),
      marked_(Pic16F87x::kProgramWords, false) {
    pic_.attachMonitor(this, &history_);
}

Debugger::~Debugger() {
    pic_.attachMonitor(nullptr, nullptr);
    pic_.clearBreakpoints();
}

void Debugger::setHistoryEnabled(bool on) {
    historyOn_ = on;
    pic_.attachMonitor(this, on ? &history_ : nullptr);
}

// A run to a breakpoint with no history and every diagnostic silenced needs nothing from inside
// the core: it runs the device's plain loop, and the return addresses are not followed then.
void Debugger::attachForRun() {
    const bool quiet = !historyOn_ && (goal_.kind == Goal::Continue || goal_.kind == Goal::RunTo) &&
                       std::all_of(silenced_.begin(), silenced_.end(), [](bool s) { return s; });
    if (quiet) {
        pic_.attachMonitor(nullptr, nullptr);
        pic_.setCallDepth(0);
    } else {
        pic_.attachMonitor(this, historyOn_ ? &history_ : nullptr);
    }
}

void Debugger::begin(bool stopped) {
    history_.clear();
    snapshots_.clear();
    log_.clear();
    logNext_ = 0;
    goal_ = {};
    engine_ = {};
    engine_.resetCycle = pic_.cycles();
    pic_.setCallDepth(0);
    stack_.clear();
    erasedNext_ = -1;
    diagnostics_.clear();
    seen_.clear();
    stopwatchZero_ = pic_.cycles();
    lastProgramAddress_ = -1;
    hasRetfie_ = false;
    for (int a = 0; a < Pic16F87x::kProgramWords; ++a) {
        const std::uint16_t w = pic_.programWord(a) & 0x3FFF;
        if (w != kErased) lastProgramAddress_ = a;
        if (w == 0x0009) hasRetfie_ = true;
    }
    for (Breakpoint& b : breakpoints_)
        b.hits = 0;
    for (DataBreakpoint& d : dataBreakpoints_)
        d.hits = 0;
    lastStopCycle_ = stopped ? pic_.cycles() : ~std::uint64_t(0);
    for (std::size_t i = 0; i < levels_.size(); ++i)
        levels_[i] = pic_.inputLevel(Port(i >> 3), int(i & 7));
    takeSnapshot();
    captureBefore();
    changed_.reset();
    wChanged_ = false;
}

// ---------------------------------------------------------------------------------------------
// Names and conditions

std::optional<int> Debugger::registerNamed(const QString& text) const {
    const QString name = text.trimmed();
    if (name.isEmpty()) return std::nullopt;
    if (name.compare(QLatin1String("W"), Qt::CaseInsensitive) == 0) return -1;
    if (cod_) {
        if (const auto s = cod_->Simbolo(name); s && s->tipo != TipoSimboloCod::Etiqueta)
            return int(s->valor & 0x1FF);
    }
    if (const auto a = sfrAddress(name)) return a;
    if (const auto a = sfrAddress(name.toUpper())) return a;
    bool ok = false;
    int v = -1;
    if (name.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = name.mid(2).toInt(&ok, 16);
    else if (name.endsWith(QLatin1Char('h'), Qt::CaseInsensitive))
        v = name.left(name.size() - 1).toInt(&ok, 16);
    if (ok && v >= 0 && v < 0x200) return v;
    return std::nullopt;
}

std::optional<Condition> Debugger::parseCondition(const QString& text, QString* error) const {
    static const std::pair<const char*, Condition::Op> kOps[] = {
        {"==", Condition::Op::Eq}, {"!=", Condition::Op::Ne}, {"<=", Condition::Op::Le},
        {">=", Condition::Op::Ge}, {"<", Condition::Op::Lt},  {">", Condition::Op::Gt},
        {"&", Condition::Op::And}, {"=", Condition::Op::Eq}};
    QString left = text.trimmed(), right;
    Condition c;
    for (const auto& [symbol, op] : kOps) {
        const qsizetype at = left.indexOf(QLatin1String(symbol));
        if (at > 0) {
            right = left.mid(at + qsizetype(qstrlen(symbol)));
            left = left.left(at);
            c.op = op;
            break;
        }
    }
    const auto address = registerNamed(left);
    if (!address) {
        if (error) *error = QStringLiteral("Nombre o registro desconocido: %1").arg(left.trimmed());
        return std::nullopt;
    }
    c.address = *address;
    if (c.op != Condition::Op::NonZero) {
        const auto value = parseValue(right);
        if (!value) {
            if (error)
                *error = QStringLiteral("Valor no válido (0 a 255, 0x.. o ..h): %1")
                             .arg(right.trimmed());
            return std::nullopt;
        }
        c.value = std::uint8_t(*value);
    }
    return c;
}

bool Debugger::evaluate(const Condition& c) const {
    const std::uint8_t v = c.address < 0 ? pic_.w() : pic_.readRegister(c.address);
    switch (c.op) {
    case Condition::Op::NonZero:
        return v != 0;
    case Condition::Op::Eq:
        return v == c.value;
    case Condition::Op::Ne:
        return v != c.value;
    case Condition::Op::Lt:
        return v < c.value;
    case Condition::Op::Le:
        return v <= c.value;
    case Condition::Op::Gt:
        return v > c.value;
    case Condition::Op::Ge:
        return v >= c.value;
    case Condition::Op::And:
        return (v & c.value) != 0;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Breakpoints

int Debugger::addBreakpoint(int address, const QString& condition, int hitCount, QString* error) {
    Breakpoint b;
    b.address = address & (Pic16F87x::kProgramWords - 1);
    if (!condition.trimmed().isEmpty()) {
        b.condition = parseCondition(condition, error);
        if (!b.condition) return 0;
        b.conditionText = condition.trimmed();
    }
    b.hitCount = std::max(0, hitCount);
    b.id = nextId();
    breakpoints_.push_back(b);
    rebuildBreakpointMap();
    return b.id;
}

int Debugger::addDataBreakpoint(int address, DataBreakpoint::Kind kind) {
    DataBreakpoint d;
    d.address = address & 0x1FF;
    d.kind = kind;
    d.id = nextId();
    dataBreakpoints_.push_back(d);
    return d.id;
}

bool Debugger::removeBreakpoint(int id) {
    const auto b = std::find_if(breakpoints_.begin(), breakpoints_.end(),
                                [id](const Breakpoint& x) { return x.id == id; });
    if (b != breakpoints_.end()) {
        breakpoints_.erase(b);
        rebuildBreakpointMap();
        return true;
    }
    const auto d = std::find_if(dataBreakpoints_.begin(), dataBreakpoints_.end(),
                                [id](const DataBreakpoint& x) { return x.id == id; });
    if (d == dataBreakpoints_.end()) return false;
    dataBreakpoints_.erase(d);
    return true;
}

bool Debugger::setEnabled(int id, bool enabled) {
    for (Breakpoint& b : breakpoints_)
        if (b.id == id) {
            b.enabled = enabled;
            rebuildBreakpointMap();
            return true;
        }
    for (DataBreakpoint& d : dataBreakpoints_)
        if (d.id == id) {
            d.enabled = enabled;
            return true;
        }
    return false;
}

bool Debugger::setCondition(int id, const QString& condition, QString* error) {
    for (Breakpoint& b : breakpoints_) {
        if (b.id != id) continue;
        if (condition.trimmed().isEmpty()) {
            b.condition.reset();
            b.conditionText.clear();
            return true;
        }
        const auto c = parseCondition(condition, error);
        if (!c) return false;
        b.condition = c;
        b.conditionText = condition.trimmed();
        return true;
    }
    return false;
}

bool Debugger::setHitCount(int id, int hitCount) {
    for (Breakpoint& b : breakpoints_)
        if (b.id == id) {
            b.hitCount = std::max(0, hitCount);
            b.hits = 0;
            return true;
        }
    return false;
}

void Debugger::clearBreakpoints() {
    breakpoints_.clear();
    dataBreakpoints_.clear();
    rebuildBreakpointMap();
}

void Debugger::rebuildBreakpointMap() {
    std::fill(breakAt_.begin(), breakAt_.end(), false);
    for (const Breakpoint& b : breakpoints_)
        if (b.enabled) breakAt_[std::size_t(b.address)] = true;
}

bool Debugger::breakpointHolds(std::uint16_t pc, bool countHit) {
    bool stop = false;
    for (Breakpoint& b : breakpoints_) {
        if (!b.enabled || b.address != pc) continue;
        if (b.condition && !evaluate(*b.condition)) continue;
        if (!countHit) return true;
        ++b.hits;
        if (b.hitCount <= 1 || b.hits >= b.hitCount) {
            if (!stop) stopId_ = b.id;
            stop = true;
        }
    }
    return stop;
}

// ---------------------------------------------------------------------------------------------
// Running

bool Debugger::needsSingleStep(std::uint16_t pc) const {
    if (changedSfr_) return true;
    if (!marked_[pc]) return false;
    // Asleep on a marked address: the core would run it on waking without a look.
    if (pic_.sleeping()) return true;
    // The places a diagnostic looks at from outside the instruction.
    return (pc == 0x0003 && !silenced_[std::size_t(DiagnosticKind::InterruptFallThrough)]) ||
           (pc > lastProgramAddress_ && !silenced_[std::size_t(DiagnosticKind::ErasedMemory)]);
}

Stop Debugger::stepInto() {
    goal_ = {Goal::StepInto, -1, 0};
    captureBefore();
    return run(kStepBudget);
}

Stop Debugger::stepOver(std::uint64_t budget) {
    const std::uint16_t pc = pic_.pc();
    const std::uint16_t word = pic_.programWord(pc) & 0x3FFF;
    if (isCall(word) && !pic_.sleeping())
        goal_ = {Goal::StepOver, (pc + 1) & (Pic16F87x::kProgramWords - 1),
                 std::size_t(pic_.callDepth())};
    else
        goal_ = {Goal::StepInto, -1, 0};
    captureBefore();
    return run(goal_.kind == Goal::StepInto ? kStepBudget : budget);
}

Stop Debugger::stepOut(std::uint64_t budget) {
    const int depth = pic_.callDepth();
    goal_ = {Goal::StepOut, depth > 0 ? int(pic_.returnAddress(0)) : -1, std::size_t(depth)};
    captureBefore();
    return run(budget);
}

Stop Debugger::runTo(int address, std::uint64_t budget) {
    goal_ = {Goal::RunTo, address & (Pic16F87x::kProgramWords - 1), 0};
    captureBefore();
    return run(budget);
}

Stop Debugger::continueRun(std::uint64_t budget) {
    goal_ = {Goal::Continue, -1, 0};
    captureBefore();
    return run(budget);
}

Stop Debugger::resume(std::uint64_t budget) {
    if (goal_.kind == Goal::None) goal_ = {Goal::Continue, -1, 0};
    return run(budget);
}

void Debugger::pause() {
    pauseRequested_.store(true, std::memory_order_relaxed);
}

Stop Debugger::finish(Stop::Reason reason, int id) {
    goal_ = {};
    attachForRun(); // steps, replays and going back follow the stack again
    pauseRequested_.store(false, std::memory_order_relaxed);
    applyDueInputs();
    lastStopCycle_ = pic_.cycles();
    captureChanges();
    refreshStack();
    return Stop{reason, id, pic_.pc(), pic_.cycles()};
}

void Debugger::refreshStack() {
    stack_.clear();
    for (int level = pic_.callDepth() - 1; level >= 0; --level)
        stack_.push_back(pic_.returnAddress(level));
}

Stop Debugger::run(std::uint64_t budget) {
    // Long enough to cost nothing, short enough for pause() to be heard soon.
    constexpr std::uint64_t kSlice = 1'000'000;
    const std::uint64_t start = pic_.cycles();
    const std::uint64_t end = budget > std::numeric_limits<std::uint64_t>::max() - start
                                  ? ~std::uint64_t(0)
                                  : start + budget;
    bool first = start == lastStopCycle_;
    noticeOutsideLevels();
    syncMarks();
    rememberChanged();
    attachForRun();
    for (;;) {
        applyDueInputs();
        const std::uint16_t pc = pic_.pc();
        if (!first && !pic_.sleeping()) {
            if (pc == goal_.address) {
                const auto depth = std::size_t(pic_.callDepth());
                if (goal_.kind == Goal::RunTo) return finish(Stop::Reason::Reached);
                if (goal_.kind == Goal::StepOver && depth <= goal_.depth)
                    return finish(Stop::Reason::Step);
                if (goal_.kind == Goal::StepOut && depth < goal_.depth)
                    return finish(Stop::Reason::Reached);
            }
            if (breakAt_[pc] && breakpointHolds(pc, true))
                return finish(Stop::Reason::Breakpoint, stopId_);
        }
        first = false;
        if (pauseRequested_.load(std::memory_order_relaxed)) return finish(Stop::Reason::Paused);
        if (pic_.cycles() >= end) {
            captureChanges();
            refreshStack();
            return Stop{Stop::Reason::Budget, 0, pc, pic_.cycles()};
        }
        if (goal_.kind == Goal::StepInto || needsSingleStep(pc)) {
            const Outcome o = advance(false);
            if (o.dataHit) return finish(Stop::Reason::DataBreakpoint, o.dataHit);
            if (o.diagnosticStop) return finish(Stop::Reason::Diagnostic);
            if (goal_.kind == Goal::StepInto && (o.executed || o.vectored))
                return finish(Stop::Reason::Step);
            continue;
        }
        // The device at its own speed up to the next thing to look at: the core stops at
        // marked addresses and writes by itself.
        const Halt h =
            runFree(std::min({end, nextSnapshot_, nextInputCycle(), pic_.cycles() + kSlice}));
        if (h.dataHit) return finish(Stop::Reason::DataBreakpoint, h.dataHit);
        if (h.diagnosticStop) return finish(Stop::Reason::Diagnostic);
        if (pic_.cycles() >= nextSnapshot_) takeSnapshot();
    }
}

Debugger::Halt Debugger::runFree(std::uint64_t until) {
    Halt h;
    diagnosticStop_ = false;
    if (until > pic_.cycles()) pic_.run(until - pic_.cycles());
    if (pic_.stopReason() == StopReason::DataBreakpoint) h.dataHit = dataHit(pic_.stopRegister());
    h.diagnosticStop = diagnosticStop_;
    return h;
}

std::uint64_t Debugger::nextInputCycle() const {
    return logNext_ < log_.size() ? log_[logNext_].cycle : ~std::uint64_t(0);
}

bool Debugger::gpr(int canonical) {
    const int offset = canonical & 0x7F;
    return offset >= 0x20 || (canonical >= 0x100 && offset >= 0x10);
}

int Debugger::dataHit(int canonical) {
    int id = 0;
    for (std::size_t i = 0; i < dataBreakpoints_.size(); ++i) {
        DataBreakpoint& d = dataBreakpoints_[i];
        if (!d.enabled || canonicalRegister(d.address) != canonical) continue;
        if (d.kind == DataBreakpoint::Kind::Written) {
            ++d.hits;
            if (!id) id = d.id;
        } else if (gpr(canonical)) {
            const std::uint8_t v = pic_.readRegister(d.address);
            if (v != changedBefore_[i]) {
                ++d.hits;
                if (!id) id = d.id;
            }
            changedBefore_[i] = v;
        }
    }
    return id;
}

void Debugger::rememberChanged() {
    changedBefore_.resize(dataBreakpoints_.size());
    for (std::size_t i = 0; i < dataBreakpoints_.size(); ++i)
        changedBefore_[i] = pic_.readRegister(dataBreakpoints_[i].address);
}

void Debugger::syncMarks() {
    constexpr int kWords = Pic16F87x::kProgramWords;
    std::vector<bool> want(breakAt_);
    if (goal_.address >= 0) want[std::size_t(goal_.address)] = true;
    if (!silenced_[std::size_t(DiagnosticKind::InterruptFallThrough)]) want[3] = true;
    if (!silenced_[std::size_t(DiagnosticKind::ErasedMemory)])
        for (int a = lastProgramAddress_ + 1; a < kWords; ++a)
            want[std::size_t(a)] = true;
    for (int a = 0; a < kWords; ++a)
        if (want[std::size_t(a)] != marked_[std::size_t(a)]) {
            pic_.setBreakpoint(a, want[std::size_t(a)]);
            marked_[std::size_t(a)] = want[std::size_t(a)];
        }

    enum : std::uint8_t { kStop = 1, kWrite = 2, kRead = 4 };
    std::array<std::uint8_t, Pic16F87x::kRegisterFileSize> marks{};
    changedSfr_ = false;
    for (const DataBreakpoint& d : dataBreakpoints_) {
        if (!d.enabled) continue;
        const int c = canonicalRegister(d.address);
        if (d.kind == DataBreakpoint::Kind::Written || gpr(c))
            marks[std::size_t(c)] |= kStop;
        else
            changedSfr_ = true;
    }
    if (!silenced_[std::size_t(DiagnosticKind::UnimplementedRegister)])
        for (int a = 0; a < Pic16F87x::kRegisterFileSize; ++a)
            if (!implementedOnPart(pic_.part(), a))
                marks[std::size_t(canonicalRegister(a))] |= kWrite;
    if (!silenced_[std::size_t(DiagnosticKind::EepromUnlock)]) {
        marks[EECON1] |= kWrite;
        marks[EECON2] |= kWrite;
    }
    if (!silenced_[std::size_t(DiagnosticKind::InterruptNoHandler)] && !hasRetfie_)
        marks[INTCON] |= kWrite;
    if (!silenced_[std::size_t(DiagnosticKind::AnalogPinRead)]) {
        marks[PORTA] |= kRead;
        marks[PORTE] |= kRead;
    }
    for (std::size_t c = 0; c < marks.size(); ++c) {
        const std::uint8_t was = watchMarks_[c], now = marks[c];
        if (was == now) continue;
        if ((was ^ now) & kStop) pic_.setDataBreakpoint(int(c), now & kStop);
        if ((was ^ now) & kWrite) pic_.setWriteWatch(int(c), now & kWrite);
        if ((was ^ now) & kRead) pic_.setReadWatch(int(c), now & kRead);
        watchMarks_[c] = now;
    }
}

void Debugger::note(DiagnosticKind kind, int address, bool& stop) {
    if (silenced_[std::size_t(kind)]) return;
    if (!seen_.emplace(int(kind), address).second) return;
    diagnostics_.push_back({kind, address, pic_.cycles(), diagnosticText(kind)});
    if (stopOn_[std::size_t(kind)]) stop = true;
}

bool Debugger::noteNow(DiagnosticKind kind, int address) {
    bool stop = false;
    note(kind, address, stop);
    if (replaying_) return false;
    diagnosticStop_ = diagnosticStop_ || stop;
    return stop;
}

// ---------------------------------------------------------------------------------------------
// What the core tells while it runs

bool Debugger::stackOverflow(std::uint16_t address) {
    return noteNow(DiagnosticKind::StackOverflow, address);
}

bool Debugger::stackUnderflow(std::uint16_t address) {
    return noteNow(DiagnosticKind::StackUnderflow, address);
}

bool Debugger::registerRead(unsigned canonical) {
    if (canonical != PORTA && canonical != PORTE) return false;
    const int at = pic_.instructionAddress();
    const std::uint16_t word = pic_.programWord(at) & 0x3FFF;
    // BTFSC and BTFSS read one bit; everything else the whole port.
    std::uint8_t bits = 0xFF;
    if ((word >> 12) == 1 && ((word >> 10) & 3) >= 2) bits = std::uint8_t(1u << ((word >> 7) & 7));
    if (!(analogPins(int(canonical), pic_.readRegister(ADCON1)) & bits)) return false;
    return noteNow(DiagnosticKind::AnalogPinRead, at);
}

bool Debugger::registerWritten(unsigned canonical, std::uint8_t value) {
    const int at = pic_.instructionAddress();
    const std::uint16_t word = pic_.programWord(at) & 0x3FFF;
    const bool movwf = (word & 0x3F80) == 0x0080;
    const int c = int(canonical);
    bool stop = false;
    if (!implementedOnPart(pic_.part(), c))
        stop = noteNow(DiagnosticKind::UnimplementedRegister, at);
    if (c == EECON2) {
        if (movwf && value == 0x55)
            engine_.eecon2 = 1;
        else if (movwf && value == 0xAA && engine_.eecon2 == 1)
            engine_.eecon2 = 2;
        else
            engine_.eecon2 = 0;
    } else if (c == EECON1) {
        const bool bsfWr = (word & 0x3F80) == 0x1480; // bsf EECON1, WR
        if (bsfWr || (movwf && (value & kWR))) {
            if (engine_.eecon2 != 2 || !(value & kWREN))
                stop = noteNow(DiagnosticKind::EepromUnlock, at) || stop;
            engine_.eecon2 = 0;
        }
    } else if (c == INTCON && !hasRetfie_) {
        if (!(pic_.readRegister(INTCON) & kGIE) && (value & kGIE))
            stop = noteNow(DiagnosticKind::InterruptNoHandler, at) || stop;
    }
    return stop;
}

bool Debugger::watchdogReset(std::uint16_t address) {
    // The time-out is what clears TO: one that finds it clear already says nothing new.
    if (!(pic_.readRegister(STATUS) & kTO)) return false;
    return noteNow(DiagnosticKind::WatchdogReset, address);
}

Debugger::Outcome Debugger::advance(bool replaying) {
    Outcome o;
    const std::uint16_t pc = pic_.pc();
    const bool asleep = pic_.sleeping();
    const std::uint64_t cycle = pic_.cycles();
    const std::uint16_t word = pic_.programWord(pc) & 0x3FFF;
    const bool erased = word == kErased && pc > lastProgramAddress_;
    // Running on through erased words is one mistake, said where it started.
    bool fromErased = pc == erasedNext_ && cycle == erasedNextCycle_;
    if (historyOn_ && !history_.empty()) {
        const HistoryEntry& last = history_.back();
        fromErased = last.word == kErased && last.address > lastProgramAddress_ &&
                     ((last.address + 1) & (Pic16F87x::kProgramWords - 1)) == pc &&
                     last.cycle + 1 == cycle;
    }
    const std::size_t watched = dataBreakpoints_.size();
    if (changedSfr_)
        for (std::size_t i = 0; i < watched; ++i)
            changedBefore_[i] = pic_.readRegister(dataBreakpoints_[i].address);

    interrupted_ = false;
    diagnosticStop_ = false;
    const bool wasReplaying = replaying_;
    replaying_ = replaying;
    pic_.step();
    replaying_ = wasReplaying;

    o.vectored = interrupted_;
    o.executed = !o.vectored && !(asleep && pic_.sleeping());
    bool stop = diagnosticStop_;
    if (o.executed) {
        if (pc == 0x0003 && pic_.pc() == 0x0004)
            note(DiagnosticKind::InterruptFallThrough, pc, stop);
        if (erased) {
            if (!fromErased) note(DiagnosticKind::ErasedMemory, pc, stop);
            erasedNext_ = (pc + 1) & (Pic16F87x::kProgramWords - 1);
            erasedNextCycle_ = pic_.cycles();
        }
    }
    if (pic_.stopReason() == StopReason::DataBreakpoint) o.dataHit = dataHit(pic_.stopRegister());
    if (changedSfr_)
        for (std::size_t i = 0; i < watched; ++i) {
            DataBreakpoint& d = dataBreakpoints_[i];
            if (d.enabled && d.kind == DataBreakpoint::Kind::Changed &&
                !gpr(canonicalRegister(d.address)) &&
                pic_.readRegister(d.address) != changedBefore_[i]) {
                ++d.hits;
                if (!o.dataHit) o.dataHit = d.id;
            }
        }
    o.diagnosticStop = stop && !replaying;
    if (!replaying && pic_.cycles() >= nextSnapshot_) takeSnapshot();
    return o;
}

// ---------------------------------------------------------------------------------------------
// Snapshots, inputs and going back

void Debugger::takeSnapshot() {
    const std::uint64_t now = pic_.cycles();
    while (!snapshots_.empty() && snapshots_.back().cycle >= now)
        snapshots_.pop_back();
    Snapshot s;
    s.cycle = now;
    s.state = pic_.saveState();
    for (int i = 0; i < Pic16F87x::kEepromSize; ++i)
        s.eeprom[std::size_t(i)] = pic_.eeprom(i);
    s.engine = engine_;
    s.engine.depth = pic_.callDepth();
    s.logIndex = logNext_;
    snapshots_.push_back(std::move(s));
    if (snapshots_.size() > kMaxSnapshots) snapshots_.pop_front();
    nextSnapshot_ = now + kSnapshotCycles;
}

void Debugger::restore(const Snapshot& s) {
    pic_.loadState(s.state);
    for (int i = 0; i < Pic16F87x::kEepromSize; ++i)
        pic_.setEeprom(i, s.eeprom[std::size_t(i)]);
    engine_ = s.engine;
    pic_.setCallDepth(s.engine.depth);
    for (std::size_t i = 0; i < levels_.size(); ++i)
        levels_[i] = pic_.inputLevel(Port(i >> 3), int(i & 7));
    logNext_ = s.logIndex;
    history_.truncateFrom(s.cycle);
    nextSnapshot_ = s.cycle + kSnapshotCycles;
}

std::size_t Debugger::snapshotAtOrBefore(std::uint64_t cycle) const {
    std::size_t k = 0;
    for (std::size_t i = 0; i < snapshots_.size(); ++i)
        if (snapshots_[i].cycle <= cycle) k = i;
    return k;
}

void Debugger::replayTo(std::uint64_t cycle) {
    syncMarks();
    restore(snapshots_[snapshotAtOrBefore(cycle)]);
    replaying_ = true;
    applyDueInputs();
    while (pic_.cycles() < cycle) {
        if (changedSfr_)
            advance(true);
        else
            runFree(std::min(cycle, nextInputCycle()));
        applyDueInputs();
    }
    replaying_ = false;
    // Snapshots after this point stay: re-running from here meets them again, unless an input
    // changes what follows (logInput drops them then).
    nextSnapshot_ = pic_.cycles() + kSnapshotCycles;
    for (const Snapshot& s : snapshots_)
        if (s.cycle > pic_.cycles()) {
            nextSnapshot_ = s.cycle;
            break;
        }
}

std::uint64_t Debugger::oldestCycle() const {
    return snapshots_.empty() ? pic_.cycles() : snapshots_.front().cycle;
}

Stop Debugger::stepBack() {
    noticeOutsideLevels();
    goal_ = {};
    captureBefore();
    if (!historyOn_ || history_.empty() || history_.back().cycle < oldestCycle())
        return finish(Stop::Reason::HistoryStart);
    replayTo(history_.back().cycle);
    return finish(Stop::Reason::Step);
}

Stop Debugger::reverseContinue() {
    noticeOutsideLevels();
    goal_ = {};
    captureBefore();
    syncMarks();
    const std::uint64_t now = pic_.cycles();
    if (snapshots_.empty()) return finish(Stop::Reason::HistoryStart);
    std::size_t k = snapshotAtOrBefore(now);
    if (snapshots_[k].cycle == now && k > 0) --k;
    for (;;) {
        const std::uint64_t segmentEnd = k + 1 < snapshots_.size() && snapshots_[k + 1].cycle < now
                                             ? snapshots_[k + 1].cycle
                                             : now;
        restore(snapshots_[k]);
        replaying_ = true;
        applyDueInputs();
        rememberChanged();
        std::uint64_t best = ~std::uint64_t(0);
        int bestId = 0;
        Stop::Reason bestReason = Stop::Reason::Breakpoint;
        while (pic_.cycles() < segmentEnd) {
            const std::uint16_t pc = pic_.pc();
            if (!pic_.sleeping() && breakAt_[pc] && breakpointHolds(pc, false)) {
                best = pic_.cycles();
                bestReason = Stop::Reason::Breakpoint;
                for (const Breakpoint& b : breakpoints_)
                    if (b.enabled && b.address == pc) {
                        bestId = b.id;
                        break;
                    }
            }
            int hit = 0;
            if (changedSfr_ || (pic_.sleeping() && marked_[pc]))
                hit = advance(true).dataHit;
            else
                hit = runFree(std::min(segmentEnd, nextInputCycle())).dataHit;
            applyDueInputs();
            if (hit && pic_.cycles() < now) {
                best = pic_.cycles();
                bestReason = Stop::Reason::DataBreakpoint;
                bestId = hit;
            }
        }
        replaying_ = false;
        if (best != ~std::uint64_t(0)) {
            replayTo(best);
            return finish(bestReason, bestId);
        }
        if (k == 0) {
            restore(snapshots_[0]);
            applyDueInputs();
            return finish(Stop::Reason::HistoryStart);
        }
        --k;
    }
}

void Debugger::applyDueInputs() {
    bool applied = false;
    while (logNext_ < log_.size() && log_[logNext_].cycle <= pic_.cycles()) {
        applyInput(log_[logNext_++]);
        applied = true;
    }
    // A change from outside is no change by the program.
    if (applied) rememberChanged();
}

void Debugger::applyInput(const Input& in) {
    switch (in.kind) {
    case Input::Pin:
        pic_.setInputLevel(Port(in.a >> 3), in.a & 7, in.b != 0);
        levels_[std::size_t(in.a)] = in.b != 0;
        break;
    case Input::Register:
        pic_.writeRegister(in.a, std::uint8_t(in.b));
        break;
    case Input::W:
        pic_.setW(std::uint8_t(in.b));
        break;
    case Input::Pc:
        pic_.setPc(std::uint16_t(in.b));
        break;
    case Input::Eeprom:
        pic_.setEeprom(in.a, std::uint8_t(in.b));
        break;
    case Input::Mclr:
        pic_.reset();
        engine_.eecon2 = 0;
        engine_.resetCycle = pic_.cycles();
        break;
    }
}

void Debugger::noticeOutsideLevels() {
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const bool level = pic_.inputLevel(Port(i >> 3), int(i & 7));
        if (level != levels_[i]) setInputLevel(Port(i >> 3), int(i & 7), level);
    }
}

void Debugger::logInput(Input::Kind kind, int a, int b) {
    const std::uint64_t now = pic_.cycles();
    if (logNext_ < log_.size()) {
        // A different future from here on: what was logged and kept after now no longer
        // happens.
        log_.resize(logNext_);
        while (!snapshots_.empty() && snapshots_.back().cycle > now)
            snapshots_.pop_back();
    }
    log_.push_back({now, kind, a, b});
    logNext_ = log_.size();
    applyInput(log_.back());
}

void Debugger::setInputLevel(Port port, int bit, bool level) {
    logInput(Input::Pin, int(port) << 3 | (bit & 7), level ? 1 : 0);
}
void Debugger::writeRegister(int address, std::uint8_t value) {
    logInput(Input::Register, address & 0x1FF, value);
}
void Debugger::setW(std::uint8_t value) {
    logInput(Input::W, 0, value);
}
void Debugger::setPc(std::uint16_t address) {
    logInput(Input::Pc, 0, address);
}
void Debugger::setEeprom(int address, std::uint8_t value) {
    logInput(Input::Eeprom, address & 0xFF, value);
}

void Debugger::resetPowerOn(std::uint16_t startAddress) {
    pic_.powerOnReset();
    pic_.setPc(startAddress);
    std::vector<Diagnostic> kept = std::move(diagnostics_);
    std::set<std::pair<int, int>> seen = std::move(seen_);
    begin(true);
    diagnostics_ = std::move(kept);
    seen_ = std::move(seen);
}

void Debugger::resetMclr() {
    logInput(Input::Mclr, 0, 0);
    lastStopCycle_ = pic_.cycles();
}

// ---------------------------------------------------------------------------------------------
// What is shown

std::uint64_t Debugger::cyclesSinceReset() const {
    return pic_.cycles() >= engine_.resetCycle ? pic_.cycles() - engine_.resetCycle : pic_.cycles();
}
double Debugger::secondsSinceReset() const {
    return double(cyclesSinceReset()) * 4.0 / double(pic_.clockHz());
}
void Debugger::zeroStopwatch() {
    stopwatchZero_ = pic_.cycles();
}
std::uint64_t Debugger::stopwatchCycles() const {
    return pic_.cycles() >= stopwatchZero_ ? pic_.cycles() - stopwatchZero_ : 0;
}
double Debugger::stopwatchSeconds() const {
    return double(stopwatchCycles()) * 4.0 / double(pic_.clockHz());
}

std::size_t Debugger::memoryBytes() const {
    std::size_t bytes = history_.memoryBytes() + log_.capacity() * sizeof(Input);
    for (const Snapshot& s : snapshots_)
        bytes += sizeof(Snapshot) + std::size_t(s.state.size());
    return bytes;
}

void Debugger::clearDiagnostics() {
    diagnostics_.clear();
    seen_.clear();
}
void Debugger::setSilenced(DiagnosticKind kind, bool silenced) {
    silenced_[std::size_t(kind)] = silenced;
}
void Debugger::setStopOn(DiagnosticKind kind, bool stop) {
    stopOn_[std::size_t(kind)] = stop;
}

void Debugger::captureBefore() {
    for (int a = 0; a < Pic16F87x::kRegisterFileSize; ++a)
        before_[std::size_t(a)] = pic_.readRegister(a);
    wBefore_ = pic_.w();
}

void Debugger::captureChanges() {
    changed_.reset();
    for (int a = 0; a < Pic16F87x::kRegisterFileSize; ++a)
        if (canonicalRegister(a) == a && pic_.readRegister(a) != before_[std::size_t(a)])
            changed_.set(std::size_t(a));
    wChanged_ = pic_.w() != wBefore_;
}

} // namespace vireo::sim

#include "virtualboard/VirtualBoardTransport.h"

#include "base/Configuracion.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace vireo {

namespace {

// Far more than any state file of ours: a bigger file is not read at all.
constexpr qint64 kMaxStateFileSize = 1 << 20;

bool pacingSwitchedOff(const QString& value) {
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("0") || v == QLatin1String("off") || v == QLatin1String("no") ||
           v == QLatin1String("false");
}

// A whole number from the environment within [least, most]; `fallback` (with a warning) when the
// variable is set to anything else.
std::uint64_t numberFromEnvironment(const char* name, std::uint64_t least, std::uint64_t most,
                                    std::uint64_t fallback) {
    const QString text = qEnvironmentVariable(name).trimmed();
    if (text.isEmpty()) return fallback;
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (ok && value >= least && value <= most) return value;
    qWarning("%s: valor no válido «%s», se usa %llu", name, qPrintable(text),
             static_cast<unsigned long long>(fallback));
    return fallback;
}

// The record kept with the state of a running program: when it started on the wall clock
// (nanoseconds since the epoch) and the cycles it has been given since.
constexpr int kRunRecordSize = 16;

} // namespace

QString defaultVirtualBoardStatePath() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    const QString stateDir = QStandardPaths::writableLocation(QStandardPaths::GenericStateLocation);
#else
    // Qt before 6.7 knows no state location: the XDG rule by hand.
    QString stateDir = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(stateDir))
        stateDir = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) +
                   QStringLiteral("/.local/state");
#endif
    // One board for every program of the suite, hence no application name in the path.
    return stateDir + QStringLiteral("/vireo/placa-virtual.estado");
}

VirtualBoardOptions virtualBoardOptionsFromEnvironment() {
    VirtualBoardOptions options;
    options.statePath = qEnvironmentVariable("VIREO_VIRTUAL_STATE");
    if (options.statePath.isEmpty()) options.statePath = defaultVirtualBoardStatePath();
    options.wiringPath = ConexionesPlaca::ArchivoPredeterminado();
    Configuracion choices;
    choices.LeerPuertos(Configuracion::ArchivoPuertosPredeterminado());
    options.part = sim::findPicPart(choices.PicPlaca).value_or(sim::PicModel::F877);
    options.paced = !pacingSwitchedOff(qEnvironmentVariable("VIREO_VIRTUAL_PACING"));
    options.clockHz = std::uint32_t(numberFromEnvironment(
        "VIREO_VIRTUAL_CLOCK", 4, std::numeric_limits<std::uint32_t>::max(), options.clockHz));
    options.unpacedCycles = numberFromEnvironment("VIREO_VIRTUAL_CYCLES", 0, std::uint64_t(1) << 48,
                                                  options.unpacedCycles);
    QString bad;
    if (!parseVirtualBoardFaults(qEnvironmentVariable("VIREO_VIRTUAL_FAULTS"), options.faults,
                                 &bad))
        qWarning("VIREO_VIRTUAL_FAULTS: fallo desconocido «%s», se ignora el resto",
                 qPrintable(bad));
    return options;
}

std::unique_ptr<ByteTransport> makeVirtualBoardTransport() {
    return std::make_unique<VirtualBoardTransport>(virtualBoardOptionsFromEnvironment());
}

VirtualBoardTransport::VirtualBoardTransport(VirtualBoardOptions options)
    : options_(std::move(options)) {
    board_.faults() = options_.faults;
    board_.setClockHz(options_.clockHz);
}

VirtualBoardTransport::~VirtualBoardTransport() {
    close();
}

VirtualBoardTransport::Clock::time_point VirtualBoardTransport::now() const {
    return options_.paced ? Clock::now() : Clock::time_point{};
}

bool VirtualBoardTransport::open() {
    if (open_) return true;
    openError_ = OpenError::None;
    openErrorText_.clear();
    if (!options_.statePath.isEmpty()) {
        const bool folder = QDir().mkpath(QFileInfo(options_.statePath).absolutePath());
        // Like a serial port, the board serves one program at a time; this also keeps two
        // programs from overwriting each other's state file.
        lock_ = std::make_unique<QLockFile>(options_.statePath + QStringLiteral(".lock"));
        lock_->setStaleLockTime(0);
        if (!folder || !lock_->tryLock(0)) {
            const bool held = folder && lock_->error() == QLockFile::LockFailedError;
            lock_.reset();
            if (held) {
                openError_ = OpenError::Busy;
                return false;
            }
            // Without its lock the board could be shared, and without its file it would forget
            // everything: neither is a board to work with.
            openError_ = OpenError::Other;
            openErrorText_ =
                QStringLiteral("El puerto virtual no se puede abrir: no es posible usar su "
                               "fichero de estado %1 (compruebe la carpeta o VIREO_VIRTUAL_STATE).")
                    .arg(QDir::toNativeSeparators(options_.statePath));
            return false;
        }
        loadState();
        // Another part in the socket is a new chip, and the board keeps it from now on.
        if (options_.part && *options_.part != board_.part().model) {
            board_.setPart(*options_.part);
            saveState();
        }
    }
    if (!options_.wiringPath.isEmpty()) {
        // Rewired only where the user changed the wiring since: an LCD keeps its text.
        ConexionesPlaca wiring;
        wiring.Leer(options_.wiringPath);
        board_.wireParts(wiring);
    }
    open_ = true;
    toPc_.clear();
    toBoardFree_ = toPcFree_ = now();
    delivered_ = false;
    if (options_.paced && QAbstractEventDispatcher::instance()) {
        slices_ = std::make_unique<QTimer>();
        slices_->setInterval(kSliceInterval);
        QObject::connect(slices_.get(), &QTimer::timeout, [this] {
            catchUp(Clock::now());
            if (!board_.running()) stopSlices();
        });
        if (board_.running()) slices_->start();
    }
    return true;
}

void VirtualBoardTransport::setPart(sim::PicModel model) {
    options_.part = model;
    if (model == board_.part().model) return;
    stopSlices();
    board_.setPart(model);
    if (open_) saveState();
}

void VirtualBoardTransport::loadState() {
    stateDamaged_ = false;
    // No file, or one that cannot be used, stands for a fresh board: only a change is saved.
    kept_ = board_.saveState();
    QFile file(options_.statePath);
    if (!file.exists()) return;
    QByteArray record;
    if (file.size() <= kMaxStateFileSize && file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        if (board_.loadState(data, &record)) {
            kept_ = data;
            if (board_.running()) resumeRun(record);
            return;
        }
    }
    stateDamaged_ = true;
    qWarning("Placa virtual: el estado guardado en %s no se puede usar; la placa empieza borrada",
             qPrintable(options_.statePath));
}

void VirtualBoardTransport::saveState() {
    if (options_.statePath.isEmpty()) return;
    board_.clearNonVolatileChanged();
    const QByteArray state = board_.saveState(board_.running() ? runRecord() : QByteArray());
    if (state == kept_) return;
    QSaveFile file(options_.statePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(state) != state.size() || !file.commit()) {
        problem_ = QStringLiteral("No se ha podido guardar el estado de la placa virtual en %1: "
                                  "el cambio no se ha conservado.")
                       .arg(QDir::toNativeSeparators(options_.statePath));
        return;
    }
    kept_ = state;
}

QString VirtualBoardTransport::takeProblem() {
    QString problem;
    problem.swap(problem_);
    return problem;
}

void VirtualBoardTransport::close() {
    if (!open_) return;
    catchUp(Clock::now());
    slices_.reset();
    saveState();
    lock_.reset();
    toPc_.clear();
    open_ = false;
}

std::uint64_t VirtualBoardTransport::cyclesIn(Clock::duration d) const {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    if (ns <= 0) return 0;
    // ns × Hz / 4e9 without overflow: the remainder's product stays below 2^64 for any Hz.
    constexpr std::uint64_t kNsPerFourSeconds = 4'000'000'000;
    const std::uint64_t n = std::uint64_t(ns);
    const std::uint64_t hz = options_.clockHz;
    return n / kNsPerFourSeconds * hz + n % kNsPerFourSeconds * hz / kNsPerFourSeconds;
}

VirtualBoardTransport::Clock::duration VirtualBoardTransport::timeOf(std::uint64_t cycles) const {
    const long double ns = std::ceil(static_cast<long double>(cycles) * 4e9L / options_.clockHz);
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(static_cast<std::int64_t>(ns)));
}

void VirtualBoardTransport::programStarted(Clock::time_point at) {
    const Clock::time_point t = Clock::now();
    runSince_ = options_.paced ? at : t;
    runSinceWall_ = std::chrono::system_clock::now() +
                    std::chrono::duration_cast<std::chrono::system_clock::duration>(runSince_ - t);
    runCycles_ = 0;
    if (slices_) slices_->start();
}

VirtualBoardTransport::Clock::duration
VirtualBoardTransport::programTime(Clock::duration wall) const {
    if (speed_ == 1.0) return wall;
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, Clock::period>(wall) * speed_);
}

VirtualBoardTransport::Clock::duration
VirtualBoardTransport::wallTime(Clock::duration program) const {
    if (speed_ == 1.0 || speed_ <= 0) return program;
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, Clock::period>(program) / speed_);
}

void VirtualBoardTransport::setSpeed(double factor) {
    if (factor < 0 || factor == speed_) return;
    const Clock::time_point t = Clock::now();
    catchUp(t);
    speed_ = factor;
    // The cycles run so far stand for the wall time they take at the new speed.
    const Clock::time_point since = t - wallTime(timeOf(runCycles_));
    runSinceWall_ +=
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since - runSince_);
    runSince_ = since;
}

std::uint64_t VirtualBoardTransport::stepCycles() const {
    return std::max<std::uint64_t>(cyclesIn(std::chrono::milliseconds(1)), 1000);
}

void VirtualBoardTransport::catchUp(Clock::time_point t, Clock::duration mostWork) {
    if (!open_ || !options_.paced || !board_.running()) return;
    if (speed_ <= 0) {
        // As fast as it can: most of a slice's interval.
        const Clock::time_point sliceEnd = Clock::now() + kSliceInterval * 3 / 4;
        while (board_.running() && Clock::now() < sliceEnd)
            runCycles_ += board_.runProgram(stepCycles());
        collectOutput(t);
        return;
    }
    if (t <= runSince_) return;
    const std::uint64_t due = cyclesIn(programTime(t - runSince_));
    if (due <= runCycles_) return;
    std::uint64_t backlog = due - runCycles_;
    const std::uint64_t most = cyclesIn(kMaxBacklog);
    if (backlog > most) {
        runCycles_ += backlog - most;
        backlog = most;
    }
    // What the program sends in this stretch goes on the line from where the stretch began on
    // the wall clock, one byte after the other: a program that talks all the time keeps the
    // line busy, one that says a line now and then has it arrive about when it was said.
    const Clock::time_point from = std::min(t, runSince_ + timeOf(runCycles_));
    // On a machine too slow for the clock the program falls behind rather than hold the event
    // loop, and the next catch-up goes on from where this one stopped.
    const Clock::time_point until = Clock::now() + mostWork;
    while (backlog > 0 && board_.running()) {
        const std::uint64_t ran = board_.runProgram(std::min(backlog, stepCycles()));
        runCycles_ += ran;
        backlog -= std::min(backlog, ran);
        if (ran == 0 || Clock::now() >= until) break;
    }
    collectOutput(from);
}

void VirtualBoardTransport::stopSlices() {
    if (slices_) slices_->stop();
}

QByteArray VirtualBoardTransport::runRecord() const {
    EscritorEstado record;
    record.u64(std::uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(runSinceWall_.time_since_epoch())
            .count()));
    record.u64(runCycles_);
    return record.terminar();
}

void VirtualBoardTransport::resumeRun(const QByteArray& record) {
    const Clock::time_point t = Clock::now();
    const auto wall = std::chrono::system_clock::now();
    if (record.size() != kRunRecordSize) {
        // A program that runs with no record of its time: it goes on from now.
        runSinceWall_ = wall;
        runSince_ = t;
        runCycles_ = 0;
        return;
    }
    LectorEstado in(record);
    runSinceWall_ = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(std::int64_t(in.u64()))));
    runCycles_ = in.u64();
    runSince_ = t - std::chrono::duration_cast<Clock::duration>(wall - runSinceWall_);
    // A wall clock set back since: the program goes on from where it was, not from the future.
    if (cyclesIn(t - runSince_) < runCycles_) runSince_ = t - timeOf(runCycles_);
}

void VirtualBoardTransport::collectOutput(Clock::time_point from) {
    const QByteArray out = board_.takeOutput();
    for (char c : out) {
        Clock::time_point arrives{};
        if (options_.paced) {
            arrives = std::max(from, toPcFree_) + kByteTime;
            toPcFree_ = arrives;
        }
        toPc_.push_back({std::uint8_t(c), arrives});
    }
}

bool VirtualBoardTransport::writeByte(std::uint8_t b) {
    if (!open_) return false;
    // The byte reaches the board once the line has carried it; the write itself does not wait,
    // as a driver's buffer takes it at once.
    Clock::time_point arrived{};
    if (options_.paced) {
        Clock::time_point start = now();
        // A byte sent in answer to one just received leaves as if the PC had reacted at once:
        // the lateness of a sleeping reader is the emulation's, and would otherwise add up
        // over the round trips of a program write.
        if (delivered_ && start - lastDelivered_ <= kReactionAllowance) start = lastDelivered_;
        arrived = std::max(start, toBoardFree_) + kByteTime;
        toBoardFree_ = arrived;
    }
    const bool wasRunning = board_.running();
    board_.receive(b);
    collectOutput(arrived);
    const bool started = !wasRunning && board_.running();
    if (started) programStarted(arrived);
    // What a real board keeps without power is kept at once, at the end of its command (not in
    // the middle of a program write); a started program too, so that it survives this process.
    // The rest waits for the close.
    if ((board_.idle() || board_.running()) && (board_.nonVolatileChanged() || started))
        saveState();
    return true;
}

ReadResult VirtualBoardTransport::readByte(std::uint8_t& b, int timeoutMs) {
    if (!open_) return ReadResult::Lost;
    const auto timeout = std::chrono::milliseconds(std::max(timeoutMs, 0));
    if (toPc_.empty()) {
        // The board has said all it will say: nothing can come before the time-out.
        if (options_.paced) std::this_thread::sleep_for(timeout);
        return ReadResult::Timeout;
    }
    if (options_.paced) {
        const Clock::time_point deadline = now() + timeout;
        if (toPc_.front().arrives > deadline) {
            std::this_thread::sleep_until(deadline);
            return ReadResult::Timeout;
        }
        std::this_thread::sleep_until(toPc_.front().arrives);
        lastDelivered_ = toPc_.front().arrives;
        delivered_ = true;
    }
    b = toPc_.front().byte;
    toPc_.pop_front();
    return ReadResult::Byte;
}

ReadResult VirtualBoardTransport::readArrived(QByteArray& bytes) {
    if (!open_) return ReadResult::Lost;
    catchUp(Clock::now());
    const Clock::time_point t = now();
    // Unpaced, nothing runs the program here: whatever it was made to send is taken now.
    collectOutput(t);
    const qsizetype before = bytes.size();
    while (!toPc_.empty() && (!options_.paced || toPc_.front().arrives <= t)) {
        bytes += char(toPc_.front().byte);
        lastDelivered_ = toPc_.front().arrives;
        delivered_ = options_.paced;
        toPc_.pop_front();
    }
    return bytes.size() > before ? ReadResult::Byte : ReadResult::Timeout;
}

bool VirtualBoardTransport::setRts(bool high) {
    if (!open_) return false;
    const Clock::time_point t = now();
    if (high && board_.running()) {
        // The program has run until this moment, and stops here.
        if (options_.paced) {
            catchUp(t, kMostWorkPerStop);
        } else {
            runCycles_ += board_.runProgram(options_.unpacedCycles);
            // Those cycles stand for the time before the stop: what the program sent in them
            // was on the line before the PC emptied its input for the handshake.
            board_.takeOutput();
        }
        stopSlices();
    }
    if (high && options_.paced) {
        // A PIC held in reset stops its UART: what it had not begun to send never comes.
        while (!toPc_.empty() && toPc_.back().arrives - kByteTime > t)
            toPc_.pop_back();
        toPcFree_ = toPc_.empty() ? t : std::max(t, toPc_.back().arrives);
    }
    board_.setRts(high);
    collectOutput(t);
    return true;
}

void VirtualBoardTransport::purgeInput() {
    if (!options_.paced) {
        toPc_.clear();
        return;
    }
    const Clock::time_point t = now();
    // What a running program has sent by now has arrived, and goes too.
    catchUp(t, kMostWorkPerStop);
    while (!toPc_.empty() && toPc_.front().arrives <= t)
        toPc_.pop_front();
}

} // namespace vireo

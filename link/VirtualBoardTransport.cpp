#include "link/VirtualBoardTransport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtGlobal>
#include <algorithm>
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
    options.paced = !pacingSwitchedOff(qEnvironmentVariable("VIREO_VIRTUAL_PACING"));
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
    if (!options_.statePath.isEmpty()) {
        QDir().mkpath(QFileInfo(options_.statePath).absolutePath());
        // Like a serial port, the board serves one program at a time; this also keeps two
        // programs from overwriting each other's state file.
        lock_ = std::make_unique<QLockFile>(options_.statePath + QStringLiteral(".lock"));
        lock_->setStaleLockTime(0);
        if (!lock_->tryLock(0)) {
            const bool held = lock_->error() == QLockFile::LockFailedError;
            lock_.reset();
            if (held) {
                openError_ = OpenError::Busy;
                return false;
            }
        }
        loadState();
    }
    open_ = true;
    toPc_.clear();
    toBoardFree_ = toPcFree_ = now();
    delivered_ = false;
    return true;
}

void VirtualBoardTransport::loadState() {
    stateDamaged_ = false;
    QFile file(options_.statePath);
    if (!file.exists()) return;
    if (file.size() <= kMaxStateFileSize && file.open(QIODevice::ReadOnly) &&
        board_.loadNonVolatile(file.readAll()))
        return;
    stateDamaged_ = true;
    qWarning("Placa virtual: el estado guardado en %s no se puede usar; la placa empieza borrada",
             qPrintable(options_.statePath));
}

void VirtualBoardTransport::saveIfChanged() {
    if (options_.statePath.isEmpty() || !board_.nonVolatileChanged()) return;
    board_.clearNonVolatileChanged();
    QSaveFile file(options_.statePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(board_.saveNonVolatile()) < 0 ||
        !file.commit())
        qWarning("Placa virtual: no se puede guardar el estado en %s",
                 qPrintable(options_.statePath));
}

void VirtualBoardTransport::close() {
    if (!open_) return;
    saveIfChanged();
    lock_.reset();
    toPc_.clear();
    open_ = false;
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
    board_.receive(b);
    collectOutput(arrived);
    // Mid-command (a program write) the state is kept for the command's end.
    if (board_.idle() || board_.running()) saveIfChanged();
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

bool VirtualBoardTransport::setRts(bool high) {
    if (!open_) return false;
    const Clock::time_point t = now();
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
    while (!toPc_.empty() && toPc_.front().arrives <= t)
        toPc_.pop_front();
}

} // namespace vireo

#include "link/SerialPortTransport.h"

#include <QFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace vireo {

SerialPortTransport::SerialPortTransport(const QString& device) : device_(device) {}

SerialPortTransport::~SerialPortTransport() {
    close();
}

bool SerialPortTransport::open() {
    close();
    lost_ = false;
    port_.setPortName(device_);
    port_.setBaudRate(QSerialPort::Baud38400);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        lastOpenError_ = classifyOpenFailure();
        return false;
    }
    lastOpenError_ = OpenError::None;
    // Qt keeps whatever the driver buffered before we opened.
    port_.clear();
    // Fails on a pseudo-terminal, which has no modem lines; nothing depends on it there.
    port_.setRequestToSend(false);
    port_.clearError();
    return true;
}

OpenError SerialPortTransport::classifyOpenFailure() const {
    switch (port_.error()) {
    case QSerialPort::DeviceNotFoundError:
        return OpenError::Absent;
    case QSerialPort::PermissionError:
        // Qt says PermissionError both for a device another program holds (lock file, EBUSY,
        // TIOCEXCL) and for a device node we may not open; the access rights tell them apart.
#ifdef Q_OS_UNIX
        if (::access(QFile::encodeName(device_).constData(), R_OK | W_OK) != 0)
            return errno == ENOENT ? OpenError::Absent : OpenError::NoPermission;
#endif
        return OpenError::Busy;
    default:
        return OpenError::Other;
    }
}

void SerialPortTransport::close() {
    setArrivalNotifier({});
    if (port_.isOpen()) port_.close();
}

bool SerialPortTransport::isOpen() const {
    return port_.isOpen();
}

bool SerialPortTransport::writeByte(std::uint8_t b) {
    if (!port_.isOpen() || lost_) return false;
    const char c = char(b);
    if (port_.write(&c, 1) != 1) {
        lost_ = true;
        return false;
    }
    while (port_.bytesToWrite() > 0) {
        if (!port_.waitForBytesWritten(-1)) {
            lost_ = true;
            return false;
        }
    }
    return true;
}

ReadResult SerialPortTransport::readByte(std::uint8_t& b, int timeoutMs) {
    if (!port_.isOpen() || lost_) return ReadResult::Lost;
    // waitForReadyRead waits for new data only: a byte already buffered must be taken first.
    if (port_.bytesAvailable() == 0) {
        port_.clearError();
        if (!port_.waitForReadyRead(timeoutMs)) {
            if (port_.error() == QSerialPort::TimeoutError) {
                port_.clearError();
                return ReadResult::Timeout;
            }
            lost_ = true;
            return ReadResult::Lost;
        }
    }
    char c = 0;
    if (port_.read(&c, 1) != 1) {
        lost_ = true;
        return ReadResult::Lost;
    }
    b = std::uint8_t(c);
    return ReadResult::Byte;
}

ReadResult SerialPortTransport::readArrived(QByteArray& bytes) {
    if (!port_.isOpen() || lost_) return ReadResult::Lost;
    // A hang-up seen by the event loop is kept in error() until someone looks.
    const QSerialPort::SerialPortError seen = port_.error();
    if (seen != QSerialPort::NoError && seen != QSerialPort::TimeoutError) {
        lost_ = true;
        return ReadResult::Lost;
    }
    if (port_.bytesAvailable() == 0) {
        // Without an event loop (vireoctl between two polls) the driver's bytes reach Qt's
        // buffer only through a wait; a wait of 0 ms looks without blocking.
        port_.clearError();
        if (!port_.waitForReadyRead(0)) {
            if (port_.error() != QSerialPort::TimeoutError) {
                lost_ = true;
                return ReadResult::Lost;
            }
            port_.clearError();
            if (port_.bytesAvailable() == 0) return ReadResult::Timeout;
        }
    }
    const QByteArray got = port_.readAll();
    if (got.isEmpty()) return ReadResult::Timeout;
    bytes += got;
    return ReadResult::Byte;
}

// Qt also signals from inside its own waits, readArrived's included: the notifier must not
// read again while it reads.
void SerialPortTransport::setArrivalNotifier(std::function<void()> notifier) {
    QObject::disconnect(arrival_);
    QObject::disconnect(failure_);
    if (!notifier) return;
    arrival_ = QObject::connect(&port_, &QSerialPort::readyRead, notifier);
    failure_ = QObject::connect(&port_, &QSerialPort::errorOccurred,
                                [notifier](QSerialPort::SerialPortError e) {
                                    if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError)
                                        notifier();
                                });
}

bool SerialPortTransport::setRts(bool high) {
    if (!port_.isOpen() || lost_) return false;
    const bool ok = port_.setRequestToSend(high);
    port_.clearError();
    return ok;
}

void SerialPortTransport::purgeInput() {
    if (!port_.isOpen() || lost_) return;
    port_.clear(QSerialPort::Input);
    port_.clearError();
}

} // namespace vireo

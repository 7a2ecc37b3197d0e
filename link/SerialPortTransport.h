#pragma once
// A real serial port (or anything QSerialPort opens by path, such as a pseudo-terminal).

#include "link/ByteTransport.h"

#include <QSerialPort>

namespace vireo {

class SerialPortTransport : public ByteTransport {
public:
    explicit SerialPortTransport(const QString& device);
    ~SerialPortTransport() override;

    bool open() override;
    void close() override;
    bool isOpen() const override;
    bool writeByte(std::uint8_t b) override;
    ReadResult readByte(std::uint8_t& b, int timeoutMs) override;
    bool setRts(bool high) override;
    void purgeInput() override;
    ReadResult readArrived(QByteArray& bytes) override;
    void setArrivalNotifier(std::function<void()> notifier) override;
    OpenError lastOpenError() const override { return lastOpenError_; }
    QString deviceName() const override { return device_; }

private:
    OpenError classifyOpenFailure() const;

    QString device_;
    QSerialPort port_;
    OpenError lastOpenError_ = OpenError::None;
    // Set once a hang-up or I/O error is seen: every later read or write fails at once.
    bool lost_ = false;
    QMetaObject::Connection arrival_;
    QMetaObject::Connection failure_;
};

} // namespace vireo

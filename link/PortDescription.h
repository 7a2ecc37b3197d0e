#pragma once
// What tells one serial port from another: what vireoctl's "ports" prints and the window's
// port dialog lists.

#include <QList>
#include <QString>

namespace vireo {

struct PortDescription {
    QString device;       // "/dev/ttyUSB0", "COM3", "virtual"
    QString description;  // "-" when the system says nothing
    QString manufacturer; // "-" when unknown
    QString serialNumber; // "-" when unknown
    QString usbId;        // "0403:6001", or "-" for a port that is not USB

    // The serial ports the system lists now, in numeric order (ttyS2 before ttyS10).
    static QList<PortDescription> listed();
    // The listed port with this device, or a description with nothing but the device (the
    // virtual board says so).
    static PortDescription of(const QString& device);
};

} // namespace vireo

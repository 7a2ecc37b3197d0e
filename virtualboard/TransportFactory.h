#pragma once
// The transport behind a port: the real serial port, or the virtual board for "virtual".

#include "link/ByteTransport.h"

#include <QString>
#include <memory>

namespace vireo {

// The real serial port for a device path, or the virtual board for "virtual".
std::unique_ptr<ByteTransport> makeTransport(const QString& device);
std::unique_ptr<ByteTransport> makeTransportForPort(int puerto, const QString& assigned = {});
// Opens and closes the device: empty when it can be opened, else why not, with the remedy
// (the dialout group, the program that holds it).
QString probeOpen(const QString& device);

} // namespace vireo

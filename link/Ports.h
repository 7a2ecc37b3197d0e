#pragma once
// Port numbers 1 and 2 to devices, and the transports behind them.
// Port n is VIREO_COM<n> when that names a device path or "virtual"; otherwise COM<n> on Windows,
// /dev/ttyS<n-1> on Linux and the n-th /dev/cu.* on macOS.

#include "link/ByteTransport.h"

#include <QString>
#include <memory>

namespace vireo {

QString deviceForPort(int puerto);
// The real serial port for a device path, or the virtual board for "virtual".
std::unique_ptr<ByteTransport> makeTransport(const QString& device);
std::unique_ptr<ByteTransport> makeTransportForPort(int puerto);
// Spanish words for why an open failed, with the remedy where there is one.
QString describeOpenError(OpenError error, const QString& device);
// Why this transport's last open failed: its own words when it has them, else the above.
QString describeOpenFailure(const ByteTransport& transport, const QString& device);

} // namespace vireo

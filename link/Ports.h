#pragma once
// Port numbers 1 and 2 to devices, and why a port did not open.
// Port n is VIREO_COM<n> when that names a device path or "virtual"; otherwise the device the
// user assigned to it in the window; otherwise COM<n> on Windows, /dev/ttyS<n-1> on Linux and
// the n-th /dev/cu.* on macOS. Port kVirtualBoardPort is always the virtual board.

#include "link/ByteTransport.h"

#include <QString>
#include <memory>

namespace vireo {

inline constexpr int kVirtualBoardPort = 0;

QString deviceForPort(int puerto, const QString& assigned = {});
// Spanish words for why an open failed, with the remedy where there is one.
QString describeOpenError(OpenError error, const QString& device);
// Why this transport's last open failed: its own words when it has them, else the above.
QString describeOpenFailure(const ByteTransport& transport, const QString& device);

} // namespace vireo

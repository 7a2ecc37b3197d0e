#pragma once
// A command line that vireoctl cannot carry out as written, and the number readers that say so.

#include <QString>

namespace vireo::ctl {

// The exit codes: done, failed (board or file), misused.
enum ExitCode { kSuccess = 0, kFailure = 1, kMisuse = 2 };

// main prints the message with the usage and exits with kMisuse.
struct UsageError {
    QString message;
};

// A hexadecimal number, with or without 0x; throws UsageError naming `what` when it is none.
qulonglong parseHex(const QString& text, const QString& what);
// The same, up to `most`.
int parseHex(const QString& text, int most, const QString& what);

} // namespace vireo::ctl

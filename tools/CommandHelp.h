#pragma once
// Each command's own usage, for `vireoctl COMMAND --help`.

#include <QString>
#include <QStringList>

namespace vireo::ctl {

// The usage and options of `command`; empty for a command vireoctl does not have.
QString commandHelp(const QString& command);

// Whether the words after `command` ask for its help (-h or --help), rather than carry them as a
// value: send's text may be anything, so only its first word counts there.
bool asksForHelp(const QString& command, const QStringList& args);

} // namespace vireo::ctl

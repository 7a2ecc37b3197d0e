#pragma once
// vireoctl's side of the terminal: results on stdout, what the GUI would show on stderr.

#include <QString>
#include <cstdint>

namespace vireo::ctl {

void printOut(const QString& line);
void printErr(const QString& line);
// "AAAA: XX XX XX XX XX XX XX XX", eight bytes a row, the address counted from 0.
void printRows(const std::uint8_t* bytes, int count);

} // namespace vireo::ctl

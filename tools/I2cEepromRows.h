#pragma once
// The 24LC256's contents as vireoctl prints them: the rows of 16 bytes holding a byte other
// than FF, each "AAAA: XX XX ..." (upper-case hexadecimal, single spaces); none for an empty
// memory.

#include <QStringList>

namespace vireo::sim {
class Eeprom24lc256;
}

namespace vireo::ctl {

QStringList i2cEepromRows(const sim::Eeprom24lc256& memory);

} // namespace vireo::ctl

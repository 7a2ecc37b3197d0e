/*
 * Walks the memory's kSize bytes in rows of 16, skips each row whose bytes are all FF, and formats
 * the rest as the hex row address followed by its sixteen bytes.
 */
#include "tools/I2cEepromRows.h"

#include "base/Hex.h"
#include "parts/Eeprom24lc256.h"

namespace vireo::ctl {

QStringList i2cEepromRows(const sim::Eeprom24lc256& memory) {
    QStringList rows;
    for (int row = 0; row < sim::Eeprom24lc256::kSize; row += 16) {
        bool used = false;
        for (int i = row; i < row + 16; ++i)
            used = used || memory.byte(i) != 0xFF;
        if (!used) continue;
        QString line = TextoHex(unsigned(row), 4) + QLatin1Char(':');
        for (int i = row; i < row + 16; ++i)
            line += QLatin1Char(' ') + TextoByte(memory.byte(i));
        rows << line;
    }
    return rows;
}

} // namespace vireo::ctl

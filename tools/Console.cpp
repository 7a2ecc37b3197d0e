#include "tools/Console.h"

#include "base/Hex.h"

#include <algorithm>
#include <cstdio>

namespace vireo::ctl {

void printOut(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
}

void printErr(const QString& line) {
    std::fflush(stdout);
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

void printRows(const std::uint8_t* bytes, int count) {
    for (int row = 0; row < count; row += 8) {
        QString line = TextoHex(row, 4) + QLatin1Char(':');
        for (int i = row; i < std::min(row + 8, count); ++i)
            line += QLatin1Char(' ') + TextoHex(bytes[i], 2);
        printOut(line);
    }
}

} // namespace vireo::ctl

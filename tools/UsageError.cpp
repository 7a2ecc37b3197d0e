/*
 * Reads hexadecimal numbers from command-line text, turning malformed or too-large input into a
 * UsageError; the bounded overload builds on the unbounded one.
 */
#include "tools/UsageError.h"

#include "base/Hex.h"

#include <algorithm>

namespace vireo::ctl {

qulonglong parseHex(const QString& text, const QString& what) {
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) digits = digits.mid(2);
    // At most eight digits keeps the value within 32 bits. Empty text, or "0x" alone, is rejected.
    const bool hexadecimal =
        !digits.isEmpty() && digits.size() <= 8 &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return EsDigitoHex(c); });
    if (!hexadecimal)
        throw UsageError{QStringLiteral("%1 no es un número hexadecimal: %2").arg(what, text)};
    return digits.toULongLong(nullptr, 16);
}

int parseHex(const QString& text, int most, const QString& what) {
    const qulonglong value = parseHex(text, what);
    // With most 0xFF, "100" is 256, which is above 255 and throws. Since value ≤ most, the int
    // cast below cannot overflow.
    if (value > qulonglong(most))
        throw UsageError{QStringLiteral("%1 fuera de rango (0-%2): %3")
                             .arg(what, TextoHex(unsigned(most), 0), text)};
    return int(value);
}

} // namespace vireo::ctl

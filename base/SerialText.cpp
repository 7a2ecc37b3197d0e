/*
 * Converts typed text with backslash escapes into bytes for the serial line, and bytes back into
 * one line of text. parseUartText walks the UTF-8 of the text, copies every byte that is not a
 * backslash, and decodes the escape after each backslash. uartText writes printable ASCII as it
 * stands and every other byte as an escape.
 */
#include "base/SerialText.h"

#include "base/Hex.h"

#include <cctype>
#include <cstdint>

namespace vireo {

std::optional<QByteArray> parseUartText(const QString& text) {
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last byte has no escape letter after it, so the whole text is
        // refused.
        if (++i == utf8.size()) return std::nullopt;
        switch (utf8[i]) {
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        case 'x': {
            // Two hex digits must follow the x: for "\x4" at the end of the text, i + 2 reaches
            // the size and parsing fails. The cast to uint8_t keeps isxdigit away from negative
            // chars.
            if (i + 2 >= utf8.size() || !std::isxdigit(std::uint8_t(utf8[i + 1])) ||
                !std::isxdigit(std::uint8_t(utf8[i + 2])))
                return std::nullopt;
            // For "\x41" the two digits parse as 0x41 = 65, and i skips past them.
            out += char(utf8.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

QString uartText(const QByteArray& bytes) {
    QString out;
    for (char c : bytes) {
        const auto b = std::uint8_t(c);
        if (b == '\r')
            out += QStringLiteral("\\r");
        else if (b == '\n')
            out += QStringLiteral("\\n");
        else if (b == '\t')
            out += QStringLiteral("\\t");
        else if (b == '\\')
            out += QStringLiteral("\\\\");
        else if (b >= 0x20 && b < 0x7F)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x") + TextoByte(b);
    }
    return out;
}

} // namespace vireo

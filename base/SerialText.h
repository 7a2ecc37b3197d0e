#pragma once
// Bytes of a serial line written as one line of text, both ways: what a user types for the PC
// to send, and what a program sent shown back.

#include <QByteArray>
#include <QString>
#include <optional>

namespace vireo {

// "\r", "\n", "\t", "\\" and "\xNN" in `text` as the bytes they stand for (the rest as
// UTF-8); none when an escape is not one of these.
std::optional<QByteArray> parseUartText(const QString& text);
// Bytes as one line: printable ASCII as it is, the rest with the escapes above.
QString uartText(const QByteArray& bytes);

} // namespace vireo

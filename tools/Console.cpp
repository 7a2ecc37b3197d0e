/*
 * Writes result lines to stdout and messages to stderr, each encoded as UTF-8 with a newline
 * added. printErr flushes stdout first, so the two streams stay in order when they share a
 * terminal. AvisosConsola sends the Avisos boxes, messages and errors through printErr.
 * ProgressBar gives out Progreso callbacks that keep its position, and it redraws a 40-column bar
 * in place only while stderr is a terminal.
 */
#include "tools/Console.h"

#include "base/Hex.h"

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vireo::ctl {

namespace {

bool stderrIsTerminal() {
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) == 1;
#endif
}

} // namespace

void printOut(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
}

void printErr(const QString& line) {
    // Without this flush, buffered stdout text could appear after this stderr line even though it
    // was written first.
    std::fflush(stdout);
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

void printRows(const std::uint8_t* bytes, int count) {
    // For 20 bytes the rows start at 0, 8 and 16, and the inner bound min(row + 8, count) cuts the
    // last row to bytes 16 to 19.
    for (int row = 0; row < count; row += 8) {
        QString line = TextoHex(row, 4) + QLatin1Char(':');
        for (int i = row; i < std::min(row + 8, count); ++i)
            line += QLatin1Char(' ') + TextoHex(bytes[i], 2);
        printOut(line);
    }
}

void AvisosConsola::Caja(const QString& texto, const QString& titulo) {
    printErr(titulo + QStringLiteral(": ") + texto);
}

void AvisosConsola::Mensaje(const QString& texto) {
    printErr(texto);
}

void AvisosConsola::Error(const QString& texto) {
    printErr(QStringLiteral("Error: ") + texto);
}

ProgressBar::ProgressBar(QString text, int maximum)
    : text_(std::move(text)), maximum_(maximum), terminal_(stderrIsTerminal()) {
    set(0);
}

ProgressBar::~ProgressBar() {
    // A drawn_ of 0 or more means a bar is on screen, so the newline leaves the cursor below it
    // rather than on the bar's line.
    if (terminal_ && drawn_ >= 0) std::fputs("\n", stderr);
}

Progreso ProgressBar::notifications() {
    Progreso p;
    // Both lambdas capture this, so a Progreso must not outlive its bar. Copying is deleted, so
    // that pointer cannot move to a copy.
    p.PasoProgreso = [this] { set(position_ + 1); };
    p.FinProgreso = [this](int position) { set(position); };
    return p;
}

void ProgressBar::set(int position) {
    // Kept even when nothing is drawn, so that later steps still count from the right place.
    position_ = position;
    if (!terminal_) return;
    // A write's steps can pass its maximum (records, end record, check bytes), as in the window.
    const int percent = std::clamp(maximum_ > 0 ? position_ * 100 / maximum_ : 100, 0, 100);
    // A redraw happens only when the whole percentage changes, so at most 101 draws occur however
    // many steps there are.
    if (percent == drawn_) return;
    drawn_ = percent;
    constexpr int kWidth = 40;
    const int full = percent * kWidth / 100;
    const QString bar = QString(full, QLatin1Char('#')) + QString(kWidth - full, QLatin1Char(' '));
    // The '\r' returns to the start of the line so each draw overwrites the last, and %3 pads the
    // percentage to three columns.
    std::fputs(QStringLiteral("\r%1 [%2] %3%").arg(text_, bar).arg(percent, 3).toUtf8().constData(),
               stderr);
    std::fflush(stderr);
}

} // namespace vireo::ctl

#include "tools/Console.h"

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vireo::ctl {

namespace {

bool stderrEsTerminal() {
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
    std::fflush(stdout);
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

void ConsoleAvisos::Caja(const QString& texto, const QString& titulo) {
    printErr(titulo + QStringLiteral(": ") + texto);
}

void ConsoleAvisos::Mensaje(const QString& texto) {
    printErr(texto);
}

void ConsoleAvisos::Error(const QString& texto) {
    printErr(QStringLiteral("Error: ") + texto);
}

ProgressBar::ProgressBar(QString texto, int maximo)
    : texto_(std::move(texto)), maximo_(maximo), terminal_(stderrEsTerminal()) {
    set(0);
}

ProgressBar::~ProgressBar() {
    if (terminal_ && dibujado_ >= 0) std::fputs("\n", stderr);
}

Progreso ProgressBar::progreso() {
    Progreso p;
    p.PasoProgreso = [this] { set(posicion_ + 1); };
    p.FinProgreso = [this](int posicion) { set(posicion); };
    return p;
}

void ProgressBar::set(int posicion) {
    posicion_ = posicion;
    if (!terminal_) return;
    // A write's steps can pass its maximum (records, end record, check bytes), as in the window.
    const int porcentaje = std::clamp(maximo_ > 0 ? posicion_ * 100 / maximo_ : 100, 0, 100);
    if (porcentaje == dibujado_) return;
    dibujado_ = porcentaje;
    constexpr int kAncho = 40;
    const int lleno = porcentaje * kAncho / 100;
    const QString barra =
        QString(lleno, QLatin1Char('#')) + QString(kAncho - lleno, QLatin1Char(' '));
    std::fputs(
        QStringLiteral("\r%1 [%2] %3%").arg(texto_, barra).arg(porcentaje, 3).toUtf8().constData(),
        stderr);
    std::fflush(stderr);
}

} // namespace vireo::ctl

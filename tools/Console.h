#pragma once
// vireoctl's side of the terminal: results on stdout, what the GUI would show on stderr.

#include "base/Avisos.h"
#include "link/Protocolo.h"

#include <QString>
#include <cstdint>

namespace vireo::ctl {

void printOut(const QString& line);
void printErr(const QString& line);
// "AAAA: XX XX XX XX XX XX XX XX", eight bytes a row, the address counted from 0.
void printRows(const std::uint8_t* bytes, int count);

// The program's boxes and messages as lines on stderr: a box as "CAPTION: text".
class AvisosConsola : public Avisos {
public:
    void Caja(const QString& texto, const QString& titulo) override;
    void Mensaje(const QString& texto) override;
    void Error(const QString& texto) override;
};

// The progress window as a bar on stderr, drawn only when stderr is a terminal.
class ProgressBar {
public:
    ProgressBar(QString text, int maximum);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // The notifications that the long transfers call.
    Progreso notifications();

private:
    void set(int position);

    QString text_;
    int maximum_;
    int position_ = 0;
    int drawn_ = -1; // the percentage on screen
    bool terminal_;
};

} // namespace vireo::ctl

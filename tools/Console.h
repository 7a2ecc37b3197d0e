#pragma once
// vireoctl's side of the terminal: results on stdout, what the GUI would show on stderr.

#include "base/Avisos.h"
#include "link/Protocolo.h"

#include <QString>

namespace vireo::ctl {

void printOut(const QString& line);
void printErr(const QString& line);

// The program's boxes and messages as lines on stderr: a box as "CAPTION: text".
class ConsoleAvisos : public Avisos {
public:
    void Caja(const QString& texto, const QString& titulo) override;
    void Mensaje(const QString& texto) override;
    void Error(const QString& texto) override;
};

// The progress window as a bar on stderr, drawn only when stderr is a terminal.
class ProgressBar {
public:
    ProgressBar(QString texto, int maximo);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // The notifications that the long transfers call.
    Progreso progreso();

private:
    void set(int posicion);

    QString texto_;
    int maximo_;
    int posicion_ = 0;
    int dibujado_ = -1; // the percentage on screen
    bool terminal_;
};

} // namespace vireo::ctl

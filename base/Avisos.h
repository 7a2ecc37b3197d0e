#pragma once
// What the user is told. Handlers and the few core routines that speak to the user go through
// this interface; the GUI shows Qt boxes, vireoctl prints to stderr, tests record and answer.

#include <QString>

namespace vireo {

class Avisos {
public:
    virtual ~Avisos() = default;
    // A message box with the program's own text and caption, an OK button and no owner window
    // ("ERROR", "PIC ERROR", "PLACA ESTA ONLINE").
    virtual void Caja(const QString& texto, const QString& titulo) = 0;
    // The framework's simple message: caption "Vireo", an OK button.
    virtual void Mensaje(const QString& texto) = 0;
    // The framework's error dialog: error icon, the framework's own caption, an OK button.
    virtual void Error(const QString& texto) = 0;
};

} // namespace vireo

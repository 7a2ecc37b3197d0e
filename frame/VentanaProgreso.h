#pragma once
// The frame's progress window held up for the length of a scope.

#include "frame/Marco.h"

#include <QString>

namespace vireo {

// Keeps the progress window up for one transfer; closing it on every way out also gives the
// main window back when something is thrown mid-transfer.
class VentanaProgreso {
public:
    VentanaProgreso(Marco& marco, const QString& titulo, const QString& texto, int maximo)
        : marco_(marco) {
        marco_.MostrarProgreso(titulo, texto, maximo);
    }
    ~VentanaProgreso() { marco_.CerrarProgreso(); }
    VentanaProgreso(const VentanaProgreso&) = delete;
    VentanaProgreso& operator=(const VentanaProgreso&) = delete;

private:
    Marco& marco_;
};

} // namespace vireo

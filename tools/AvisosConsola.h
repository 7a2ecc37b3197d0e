#pragma once

#include "base/Avisos.h"

#include <QString>

namespace vireo::ctl {

// The program's boxes and messages as lines on stderr: a box as "CAPTION: text".
class AvisosConsola : public Avisos {
public:
    void Caja(const QString& texto, const QString& titulo) override;
    void Mensaje(const QString& texto) override;
    void Error(const QString& texto) override;
};

} // namespace vireo::ctl

#pragma once
// Avisos that records every box and message instead of showing it.

#include "base/Avisos.h"

#include <QString>
#include <QStringList>

namespace vireo::test {

class RecordingAvisos : public Avisos {
public:
    // Each entry reads "caja:<caption>:<text>", "mensaje:<text>" or "error:<text>".
    QStringList shown;

    void Caja(const QString& texto, const QString& titulo) override {
        shown << QStringLiteral("caja:%1:%2").arg(titulo, texto);
    }
    void Mensaje(const QString& texto) override { shown << QStringLiteral("mensaje:") + texto; }
    void Error(const QString& texto) override { shown << QStringLiteral("error:") + texto; }
};

} // namespace vireo::test

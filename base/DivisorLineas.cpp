#include "base/DivisorLineas.h"

namespace vireo {

QList<QByteArray> DivisorLineas::Agregar(QByteArrayView bytes) {
    QList<QByteArray> lineas;
    for (char c : bytes) {
        const bool lfTrasCr = trasCr_ && c == '\n';
        trasCr_ = c == '\r';
        if (lfTrasCr) continue;
        if (c == '\n' || c == '\r') {
            lineas.append(pendiente_);
            pendiente_.clear();
            continue;
        }
        pendiente_ += c;
        if (pendiente_.size() >= kLargoMaximo) {
            lineas.append(pendiente_);
            pendiente_.clear();
        }
    }
    return lineas;
}

void DivisorLineas::Vaciar() {
    pendiente_.clear();
    trasCr_ = false;
}

} // namespace vireo

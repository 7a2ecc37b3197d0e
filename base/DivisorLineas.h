#pragma once
// Cuts a stream of bytes into lines as a serial program writes them: LF, CR LF or a lone CR
// ends a line. What follows the last end waits for the next bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace vireo {

class DivisorLineas {
public:
    // A program that never ends its lines must not grow one without bound: past this many
    // bytes the line is handed on as it is.
    static constexpr qsizetype kLargoMaximo = 4096;

    // The lines these bytes complete, in order, without their ends.
    QList<QByteArray> Agregar(QByteArrayView bytes);
    // The bytes of the line not ended yet.
    const QByteArray& pendiente() const { return pendiente_; }
    void Vaciar();

private:
    QByteArray pendiente_;
    bool trasCr_ = false; // the last byte was a CR: an LF now ends nothing more
};

} // namespace vireo

#pragma once
// A scripted board for the single-cell writes of the data grids and the range dialog.

#include "support/core/ScriptedTransport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vireo::test {

// The board's side of the cell writes: each 'B' and 'A' command, and any other command letter
// alone, is recorded as text ("B 004 3F", "A 1F 07", "G"); the answer depends on the mode.
struct PlacaCeldas {
    enum class Modo { Acepta, Muda, ErrorPic };
    Modo modo = Modo::Acepta;
    QStringList escrituras;
    QByteArray orden;

    explicit PlacaCeldas(ScriptedPeer& peer) {
        peer.onWrite = [this](std::uint8_t b, ScriptedPeer& p) {
            orden += char(b);
            const char letra = orden.front();
            const auto byte = [this](int i) { return std::uint8_t(orden.at(i)); };
            if (letra == 'B' && orden.size() == 4) {
                escrituras << QStringLiteral("B %1 %2")
                                  .arg(byte(1) * 256 + byte(2), 3, 16, QChar(u'0'))
                                  .arg(byte(3), 2, 16, QChar(u'0'))
                                  .toUpper();
                if (modo != Modo::Muda) p.send({6});
            } else if (letra == 'A' && orden.size() == 3) {
                escrituras << QStringLiteral("A %1 %2")
                                  .arg(byte(1), 2, 16, QChar(u'0'))
                                  .arg(byte(2), 2, 16, QChar(u'0'))
                                  .toUpper();
                if (modo == Modo::Acepta)
                    p.send({6});
                else if (modo == Modo::ErrorPic)
                    p.send({0});
            } else if (letra != 'A' && letra != 'B') {
                escrituras << QString(QChar(letra));
            } else {
                return;
            }
            orden.clear();
        };
    }
};

} // namespace vireo::test

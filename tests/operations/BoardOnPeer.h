#pragma once
// The virtual board answering through the scripted peer: every byte the PC writes goes to the
// board at once and whatever it answers is queued for the PC. No line timing, so whole dumps
// take microseconds; a test can still cut the board off or lose the port between bytes.

#include "app/TForm1.h"
#include "support/core/ScriptedTransport.h"
#include "virtualboard/VirtualBoard.h"

namespace vireo::test {

struct BoardOnPeer {
    VirtualBoard board;
    // When >= 0: the port is lost once this many more bytes have reached the PC.
    int lostAfter = -1;

    explicit BoardOnPeer(ScriptedPeer& peer) {
        peer.onWrite = [this](std::uint8_t b, ScriptedPeer& p) {
            board.receive(b);
            QByteArray answer = board.takeOutput();
            if (lostAfter >= 0) {
                answer.truncate(lostAfter);
                lostAfter -= int(answer.size());
                if (lostAfter == 0) p.lost = true;
            }
            p.send(answer);
        };
    }
};

// The blank state the first show leaves: blank grids and an erased program image.
inline void blankAsAtStart(TForm1& form) {
    for (int codigo : {32, 64, 80, 512})
        form.InicializarRejillas(codigo);
    form.ctx.memoria.BorrarImagenPrograma();
}

} // namespace vireo::test

#pragma once
// The whole program over a scripted board and scripted boxes: memories, channel (port 1 opened
// on the scripted peer), protocol, settings in a temporary directory, and every window.
// Handlers are called directly; nothing waits on a real clock.

#include "app/Aplicacion.h"
#include "app/TForm1.h"
#include "support/core/ScriptedTransport.h"
#include "support/gui/ScriptedDialogos.h"

#include <QTemporaryDir>

namespace vireo::test {

struct FormFixture {
    QTemporaryDir dir;
    ScriptedPeer peer;
    Memoria memoria;
    Canal canal{peer.factory()};
    ScriptedDialogos dialogos;
    Protocolo protocolo{canal, memoria, dialogos};
    Configuracion config;
    Contexto ctx{memoria, canal, protocolo, config, dialogos, [](int) {}};
    Aplicacion app{ctx};

    FormFixture() {
        form().DirectorioInicial = dir.path();
        canal.AbrirPuerto(1);
    }
    TForm1& form() { return app.form1(); }
};

} // namespace vireo::test

#pragma once
// The whole program over a scripted board and scripted boxes: memories, channel (port 1 opened
// on the scripted peer), protocol, settings in a temporary directory that is also the current
// one (the main window takes its settings directory from it at its first show), and every
// window. Handlers are called directly; nothing waits on a real clock.

#include "app/Aplicacion.h"
#include "app/TForm1.h"
#include "operations/OrdenesPlaca.h"
#include "source/PaginaEditor.h"
#include "support/core/ScriptedTransport.h"
#include "support/gui/ScriptedDialogos.h"
#include "views/EdicionCeldas.h"
#include "views/PaginaPrograma.h"
#include "views/PaginasDatos.h"

#include <QDir>
#include <QList>
#include <QTemporaryDir>

namespace vireo::test {

// Makes a directory the current one for as long as it lives.
class DirectorioActual {
public:
    explicit DirectorioActual(const QString& directorio) : anterior_(QDir::currentPath()) {
        QDir::setCurrent(directorio);
    }
    ~DirectorioActual() { QDir::setCurrent(anterior_); }
    DirectorioActual(const DirectorioActual&) = delete;
    DirectorioActual& operator=(const DirectorioActual&) = delete;

private:
    QString anterior_;
};

struct FormFixture {
    QTemporaryDir dir;
    DirectorioActual actual{dir.path()};
    ScriptedPeer peer;
    QList<int> puertosAbiertos; // the port number of every AbrirPuerto, in order
    Memoria memoria;
    Canal canal{[this](int puerto) {
        puertosAbiertos << puerto;
        return peer.factory()(puerto);
    }};
    ScriptedDialogos dialogos;
    Protocolo protocolo{canal, memoria, dialogos};
    Configuracion config;
    Contexto ctx{memoria, canal, protocolo, config, dialogos, [](int) {}};
    Aplicacion app{ctx};

    FormFixture() {
        form().DirectorioInicial = dir.path();
        // The user's own port choices stay out of the tests.
        form().ArchivoPuertos = dir.filePath(QStringLiteral("puertos.conf"));
        canal.AbrirPuerto(1);
    }
    TForm1& form() { return app.form1(); }

    // The board's monitor answers the handshake: 'R' and two bytes once RTS falls after its
    // pulse, the acknowledge once the PC has echoed them.
    static constexpr int kClave1 = 0x5A;
    static constexpr int kClave2 = 0xC3;
    // What the PC echoes of them.
    static QByteArray eco() {
        QByteArray e;
        e.append(char(kClave1)).append(char(kClave2));
        return e;
    }
    void conectarPlaca() {
        peer.onRts = [](bool alto, ScriptedPeer& p) {
            if (!alto) p.send({'R', kClave1, kClave2});
        };
        peer.onWrite = [](std::uint8_t, ScriptedPeer& p) {
            if (p.written.endsWith(eco())) p.send({6});
        };
    }
};

} // namespace vireo::test

#pragma once
// What the windows share: the memories, the board link, the settings and the user's boxes.
// The application owns one of each; tests make their own.

#include "base/Configuracion.h"
#include "frame/Dialogos.h"
#include "link/Canal.h"
#include "link/Protocolo.h"
#include "memory/Memoria.h"

#include <functional>

namespace vireo {

struct Contexto {
    Memoria& memoria;
    Canal& canal;
    Protocolo& protocolo;
    Configuracion& config;
    Dialogos& dialogos;
    // The plain waits of start-up and the progress window (1000 ms, 100 ms).
    std::function<void(int ms)> esperar;
};

} // namespace vireo

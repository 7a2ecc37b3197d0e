#include "link/OrdenesConAviso.h"

#include "base/Avisos.h"
#include "base/Mensajes.h"
#include "link/Protocolo.h"

namespace vireo {

OrdenesConAviso::OrdenesConAviso(Protocolo& protocolo, Avisos& avisos)
    : protocolo_(protocolo), avisos_(avisos) {}

bool OrdenesConAviso::TestearTarjeta() {
    bool presente = false;
    if (!protocolo_.TestearTarjeta(presente)) {
        avisos_.Caja(mensajes::kError, mensajes::kError);
        return false;
    }
    avisos_.Mensaje(presente ? mensajes::kTarjetaConectada : mensajes::kTarjetaNoConectada);
    return presente;
}

bool OrdenesConAviso::CopiarPicATarjeta() {
    bool error = false;
    if (!protocolo_.CopiarPicATarjeta(error)) {
        avisos_.Caja(mensajes::kFalloCopiaTarjeta, mensajes::kError);
        return false;
    }
    avisos_.Mensaje(error ? mensajes::kErrorCopiaTarjeta : mensajes::kCopiaCorrecta);
    return !error;
}

bool OrdenesConAviso::CopiarTarjetaAPic() {
    bool error = false;
    if (!protocolo_.CopiarTarjetaAPic(error)) {
        avisos_.Caja(mensajes::kFalloLecturaTarjeta, mensajes::kError);
        return false;
    }
    avisos_.Mensaje(error ? mensajes::kErrorLecturaTarjeta : mensajes::kLecturaCorrecta);
    return !error;
}

bool OrdenesConAviso::EjecutarPrograma() {
    if (protocolo_.EjecutarPrograma()) return true;
    avisos_.Caja(mensajes::kFalloEjecucion, mensajes::kError);
    return false;
}

} // namespace vireo

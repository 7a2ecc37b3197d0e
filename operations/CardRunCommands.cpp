// The memory card commands and the two ways of starting the user program.
#include "operations/CardRunCommands.h"

#include "app/Contexto.h"
#include "base/Mensajes.h"

#include <QWidget>

namespace vireo {

OrdenesPlaca::OrdenesPlaca(Contexto& contexto, std::function<void()> completarEdicion,
                           std::function<QWidget*()> ventanaDesde, QObject* padre)
    : QObject(padre), ctx(contexto), completarEdicion_(std::move(completarEdicion)),
      ventanaDesde_(std::move(ventanaDesde)) {}

void OrdenesPlaca::TestCARD1Click() {
    completarEdicion_();
    bool presente = false;
    if (!ctx.protocolo.TestearTarjeta(presente))
        ctx.dialogos.Caja(mensajes::kError, mensajes::kError);
    else if (presente)
        ctx.dialogos.Mensaje(mensajes::kTarjetaConectada);
    else
        ctx.dialogos.Mensaje(mensajes::kTarjetaNoConectada);
}

void OrdenesPlaca::CopiarPICTarjeta1Click() {
    completarEdicion_();
    bool error = false;
    if (!ctx.protocolo.CopiarPicATarjeta(error))
        ctx.dialogos.Caja(mensajes::kFalloCopiaTarjeta, mensajes::kError);
    else if (error)
        ctx.dialogos.Mensaje(mensajes::kErrorCopiaTarjeta);
    else
        ctx.dialogos.Mensaje(mensajes::kCopiaCorrecta);
}

void OrdenesPlaca::LeerTarjPIC1Click() {
    completarEdicion_();
    bool error = false;
    if (!ctx.protocolo.CopiarTarjetaAPic(error))
        ctx.dialogos.Caja(mensajes::kFalloLecturaTarjeta, mensajes::kError);
    else if (error)
        ctx.dialogos.Mensaje(mensajes::kErrorLecturaTarjeta);
    else
        ctx.dialogos.Mensaje(mensajes::kLecturaCorrecta);
}

void OrdenesPlaca::Ejecucin2Click() {
    completarEdicion_();
    if (!ctx.protocolo.EjecutarPrograma())
        ctx.dialogos.Caja(mensajes::kFalloEjecucion, mensajes::kError);
}

void OrdenesPlaca::Ejecucindesde1Click() {
    completarEdicion_();
    QWidget* ventana = ventanaDesde_();
    if (!ventana) return;
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
}

} // namespace vireo

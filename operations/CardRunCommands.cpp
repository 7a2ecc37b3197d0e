// The memory card commands and the two ways of starting the user program.
#include "operations/CardRunCommands.h"

#include "app/Contexto.h"
#include "link/OrdenesConAviso.h"

#include <QWidget>

namespace vireo {

OrdenesPlaca::OrdenesPlaca(Contexto& contexto, std::function<void()> completarEdicion,
                           std::function<QWidget*()> ventanaDesde, QObject* padre)
    : QObject(padre), ctx(contexto), completarEdicion_(std::move(completarEdicion)),
      ventanaDesde_(std::move(ventanaDesde)) {}

void OrdenesPlaca::TestCARD1Click() {
    completarEdicion_();
    OrdenesConAviso(ctx.protocolo, ctx.dialogos).TestearTarjeta();
}

void OrdenesPlaca::CopiarPICTarjeta1Click() {
    completarEdicion_();
    OrdenesConAviso(ctx.protocolo, ctx.dialogos).CopiarPicATarjeta();
}

void OrdenesPlaca::LeerTarjPIC1Click() {
    completarEdicion_();
    OrdenesConAviso(ctx.protocolo, ctx.dialogos).CopiarTarjetaAPic();
}

void OrdenesPlaca::Ejecucin2Click() {
    completarEdicion_();
    OrdenesConAviso(ctx.protocolo, ctx.dialogos).EjecutarPrograma();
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

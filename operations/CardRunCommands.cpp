// The memory card commands and the two ways of starting the user program.
#include "operations/CardRunCommands.h"

#include "app/Contexto.h"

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
        ctx.dialogos.Caja(QStringLiteral("ERROR"), QStringLiteral("ERROR"));
    else if (presente)
        ctx.dialogos.Mensaje(QStringLiteral("Memory card está conectada"));
    else
        ctx.dialogos.Mensaje(QStringLiteral("Memory Card no conectada"));
}

void OrdenesPlaca::CopiarPICTarjeta1Click() {
    completarEdicion_();
    bool error = false;
    if (!ctx.protocolo.CopiarPicATarjeta(error))
        ctx.dialogos.Caja(QStringLiteral("Fallo en Placa, no es posible realizar la copia"),
                          QStringLiteral("ERROR"));
    else if (error)
        ctx.dialogos.Mensaje(QStringLiteral("Error en la copia del área flash(0X0004-0X0FFF)"));
    else
        ctx.dialogos.Mensaje(QStringLiteral("Copia correcta"));
}

void OrdenesPlaca::LeerTarjPIC1Click() {
    completarEdicion_();
    bool error = false;
    if (!ctx.protocolo.CopiarTarjetaAPic(error))
        ctx.dialogos.Caja(QStringLiteral("Fallo en Placa, no es posible realizar la lectura"),
                          QStringLiteral("ERROR"));
    else if (error)
        ctx.dialogos.Mensaje(
            QStringLiteral("Error en la lectura o en la grabación del área flash(0X0004-0X0FFF)"));
    else
        ctx.dialogos.Mensaje(QStringLiteral("Lectura correcta"));
}

void OrdenesPlaca::Ejecucin2Click() {
    completarEdicion_();
    if (!ctx.protocolo.EjecutarPrograma())
        ctx.dialogos.Caja(QStringLiteral("Fallo en Placa, no es posible la ejecución"),
                          QStringLiteral("ERROR"));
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

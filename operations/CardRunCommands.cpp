// The memory card commands and the two ways of starting the user program. Each first
// finishes a cell edit left pending, so the board has the value the grid shows.
#include "app/TForm1.h"

#include "operations/TForm2.h"

namespace vireo {

void TForm1::TestCARD1Click() {
    CompletarEdicionActiva();
    bool presente = false;
    if (!ctx.protocolo.TestearTarjeta(presente))
        ctx.dialogos.Caja(QStringLiteral("ERROR"), QStringLiteral("ERROR"));
    else if (presente)
        ctx.dialogos.Mensaje(QStringLiteral("Memory card está conectada"));
    else
        ctx.dialogos.Mensaje(QStringLiteral("Memory Card no conectada"));
}

void TForm1::CopiarPICTarjeta1Click() {
    CompletarEdicionActiva();
    bool error = false;
    if (!ctx.protocolo.CopiarPicATarjeta(error))
        ctx.dialogos.Caja(QStringLiteral("Fallo en Placa, no es posible realizar la copia"),
                          QStringLiteral("ERROR"));
    else if (error)
        ctx.dialogos.Mensaje(QStringLiteral("Error en la copia del área flash(0X0004-0X0FFF)"));
    else
        ctx.dialogos.Mensaje(QStringLiteral("Copia correcta"));
}

void TForm1::LeerTarjPIC1Click() {
    CompletarEdicionActiva();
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

void TForm1::Ejecucin2Click() {
    CompletarEdicionActiva();
    if (!ctx.protocolo.EjecutarPrograma())
        ctx.dialogos.Caja(QStringLiteral("Fallo en Placa, no es posible la ejecución"),
                          QStringLiteral("ERROR"));
}

void TForm1::Ejecucindesde1Click() {
    CompletarEdicionActiva();
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}

} // namespace vireo

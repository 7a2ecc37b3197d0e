// The settings file as the main window uses it, and the assembler path dialog's menu item.
#include "app/TForm1.h"
#include "source/TForm3.h"

#include <QAction>

namespace vireo {

void TForm1::LeerConfiguracion()
{
    const bool completa = ctx.config.LeerConfiguracion(DirectorioInicial);
    COMM11->setChecked(ctx.config.PuertoActual == 1);
    COMM21->setChecked(ctx.config.PuertoActual == 2);
    // A directory that is gone leaves the dialog where it was; the setting keeps its text.
    if (completa)
        Form3->CambiarDirectorio(ctx.config.RutaEnsamblador);
}

void TForm1::GuardarConfiguracion() { ctx.config.GuardarConfiguracion(DirectorioInicial); }

void TForm1::RutaMpasm1Click() { Form3->show(); }

} // namespace vireo

// Placeholder: replaced by the subsystem's implementation.
#include "app/TForm1.h"
namespace vireo {
void TForm1::CrearPaginasDatos() {}
void TForm1::LeerRamPlaca() {}
void TForm1::LeerEepromPlaca() {}
void TForm1::LeerCelda(int, int, MemoriaCelda) {}
void TForm1::MostrarCeldaRam(int, const QString&) {}
} // namespace vireo

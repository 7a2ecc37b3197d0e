// Placeholder: replaced by the subsystem's implementation.
#include "source/Configuracion.h"
namespace vireo {
Configuracion::Configuracion() {}
bool Configuracion::LeerConfiguracion(const QString&) { return false; }
bool Configuracion::GuardarConfiguracion(const QString&) const { return false; }
QString ExtraerNombre(const QString& r) { return r; }
} // namespace vireo

// Placeholder: replaced by the subsystem's implementation.
#include "views/MapaRegistros.h"
namespace vireo {
int DireccionDeFila(int) { return -1; }
int FilaDeDireccion(int) { return -1; }
const char* NombreDeFila(int) { return ""; }
QString TextoDireccionFila(int) { return {}; }
QString TextoCabecera(int) { return {}; }
QString DosDigitos(const QString& t) { return t; }
QString TextoByte(int) { return {}; }
} // namespace vireo

// Placeholder: replaced by the subsystem's implementation.
#include "memory/Memoria.h"
namespace vireo {
void Memoria::BorrarImagenPrograma() {}
void Memoria::IntercambiarBytes() {}
void Memoria::TablaHexAImagen() {}
} // namespace vireo

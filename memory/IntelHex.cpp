// Placeholder: replaced by the subsystem's implementation.
#include "memory/IntelHex.h"
namespace vireo {
int CargarHex(Memoria&, const QString&, Avisos&) { return 0; }
int GuardarHex(const Memoria&, const QString&) { return 0; }
void ImagenATablaHex(Memoria&) {}
void ByteAHex(char* d, std::uint8_t) { d[0] = 0; }
int HexAByte(const char*) { return 0; }
} // namespace vireo

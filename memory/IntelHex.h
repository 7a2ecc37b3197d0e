#pragma once
// Intel HEX files (8-bit merged, 14-bit words low byte first) to and from TablaHex.

#include "base/Avisos.h"
#include "memory/Memoria.h"

#include <QString>
#include <cstdint>

namespace vireo {

// Reads the file into TablaHex; 1 when the whole file was read, 0 when it cannot be opened or
// a record is rejected (the rejection's message goes through avisos).
int CargarHex(Memoria& memoria, const QString& ruta, Avisos& avisos);
// Writes TablaHex to the file (through a temporary file and a rename); 1 written, 0 not.
int GuardarHex(const Memoria& memoria, const QString& ruta);
// Rebuilds TablaHex from the user area of ImagenPrograma: 512 records.
void ImagenATablaHex(Memoria& memoria);
// Two lower-case hexadecimal digits and a terminating zero.
void ByteAHex(char* destino, std::uint8_t valor);
// The two characters at texto as one hexadecimal number (either case); -1 unless both are
// hexadecimal digits.
int HexAByte(const char* texto);

} // namespace vireo

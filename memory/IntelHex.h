#pragma once
// Intel HEX files (8-bit merged, 14-bit words low byte first) to and from TablaHex.

#include "base/Avisos.h"
#include "memory/Memoria.h"
#include "memory/ProgramaPic.h"

#include <QString>
#include <cstdint>

namespace vireo {

// Reads the file into TablaHex, as the program page takes it; 1 when the whole file was read, 0
// when it cannot be opened or a record is rejected (the rejection's message goes through
// avisos). Records for the user area only, an extended linear address record of upper address
// 0 (INHX32), and the records of the ID locations, configuration word and EEPROM data: those
// stay in the table to be saved back but never reach the board, and avisos says so once.
int CargarHex(Memoria& memoria, const QString& ruta, Avisos& avisos);
// Reads the whole program of the device, from word 0 on, with its configuration word, ID
// locations and EEPROM data: what a simulation of the device runs. 1 read whole, 0 not.
int CargarProgramaPic(ProgramaPic& programa, const QString& ruta, Avisos& avisos);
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

#pragma once
// The register panel's rows, their register-file addresses, names and address texts.

#include "base/Hex.h"

#include <QString>

namespace vireo {

constexpr int kFilasPanel = 80; // row 0 is the header

// The register-file address of panel row 1..79; -1 for row 0.
int DireccionDeFila(int fila);
// The panel row of a register-file address; -1 when it has none.
int FilaDeDireccion(int direccion);
// The register's name for rows 1..79 ("Ind.Addr", "TMR0", ...); the header text for row 0.
const char* NombreDeFila(int fila);
// Column 0's text: "00 h" ... "9F h", "100 h" ...; " Dir " for row 0.
QString TextoDireccionFila(int fila);
// Header texts of the three columns: " Dir ", " SFR ", " Valor  ".
QString TextoCabecera(int columna);
// "0" in front of a one-character text.
QString DosDigitos(const QString& texto);

} // namespace vireo

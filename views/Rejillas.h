#pragma once
// What the program's grids have in common: their fonts, fixed row and column sizes, and
// no headers (the fixed cells are ordinary cells drawn by DelegadoCeldaFija).

#include <QFont>

class QTableView;

namespace vireo {

// "MS Sans Serif" where it exists, else the closest sans serif font of the desktop.
QFont FuenteSansSerif(int pixeles);
// "Courier" where it exists, else a close fixed-pitch font.
QFont FuenteCourier(int pixeles);

// Hides the headers, fixes the sizes of rows and columns, and lets the user select ranges.
void PrepararRejilla(QTableView& rejilla, const QFont& fuente, int anchoColumna, int altoFila);
// Wide enough for every column and the vertical scroll bar: no column is ever cut off.
void AnchoParaColumnas(QTableView& rejilla);

} // namespace vireo

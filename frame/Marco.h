#pragma once
// What a tab page may ask of the main window it sits in: the frame owns the tab control, the
// progress window, the pop-up menu of the data grids, the window title and the settings file.
// Pages see only this, never the frame's own widgets.

#include "link/Protocolo.h"

#include <QString>

class QPoint;

namespace vireo {

struct OpcionesArchivo;

enum class Hoja { Editor, Programa, Eeprom, Ram };

class Marco {
public:
    // Brings a tab to the front.
    virtual void MostrarHoja(Hoja hoja) = 0;
    // Shows the tab control if no project has shown it yet, with the commands it enables.
    virtual void AbrirPaginas() = 0;
    // The program tab's part of the window title: the HEX file loaded, shown now.
    virtual void MostrarTituloPrograma(const QString& ruta) = 0;
    // The data grids' pop-up menu, at a point of the screen.
    virtual void MenuCelda(const QPoint& global) = 0;
    // The progress window of a long transfer, shown until CerrarProgreso; the main window is
    // disabled meanwhile. ProgresoBarra gives the transfer's notifications that move its bar.
    virtual void MostrarProgreso(const QString& titulo, const QString& texto, int maximo) = 0;
    virtual void CerrarProgreso() = 0;
    virtual Progreso ProgresoBarra() = 0;
    // Writes the settings file, telling the user once if it cannot be written.
    virtual void GuardarConfiguracion() = 0;
    // The path of the project's source; empty while it has none.
    virtual QString RutaFuente() const = 0;
    // The open dialog's state, shared by every command that opens a file.
    virtual OpcionesArchivo& DialogoAbrir() = 0;

protected:
    ~Marco() = default;
};

} // namespace vireo

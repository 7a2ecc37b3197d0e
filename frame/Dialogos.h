#pragma once
// Everything the handlers show modally or ask: the message boxes of Avisos, the Yes/No/Cancel
// question, the open and save file dialogs, and the program's own modal windows.
// Production shows Qt dialogs (DialogosQt); tests answer from a script and record what was shown.

#include "base/Avisos.h"

#include <QString>
#include <optional>

class QDialog;

namespace vireo {

// The state of one file dialog, kept by its owner between showings as the window library's
// dialog components keep theirs.
struct OpcionesArchivo {
    QString titulo;     // "Cargar", "Guardar"
    QString nombre;     // file name field; after a confirmed dialog, the chosen full path
    QString extension;  // default extension without the dot ("asm", "hex")
    QString filtro;     // "Archivo fuente|*.asm|Todos los archivos|*.*"
    QString directorio; // initial location
};

enum class Respuesta { Si, No, Cancelar };

class Dialogos : public Avisos {
public:
    // The confirmation box (question icon) with Yes, No and Cancel; closing it is Cancel.
    virtual Respuesta Pregunta(const QString& texto) = 0;
    // The open dialog; the chosen path, or nothing when cancelled. Sets opciones.nombre.
    virtual std::optional<QString> AbrirArchivo(OpcionesArchivo& opciones) = 0;
    // The save dialog, which asks before overwriting and hides the read-only box.
    virtual std::optional<QString> GuardarArchivo(OpcionesArchivo& opciones) = 0;
    // Shows one of the program's windows modally and returns its result.
    virtual int Modal(QDialog& ventana) = 0;
};

} // namespace vireo

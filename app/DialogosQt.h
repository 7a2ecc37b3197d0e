#pragma once
// The boxes and file dialogs of the program, shown with Qt.

#include "frame/Dialogos.h"

namespace vireo {

class DialogosQt : public Dialogos {
public:
    void Caja(const QString& texto, const QString& titulo) override;
    void Mensaje(const QString& texto) override;
    void Error(const QString& texto) override;
    Respuesta Pregunta(const QString& texto) override;
    std::optional<QString> AbrirArchivo(OpcionesArchivo& opciones) override;
    std::optional<QString> GuardarArchivo(OpcionesArchivo& opciones) override;
    int Modal(QDialog& ventana) override;
};

// "Desc|*.x|Desc2|*.*" as Qt's name filters ("Desc (*.x)", "Desc2 (*)").
QStringList FiltrosQt(const QString& filtro);

} // namespace vireo

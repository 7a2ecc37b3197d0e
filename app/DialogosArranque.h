#pragma once
// The file named on vireo's command line (a file manager's double click): opened as the
// "Abrir .asm" or "Abrir .hex" menu item opens one, by the same handler, whose open dialog is
// answered with that file instead of being shown. Every other box goes to the wrapped dialogs.

#include "frame/Dialogos.h"

#include <QString>
#include <optional>

namespace vireo {

class TForm1;
class TSplashScreen1;

class DialogosArranque : public Dialogos {
public:
    explicit DialogosArranque(Dialogos& dialogos) : dialogos_(dialogos) {}

    // The program page's Abrirhex1Click for a .hex file, TForm1::Abrir1Click for anything else.
    void abrir(TForm1& form, const QString& ruta);
    // The same, once the splash's timer has shown the main window: its first show starts from
    // a blank program and would undo an earlier load.
    void abrirTrasArranque(TSplashScreen1& splash, TForm1& form, const QString& ruta);

    void Caja(const QString& texto, const QString& titulo) override;
    void Mensaje(const QString& texto) override;
    void Error(const QString& texto) override;
    Respuesta Pregunta(const QString& texto) override;
    std::optional<QString> AbrirArchivo(OpcionesArchivo& opciones) override;
    std::optional<QString> GuardarArchivo(OpcionesArchivo& opciones) override;
    int Modal(QDialog& ventana) override;

private:
    Dialogos& dialogos_;
    std::optional<QString> pendiente_; // the answer of the next open dialog
};

} // namespace vireo

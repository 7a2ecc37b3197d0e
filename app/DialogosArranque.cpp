#include "app/DialogosArranque.h"

#include "app/TForm1.h"
#include "app/TSplashScreen1.h"
#include "views/PaginaPrograma.h"

#include <QFileInfo>
#include <QTimer>

namespace vireo {

void DialogosArranque::abrir(TForm1& form, const QString& ruta) {
    pendiente_ = QFileInfo(ruta).absoluteFilePath();
    if (ruta.endsWith(QLatin1String(".hex"), Qt::CaseInsensitive))
        form.TabSheet2->Abrirhex1Click();
    else
        form.Abrir1Click();
    pendiente_.reset();
}

void DialogosArranque::abrirTrasArranque(TSplashScreen1& splash, TForm1& form,
                                         const QString& ruta) {
    // Connected after the splash's own slot, so it runs once show() and the first show are over.
    QObject::connect(
        splash.Timer1, &QTimer::timeout, &form, [this, &form, ruta] { abrir(form, ruta); },
        Qt::SingleShotConnection);
}

void DialogosArranque::Caja(const QString& texto, const QString& titulo) {
    dialogos_.Caja(texto, titulo);
}

void DialogosArranque::Mensaje(const QString& texto) {
    dialogos_.Mensaje(texto);
}

void DialogosArranque::Error(const QString& texto) {
    dialogos_.Error(texto);
}

Respuesta DialogosArranque::Pregunta(const QString& texto) {
    return dialogos_.Pregunta(texto);
}

std::optional<QString> DialogosArranque::AbrirArchivo(OpcionesArchivo& opciones) {
    if (!pendiente_) return dialogos_.AbrirArchivo(opciones);
    // As a confirmed dialog leaves it: the chosen full path in the name field.
    opciones.nombre = *pendiente_;
    return std::exchange(pendiente_, std::nullopt);
}

std::optional<QString> DialogosArranque::GuardarArchivo(OpcionesArchivo& opciones) {
    return dialogos_.GuardarArchivo(opciones);
}

int DialogosArranque::Modal(QDialog& ventana) {
    return dialogos_.Modal(ventana);
}

} // namespace vireo

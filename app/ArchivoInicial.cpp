#include "app/ArchivoInicial.h"

#include "app/TForm1.h"
#include "app/TSplashScreen1.h"
#include "views/ProgramViews.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

namespace vireo {

const char kUsoVireo[] =
    "Uso: vireo [FICHERO.asm|FICHERO.hex]\n"
    "     vireo -h|--help | -v|--version\n"
    "\n"
    "Abre el entorno de la placa PIC16F87x. Con un FICHERO.asm lo abre en el editor como\n"
    "\"Abrir .asm\"; con un FICHERO.hex lo carga como programa como \"Abrir .hex\".\n"
    "El puerto 1 es VIREO_COM1 y el 2 VIREO_COM2 si se dan (una ruta o virtual).\n";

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

LineaOrdenes LeerLineaOrdenes(const QStringList& argumentos) {
    QCommandLineParser parser;
    const QCommandLineOption ayuda(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({ayuda, version});
    LineaOrdenes linea;
    if (!parser.parse(argumentos)) {
        linea.accion = LineaOrdenes::Incorrecta;
        const QStringList desconocidas = parser.unknownOptionNames();
        linea.error = desconocidas.isEmpty()
                          ? parser.errorText()
                          : QStringLiteral("opción desconocida: %1")
                                .arg((desconocidas.first().size() == 1 ? QStringLiteral("-")
                                                                       : QStringLiteral("--")) +
                                     desconocidas.first());
        return linea;
    }
    if (parser.isSet(ayuda)) {
        linea.accion = LineaOrdenes::Ayuda;
        return linea;
    }
    if (parser.isSet(version)) {
        linea.accion = LineaOrdenes::Version;
        return linea;
    }
    const QStringList ficheros = parser.positionalArguments();
    if (ficheros.size() > 1) {
        linea.accion = LineaOrdenes::Incorrecta;
        linea.error = QStringLiteral("se abre un solo fichero");
        return linea;
    }
    linea.archivo = ficheros.value(0);
    return linea;
}

} // namespace vireo

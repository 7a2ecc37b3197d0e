#include "app/LineaOrdenes.h"

#include <QCommandLineParser>

namespace vireo {

const char kUsoVireo[] =
    "Uso: vireo [FICHERO.asm|FICHERO.hex]\n"
    "     vireo -h|--help | -v|--version\n"
    "\n"
    "Abre el entorno de la placa PIC16F87x. Con un FICHERO.asm lo abre en el editor como\n"
    "\"Abrir .asm\"; con un FICHERO.hex lo carga como programa como \"Abrir .hex\".\n"
    "El puerto 1 es VIREO_COM1 y el 2 VIREO_COM2 si se dan (una ruta o virtual).\n";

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

// vireoctl: the board commands of Vireo from the command line, on the same library.

#include "tools/Commands.h"
#include "tools/Console.h"

#include <QCoreApplication>
#include <QStringList>

using namespace vireo::ctl;

namespace {

const char kTextoUso[] =
    "Uso: vireoctl [--port 1|2 | --device RUTA|virtual] ORDEN [ARGUMENTOS]\n"
    "\n"
    "  sync                           sincroniza con la placa (pulso RTS, 'R', eco, 6)\n"
    "  read-prog FICHERO.hex          lee la memoria de programa y la guarda en FICHERO.hex\n"
    "  write-prog FICHERO.hex         escribe FICHERO.hex en la memoria de programa\n"
    "  verify FICHERO.hex             compara la memoria de programa con FICHERO.hex\n"
    "  read-eeprom                    muestra la EEPROM, 8 bytes por fila\n"
    "  read-ram                       muestra W y los 512 bytes de la RAM\n"
    "  read-cell ram|eeprom DIR       lee una celda\n"
    "  write-cell ram|eeprom DIR VALOR  escribe una celda\n"
    "  card-test                      comprueba si la memory card está conectada\n"
    "  card-save                      copia el área de usuario (0004-0FFF) del PIC a la tarjeta\n"
    "  card-load                      copia el área de usuario de la tarjeta al PIC\n"
    "  run [DIR]                      ejecuta el programa de usuario, desde DIR (0004-0FFF) si se "
    "da\n"
    "  ports                          los puertos serie presentes y si se pueden abrir\n"
    "  disasm FICHERO.hex             desensambla las palabras 0004-0FFF de FICHERO.hex\n"
    "  hex-check FICHERO.hex [SALIDA.hex]  carga FICHERO.hex como el programa; con SALIDA lo "
    "reescribe\n"
    "  simulate FICHERO.hex [--cycles N] [--from DIR] [--eeprom]\n"
    "                                 ejecuta FICHERO.hex en un PIC nuevo N ciclos (1000000 si no\n"
    "                                 se da) desde 0004 o DIR y muestra W, PC y la RAM; con\n"
    "                                 --eeprom también la EEPROM. No usa ninguna placa\n"
    "\n"
    "Direcciones y valores en hexadecimal, con o sin 0x. Sin --port ni --device se usa el\n"
    "puerto de vireo.cfg del directorio actual. --device virtual es la placa virtual.\n"
    "Salida: 0 correcto, 1 fallo de la placa o del fichero, 2 uso incorrecto.\n";

// Takes the value of --name VALUE or --name=VALUE from args.
QString valorOpcion(QStringList& args, const QString& opcion) {
    const QString primero = args.takeFirst();
    if (primero.contains(QLatin1Char('='))) return primero.section(QLatin1Char('='), 1);
    if (args.isEmpty()) throw UsageError{QStringLiteral("falta el valor de %1").arg(opcion)};
    return args.takeFirst();
}

int ejecutar(QStringList args) {
    Destino destino;
    while (!args.isEmpty() && args.first().startsWith(QLatin1Char('-'))) {
        const QString opcion = args.first().section(QLatin1Char('='), 0, 0);
        if (opcion == QLatin1String("-h") || opcion == QLatin1String("--help")) {
            std::fputs(kTextoUso, stdout);
            return kCorrecto;
        }
        if (opcion == QLatin1String("--")) {
            args.removeFirst();
            break;
        }
        if (opcion == QLatin1String("--port")) {
            const QString valor = valorOpcion(args, opcion);
            if (valor != QLatin1String("1") && valor != QLatin1String("2"))
                throw UsageError{QStringLiteral("--port admite 1 o 2, no %1").arg(valor)};
            destino.puerto = valor.toInt();
        } else if (opcion == QLatin1String("--device")) {
            destino.device = valorOpcion(args, opcion);
            if (destino.device.isEmpty())
                throw UsageError{QStringLiteral("--device necesita una ruta o virtual")};
        } else {
            throw UsageError{QStringLiteral("opción desconocida: %1").arg(args.first())};
        }
    }
    if (destino.puerto != 0 && !destino.device.isEmpty())
        throw UsageError{QStringLiteral("--port y --device no pueden ir juntos")};
    if (args.isEmpty()) throw UsageError{QStringLiteral("falta la orden")};
    const QString orden = args.takeFirst();
    Tool tool(destino);
    return tool.run(orden, args);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vireoctl"));
    try {
        return ejecutar(QCoreApplication::arguments().mid(1));
    } catch (const UsageError& e) {
        printErr(QStringLiteral("vireoctl: ") + e.mensaje);
        std::fputs(kTextoUso, stderr);
        return kUso;
    }
}

// vireoctl: the board commands of Vireo from the command line, on the same library.

#include "tools/CommandHelp.h"
#include "tools/Console.h"
#include "tools/Tool.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

using namespace vireo::ctl;

namespace {

const char kTextoUso[] =
    "Uso: vireoctl [--port 1|2 | --device RUTA|virtual] ORDEN [ARGUMENTOS]\n"
    "     vireoctl -h|--help | -v|--version\n"
    "     vireoctl ORDEN -h|--help      el uso y las opciones de ORDEN\n"
    "\n"
    "  sync                           sincroniza con la placa (pulso RTS, 'R', eco, 6)\n"
    "  read-prog FICHERO.hex          lee la memoria de programa y la guarda en FICHERO.hex\n"
    "  write-prog FICHERO.hex         escribe FICHERO.hex en la memoria de programa\n"
    "  verify FICHERO.hex             compara la memoria de programa con FICHERO.hex\n"
    "  read-eeprom                    muestra la EEPROM, 8 bytes por fila\n"
    "  read-ram                       muestra W y los 512 bytes de la RAM\n"
    "  read-i2c-eeprom                muestra la 24LC256 de la placa virtual: las filas con algún\n"
    "                                 byte distinto de FF, como AAAA: XX XX ... (16 bytes)\n"
    "  read-cell ram|eeprom DIR       lee una celda\n"
    "  write-cell ram|eeprom DIR VALOR  escribe una celda\n"
    "  card-test                      comprueba si la memory card está conectada\n"
    "  card-save                      copia el área de usuario (0004-0FFF) del PIC a la tarjeta\n"
    "  card-load                      copia el área de usuario de la tarjeta al PIC\n"
    "  run [DIR]                      ejecuta el programa de usuario, desde DIR (0004-0FFF) si se "
    "da\n"
    "  ports                          los puertos serie: dispositivo, número de puerto, "
    "descripción,\n"
    "                                 fabricante, número de serie, USB fabricante:producto y si "
    "se\n"
    "                                 pueden abrir\n"
    "  disasm FICHERO.hex             desensambla las palabras 0004-0FFF de FICHERO.hex\n"
    "  hex-check FICHERO.hex [SALIDA.hex]  carga FICHERO.hex como el programa; con SALIDA lo "
    "reescribe\n"
    "  simulate FICHERO.hex [--cycles N] [--from DIR] [--eeprom]\n"
    "           [--pin PATILLA=0|1]... [--analog ANx=VOLTIOS]... [--pins] [--cod FICHERO.cod]\n"
    "           [--break DIR|ETIQUETA]... [--trace N] [--watch NOMBRE]... [--config XXXX]\n"
    "           [--pic PIC]\n"
    "           [--uart-in TEXTO] [--uart] [--lcd] [--key TECLA@MS]... [--i2c-eeprom]\n"
    "           [--vcd FICHERO [--vcd-pins PATILLA,...]]\n"
    "                                 ejecuta FICHERO.hex en un PIC nuevo N ciclos (1000000 si no\n"
    "                                 se da) tras el reinicio de encendido, desde 0000 si el\n"
    "                                 programa tiene código allí, si no desde 0004, o desde DIR,\n"
    "                                 y muestra W, PC y la RAM; con --eeprom también la EEPROM\n"
    "                                 (con los datos DE del fichero). --pin pone una entrada\n"
    "                                 (RA0-RA5, RB0-RB7, RC0-RC7, RD0-RD7, RE0-RE2) a 0 o 1 antes\n"
    "                                 de empezar; --analog pone la tensión de una entrada\n"
    "                                 analógica (AN0-AN7, de 0 a 5 V; 0 V si no se da), no en\n"
    "                                 la misma patilla que --pin; --pins muestra al final cada\n"
    "                                 patilla: nombre, entrada o salida y nivel. --cod da los\n"
    "                                 nombres y las líneas del fuente; --break para antes de\n"
    "                                 ejecutar DIR (0x10 o 10h) o ETIQUETA la primera vez que\n"
    "                                 llega y lo dice (\"Parada en 0010 (retardo)\"); --trace\n"
    "                                 lista las últimas N instrucciones: dirección,\n"
    "                                 etiqueta+desplazamiento, línea, texto, instrucción, W y\n"
    "                                 STATUS; --watch muestra al final NOMBRE = 0xXX (equ, cblock\n"
    "                                 o registro). --config XXXX da la palabra de configuración\n"
    "                                 (hexadecimal) en lugar de la del fichero; sin ninguna, la\n"
    "                                 de la placa virtual (HS, sin perro guardián, sin\n"
    "                                 temporizador de arranque). --pic elige el PIC (16F873,\n"
    "                                 16F874, 16F876, 16F877 y los A, como 16F877A); sin él, el\n"
    "                                 del .cod (el de --cod o el que está junto al .hex), y si no\n"
    "                                 lo hay el de la placa elegido en Vireo (PIC16F877 si no\n"
    "                                 se eligió); si el programa es de otro PIC lo avisa.\n"
    "                                 N cuenta desde el encendido,\n"
    "                                 con los 72 ms del temporizador de arranque si está\n"
    "                                 activo. RC3 y RC4 (I2C) tienen resistencias de pull-up:\n"
    "                                 leen 1 si nadie las pone a 0.\n"
    "                                 --uart-in envía TEXTO al PIC por la línea "
    "serie\n"
    "                                 (38400 8N1, desde los 10 ms, byte tras byte; admite \\r,\n"
    "                                 \\n, \\t, \\\\ y \\xNN); --uart muestra al final, tras una\n"
    "                                 línea en blanco, lo que recibió el PC en una línea con los\n"
    "                                 mismos escapes. --lcd conecta el LCD (RD0-RD7, RE0-RE2) y\n"
    "                                 muestra sus líneas; --key pulsa una tecla del teclado de\n"
    "                                 PORTB (0-9, A-D, * o #) a los MS milisegundos de la placa\n"
    "                                 durante 100 ms; --i2c-eeprom conecta en RC3/RC4 una 24LC256\n"
    "                                 nueva (todo FF, A2-A0 y WP a 0, escritura de 5 ms desde el\n"
    "                                 STOP sin reconocer nada) y muestra las filas con algún byte\n"
    "                                 distinto de FF como AAAA: XX XX ... (16 bytes, hexadecimal\n"
    "                                 en mayúsculas), nada si está vacía; --vcd escribe las\n"
    "                                 patillas (todas, o las de --vcd-pins) en un fichero VCD.\n"
    "                                 Cada bloque va detrás de los anteriores tras una línea en\n"
    "                                 blanco, en este orden: RAM, EEPROM, patillas, traza,\n"
    "                                 --watch, --uart, LCD, 24LC256. No usa ninguna placa\n"
    "  grade ESCENARIO.yaml PROGRAMA... [--junit FICHERO.xml] [--csv FICHERO.csv] [--jobs N]\n"
    "                                 califica una práctica: ejecuta el escenario sobre cada\n"
    "                                 programa (.asm, que se ensambla, o .hex) en una placa\n"
    "                                 simulada nueva y escribe un informe por programa y el\n"
    "                                 resumen de la clase; --junit y --csv los guardan también\n"
    "  monitor [--seconds N] [--hex]  muestra lo que envía el programa en ejecución por el "
    "puerto\n"
    "                                 (38400 8N1) hasta pasados N segundos o Ctrl+C; con --hex "
    "en\n"
    "                                 hexadecimal, 16 bytes por línea\n"
    "  send [--end none|cr|lf|crlf] [--hex] TEXTO\n"
    "                                 envía TEXTO (UTF-8) al programa en ejecución, con el final "
    "de\n"
    "                                 línea pedido (none si no se da); con --hex TEXTO son bytes\n"
    "                                 en hexadecimal (\"72 0D\")\n"
    "\n"
    "Direcciones y valores en hexadecimal, con o sin 0x. Sin --port ni --device se usa la\n"
    "placa virtual si se eligió en Vireo y si no el puerto de vireo.cfg del directorio actual;\n"
    "cada puerto usa el dispositivo que se le asignó en Vireo. --device virtual es la placa\n"
    "virtual.\n"
    "Salida: 0 correcto, 1 fallo de la placa o del fichero, 2 uso incorrecto.\n";

// What QCommandLineParser could not take, in the tool's own words.
UsageError errorDeAnalisis(const QCommandLineParser& parser, const QStringList& args) {
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString nombre = parser.unknownOptionNames().first();
        const QString escrita =
            (nombre.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nombre;
        // As typed, value included, when it was written out whole.
        for (const QString& a : args)
            if (a.section(QLatin1Char('='), 0, 0) == escrita)
                return {QStringLiteral("opción desconocida: %1").arg(a)};
        return {QStringLiteral("opción desconocida: %1").arg(escrita)};
    }
    // The only other failure: an option that takes a value ends the options.
    for (const QString& opcion : {QStringLiteral("--port"), QStringLiteral("--device")})
        if (args.endsWith(opcion)) return {QStringLiteral("falta el valor de %1").arg(opcion)};
    return {parser.errorText()};
}

int ejecutar(const QStringList& argumentos) {
    QCommandLineParser parser;
    // Everything after the command is its own: "write-cell ram 10 -1" is not an option.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption ayuda(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption puerto(QStringLiteral("port"), {}, QStringLiteral("1|2"));
    const QCommandLineOption device(QStringLiteral("device"), {}, QStringLiteral("RUTA|virtual"));
    parser.addOptions({ayuda, version, puerto, device});
    const QStringList args = argumentos.mid(1);
    if (!parser.parse(argumentos)) {
        // Help still wins over a mistake further on, as the first thing asked.
        if (!args.isEmpty() &&
            (args.first() == QLatin1String("-h") || args.first() == QLatin1String("--help"))) {
            std::fputs(kTextoUso, stdout);
            return kSuccess;
        }
        throw errorDeAnalisis(parser, args);
    }
    if (parser.isSet(ayuda)) {
        std::fputs(kTextoUso, stdout);
        return kSuccess;
    }
    if (parser.isSet(version)) {
        printOut(QStringLiteral("vireoctl " VIREO_VERSION));
        return kSuccess;
    }
    Target target;
    if (parser.isSet(puerto)) {
        const QString valor = parser.value(puerto);
        if (valor != QLatin1String("1") && valor != QLatin1String("2"))
            throw UsageError{QStringLiteral("--port admite 1 o 2, no %1").arg(valor)};
        target.port = valor.toInt();
    }
    if (parser.isSet(device)) {
        target.device = parser.value(device);
        if (target.device.isEmpty())
            throw UsageError{QStringLiteral("--device necesita una ruta o virtual")};
    }
    if (target.port != 0 && !target.device.isEmpty())
        throw UsageError{QStringLiteral("--port y --device no pueden ir juntos")};
    QStringList posicionales = parser.positionalArguments();
    if (posicionales.isEmpty()) throw UsageError{QStringLiteral("falta la orden")};
    const QString orden = posicionales.takeFirst();
    if (asksForHelp(orden, posicionales)) {
        const QString uso = commandHelp(orden);
        if (uso.isEmpty()) throw UsageError{QStringLiteral("orden desconocida: %1").arg(orden)};
        std::fputs(uso.toUtf8().constData(), stdout);
        return kSuccess;
    }
    Tool tool(target);
    return tool.run(orden, posicionales);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vireoctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VIREO_VERSION));
    try {
        return ejecutar(QCoreApplication::arguments());
    } catch (const UsageError& e) {
        printErr(QStringLiteral("vireoctl: ") + e.message);
        std::fputs(kTextoUso, stderr);
        return kMisuse;
    }
}

/*
 * Holds a fixed table of usage text for each vireoctl subcommand and answers two questions: what
 * help to print for a command, and whether its arguments ask for help. commandHelp scans the table
 * in order, puts the shared usage prefix with the global port and device options in front of the
 * matching entry, and adds a generic -h/--help section when the entry does not mention --help
 * itself. asksForHelp looks for -h or --help among the arguments. For send it checks only the
 * first argument, so the text to send may itself contain those words.
 */
#include "tools/CommandHelp.h"

namespace vireo::ctl {

namespace {

// Pairs a subcommand name with its help body. The body starts with the command's own syntax line,
// because the shared prefix ends in a space placed just before it.
struct Help {
    const char* command;
    const char* text; // after "Uso: vireoctl [--port 1|2 | --device RUTA|virtual] "
};

// Entries that list their own options already include "-h, --help", so commandHelp adds no second
// options block for them. If a name appeared twice, only its first entry would ever be returned.
const Help kHelp[] = {
    {"sync", "sync\n\n"
             "Sincroniza con la placa: pulso RTS, 'R', eco y 6. Detiene el programa en marcha.\n"},
    {"read-prog", "read-prog FICHERO.hex\n\n"
                  "Lee la memoria de programa de la placa y la guarda en FICHERO.hex.\n"},
    {"write-prog", "write-prog FICHERO.hex\n\n"
                   "Escribe FICHERO.hex en la memoria de programa (el área de usuario "
                   "0004-0FFF).\n"},
    {"verify", "verify FICHERO.hex\n\n"
               "Compara la memoria de programa de la placa con FICHERO.hex y lista cada palabra\n"
               "distinta.\n"},
    {"read-eeprom", "read-eeprom\n\nMuestra la EEPROM de datos, 8 bytes por fila.\n"},
    {"read-ram", "read-ram\n\nMuestra W y los 512 bytes de la RAM.\n"},
    {"read-i2c-eeprom", "read-i2c-eeprom\n\n"
                        "Muestra la 24LC256 de la placa virtual: las filas con algún byte "
                        "distinto de FF,\n"
                        "como AAAA: XX XX ... (16 bytes).\n"},
    {"read-cell", "read-cell ram|eeprom DIR\n\n"
                  "Lee una celda de la RAM (0-1FF) o de la EEPROM (0-FF). DIR en hexadecimal.\n"},
    {"write-cell", "write-cell ram|eeprom DIR VALOR\n\n"
                   "Escribe VALOR (00-FF) en una celda de la RAM o de la EEPROM, ambos en "
                   "hexadecimal.\n"},
    {"card-test", "card-test\n\nComprueba si la memory card está conectada.\n"},
    {"card-save", "card-save\n\n"
                  "Copia el área de usuario (0004-0FFF) del PIC a la memory card.\n"},
    {"card-load", "card-load\n\nCopia el área de usuario de la memory card al PIC.\n"},
    {"run", "run [DIR]\n\n"
            "Ejecuta el programa de usuario desde 0004, o desde DIR (0004-0FFF) si se da.\n"},
    {"ports", "ports\n\n"
              "Lista los puertos serie: dispositivo, número de puerto, descripción, fabricante,\n"
              "número de serie, USB fabricante:producto y si se pueden abrir.\n"},
    {"disasm", "disasm FICHERO.hex\n\nDesensambla las palabras 0004-0FFF de FICHERO.hex.\n"},
    {"hex-check", "hex-check FICHERO.hex [SALIDA.hex]\n\n"
                  "Carga FICHERO.hex como el programa y dice si se puede cargar; con SALIDA lo\n"
                  "reescribe.\n"},
    {"simulate",
     "simulate FICHERO.hex [OPCIONES]\n\n"
     "Ejecuta FICHERO.hex en un PIC nuevo, sin placa, y muestra W, PC y la RAM; cada opción\n"
     "que pide un bloque lo añade tras una línea en blanco, en este orden: RAM, EEPROM,\n"
     "patillas, traza, --watch, --uart, LCD, 24LC256.\n\n"
     "Opciones:\n"
     "  --cycles N             ciclos de instrucción desde el encendido (1000000 si no se da)\n"
     "  --from DIR             empieza en DIR (0004-0FFF) en lugar de 0000 o 0004\n"
     "  --config XXXX          palabra de configuración en lugar de la del fichero\n"
     "  --eeprom               muestra también la EEPROM (con los datos DE del fichero)\n"
     "  --pin PATILLA=0|1      fija una entrada antes de empezar (repetible)\n"
     "  --analog ANx=VOLTIOS   tensión de una entrada analógica, de 0 a 5 V (repetible)\n"
     "  --pins                 muestra cada patilla: nombre, entrada o salida y nivel\n"
     "  --cod FICHERO.cod      los nombres y las líneas del fuente que escribe gpasm\n"
     "  --break DIR|ETIQUETA   para antes de ejecutar DIR o ETIQUETA (repetible)\n"
     "  --trace N              lista las últimas N instrucciones ejecutadas\n"
     "  --watch NOMBRE         muestra NOMBRE = 0xXX al final (repetible)\n"
     "  --uart-in TEXTO        envía TEXTO al PIC por la línea serie (38400 8N1, desde 10 ms)\n"
     "  --uart                 muestra lo que recibió el PC por la línea serie\n"
     "  --lcd                  conecta el LCD (RD0-RD7, RE0-RE2) y muestra sus líneas\n"
     "  --key TECLA@MS         pulsa una tecla del teclado de PORTB 100 ms (repetible)\n"
     "  --i2c-eeprom           conecta una 24LC256 nueva en RC3/RC4 y muestra sus filas\n"
     "  --vcd FICHERO          escribe las patillas en un fichero VCD\n"
     "  --vcd-pins PATILLA,... las patillas del fichero VCD (todas si no se da)\n"
     "  --pic NOMBRE           el PIC que se simula (16F877A...); si no, el del .cod o el de\n"
     "                         la placa\n"
     "  -h, --help             muestra esta ayuda\n"},
    {"grade", "grade ESCENARIO.yaml PROGRAMA... [--junit FICHERO.xml] [--csv FICHERO.csv]\n"
              "      [--jobs N]\n\n"
              "Ejecuta el escenario sobre cada PROGRAMA (.asm, que se ensambla con gpasm, o .hex\n"
              "con su .cod al lado) en una placa simulada nueva y lo califica: un informe por\n"
              "programa y el resumen de la clase. Sale con 0 si todo pasa, 1 si algo falla.\n\n"
              "Opciones:\n"
              "  --junit FICHERO.xml  escribe los resultados como JUnit XML\n"
              "  --csv FICHERO.csv    escribe una fila por programa para la hoja de cálculo\n"
              "  --jobs N             programas a la vez (los núcleos de la máquina si no se da)\n"
              "  -h, --help           muestra esta ayuda\n"},
    {"monitor", "monitor [--seconds N] [--hex]\n\n"
                "Muestra lo que envía el programa en ejecución por el puerto (38400 8N1) hasta\n"
                "Ctrl+C.\n\n"
                "Opciones:\n"
                "  --seconds N  termina pasados N segundos\n"
                "  --hex        en hexadecimal, 16 bytes por línea\n"
                "  -h, --help   muestra esta ayuda\n"},
    {"send", "send [--end none|cr|lf|crlf] [--hex] TEXTO\n\n"
             "Envía TEXTO (UTF-8) al programa en ejecución.\n\n"
             "Opciones:\n"
             "  --end none|cr|lf|crlf  final de línea tras TEXTO (none si no se da)\n"
             "  --hex                  TEXTO son bytes en hexadecimal (\"72 0D\")\n"
             "  -h, --help             muestra esta ayuda\n"},
};

// Only these exact spellings count; "-help" or "--HELP" are not treated as help requests.
bool isHelp(const QString& word) {
    return word == QLatin1String("-h") || word == QLatin1String("--help");
}

} // namespace

QString commandHelp(const QString& command) {
    // The lookup is a plain linear scan, which is enough for a table of about twenty entries.
    // Names are compared as Latin-1, which matches the plain ASCII command names.
    for (const Help& h : kHelp)
        if (command == QLatin1String(h.command)) {
            // The body is decoded as UTF-8 because the Spanish text contains accented letters such
            // as "á". For example, "read-ram" yields "Uso: vireoctl [--port 1|2 | --device
            // RUTA|virtual] read-ram\n\nMuestra W ...".
            QString text = QStringLiteral("Uso: vireoctl [--port 1|2 | --device RUTA|virtual] ") +
                           QString::fromUtf8(h.text);
            // This looks for "--help" anywhere in the assembled text. The prefix only mentions
            // --port and --device, so the generic block is added for simple entries like read-ram.
            // It is left out for simulate, grade, monitor and send, whose option lists already
            // show -h, --help.
            if (!text.contains(QLatin1String("--help")))
                text += QStringLiteral("\nOpciones:\n  -h, --help  muestra esta ayuda\n");
            return text;
        }
    // An unknown command gets an empty QString, so a caller can test isEmpty() to tell it apart
    // from a real help text.
    return {};
}

bool asksForHelp(const QString& command, const QStringList& args) {
    // For send, the arguments after the options are the text to transmit. "send hola --help"
    // therefore sends text rather than showing help, and only a leading -h or --help asks for
    // help. With no arguments, the result is false.
    if (command == QLatin1String("send")) return !args.isEmpty() && isHelp(args.first());
    // For every other command, -h or --help at any position asks for help, as in "simulate
    // prog.hex --cycles 10 -h". This holds even for commands that take no options.
    for (const QString& a : args)
        if (isHelp(a)) return true;
    return false;
}

} // namespace vireo::ctl

#pragma once
// The commands of vireoctl, each shaped like the GUI command it stands for.

#include "link/Canal.h"
#include "link/Protocolo.h"
#include "memory/Memoria.h"
#include "tools/Console.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace vireo::ctl {

enum Salida { kCorrecto = 0, kFallo = 1, kUso = 2 };

// A command line that cannot be carried out as written; main prints it with the usage.
struct UsageError {
    QString mensaje;
};

struct Destino {
    int puerto = 0; // 1 or 2 from --port; 0 when not given
    QString device; // from --device; empty when not given
};

class Tool {
public:
    explicit Tool(Destino destino);

    // Runs one command; throws UsageError for arguments it cannot take.
    int run(const QString& orden, const QStringList& args);

private:
    bool abrirPlaca();
    bool cargarHex(const QString& ruta);
    // The program dump with its progress bar; says so when it fails.
    bool volcarPrograma();

    int sync();
    int readProg(const QString& ruta);
    int writeProg(const QString& ruta);
    int verify(const QString& ruta);
    int readEeprom();
    int readRam();
    int readCell(const QString& memoria, const QString& direccion);
    int writeCell(const QString& memoria, const QString& direccion, const QString& valor);
    int cardTest();
    int cardCopy(bool haciaTarjeta);
    int runProgram(const QStringList& args);
    int ports();
    int disasm(const QString& ruta);
    int hexCheck(const QString& ruta, const QString& salida);
    int simulate(const QStringList& args);
    int monitor(const QStringList& args);
    int send(const QStringList& args);

    Destino destino_;
    ConsoleAvisos avisos_;
    std::unique_ptr<Memoria> memoria_;
    Canal canal_;
    Protocolo protocolo_;
    bool cambioPerdido_ = false; // the board could not keep a change
};

// A hexadecimal number, with or without 0x; throws UsageError naming queNombre when it is none.
qulonglong parseHex(const QString& texto, const QString& queNombre);
// The same, up to maximo.
int parseHex(const QString& texto, int maximo, const QString& queNombre);

} // namespace vireo::ctl

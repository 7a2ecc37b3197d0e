#pragma once
// The commands of vireoctl, each shaped like the GUI command it stands for.

#include "base/Configuracion.h"
#include "link/Canal.h"
#include "link/Protocolo.h"
#include "memory/Memoria.h"
#include "tools/AvisosConsola.h"
#include "tools/UsageError.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace vireo::ctl {

// The board a command speaks to.
struct Target {
    int port = 0;   // 1 or 2 from --port; 0 when not given
    QString device; // from --device; empty when not given
};

class Tool {
public:
    explicit Tool(Target target);

    // Runs one command; throws UsageError for arguments it cannot take.
    int run(const QString& command, const QStringList& args);

private:
    bool openBoard();
    bool loadHex(const QString& path);
    // The program dump with its progress bar; says so when it fails.
    bool dumpProgram();

    int sync();
    int readProg(const QString& path);
    int writeProg(const QString& path);
    int verify(const QString& path);
    int readEeprom();
    int readRam();
    int readI2cEeprom();
    int readCell(const QString& memory, const QString& address);
    int writeCell(const QString& memory, const QString& address, const QString& value);
    int cardTest();
    int cardCopy(bool toCard);
    int runProgram(const QStringList& args);
    int ports();
    int disasm(const QString& path);
    int hexCheck(const QString& path, const QString& output);
    int simulate(const QStringList& args);
    int grade(const QStringList& args);
    int monitor(const QStringList& args);
    int send(const QStringList& args);

    Target target_;
    // The devices assigned to the ports and the virtual board's choice, as the window keeps them.
    Configuracion ports_;
    AvisosConsola avisos_;
    std::unique_ptr<Memoria> memory_;
    Canal channel_;
    Protocolo protocol_;
    bool changeLost_ = false; // the board could not keep a change
};

} // namespace vireo::ctl

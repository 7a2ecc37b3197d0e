// The PIC16F877 core against gpsim, another project's simulator of the same device: the same
// programs run for the same cycles in both, then W, PC, every register of the file and the
// EEPROM must agree. Where gpsim departs from the data sheet (DS30292), the data sheet holds
// and the case is listed in kKnownDifferences with the rule that decides it.
//
// gpsim stops at a cycle break once the instruction running at that cycle has finished, so a
// break at M-1 shows the state after exactly M cycles when an instruction ends at M; the core
// runs first and gives M (run() never splits an instruction). Random streams are batched into
// one gpsim process, each stream replacing the words at 0x0000 and restarting there, because
// starting gpsim costs far more than running a stream: the state flows from one stream into
// the next in both simulators alike.

#include "device/Pic16F87x.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <vector>

using vireo::sim::Pic16F87x;

namespace {

// _HS_OSC & _WDT_OFF & _LVP_OFF: the board's fixed configuration has no watchdog.
constexpr int kConfigWord = 0x3F7A;
constexpr int kNoValue = -1;

struct State {
    int w = kNoValue;
    int pc = kNoValue;
    qint64 cycles = kNoValue;
    std::array<int, Pic16F87x::kRegisterFileSize> file{};
    std::array<int, Pic16F87x::kEepromSize> eeprom{};
    bool hasEeprom = false;
};

State coreState(const Pic16F87x& pic) {
    State s;
    s.w = pic.w();
    s.pc = pic.pc();
    s.cycles = qint64(pic.cycles());
    for (int a = 0; a < Pic16F87x::kRegisterFileSize; ++a)
        s.file[a] = pic.readRegister(a);
    // Beyond a small part's EEPROM gpsim shows nothing either.
    for (int a = 0; a < Pic16F87x::kEepromSize; ++a)
        s.eeprom[a] = a < pic.part().eepromBytes ? pic.eeprom(a) : kNoValue;
    s.hasEeprom = true;
    return s;
}

int fileOffset(int address) {
    return address & 0x7F;
}

constexpr int kW = -1; // W, where a known difference names a register

// A place where gpsim and the data sheet part ways. The core follows the data sheet, so a
// mismatch that one of these explains is no fault; the rule is the data sheet's.
struct KnownDifference {
    const char* name;
    const char* rule;
    QStringList rows; // the corpus rows where it shows; empty: every program, random ones too
    // Explains a single mismatch of W (kW) or of a register of the file.
    std::function<bool(int address, int gpsimValue, int coreValue)> covers = nullptr;
    // From this cycle on gpsim has left the data sheet's path for good: later checkpoints are
    // not compared with it, and at the last one the core must hold `expected`.
    qint64 divergesAt = -1;
    std::vector<std::pair<int, int>> expected = {}; // file address, the data sheet's value
    // When both are back on the same path (waiting in the same loop), comparison resumes.
    qint64 rejoinsAt = -1;
};

const std::vector<KnownDifference>& knownDifferences() {
    static const std::vector<KnownDifference> list = {
        {"EECON2",
         "EECON2 no es un registro físico: se lee como 0 (DS30292, memoria de datos EEPROM); gpsim "
         "devuelve lo último escrito",
         {},
         [](int address, int, int core) { return address == 0x18D && core == 0; }},
        {"GIE al atender",
         "al atender una interrupción GIE pasa a 0, y RETFIE lo vuelve a poner a 1 (DS30292, "
         "interrupciones y RETFIE); gpsim no toca GIE ni al entrar ni con RETFIE (lo sustituye una "
         "marca interna): lo deja a 1 dentro de la rutina, y un RETFIE con GIE a 0 no lo pone",
         {},
         [](int address, int gpsim, int core) {
             return (address == kW || fileOffset(address) == 0x0B) && (gpsim ^ core) == 0x80 &&
                    (core & 0x80) == 0;
         }},
        {"GIE al atender",
         "la rutina de interrupts.asm guarda INTCON tal como lo encuentra",
         {QStringLiteral("interrupts.asm")},
         [](int address, int gpsim, int core) {
             return fileOffset(address) == 0x73 && (gpsim ^ core) == 0x80 && (core & 0x80) == 0;
         }},
        {"RBIF en salidas",
         "solo las patillas RB7:RB4 configuradas como entrada causan el cambio en PORTB (DS30292, "
         "PORTB); "
         "gpsim pone RBIF cuando cambia una salida",
         {QStringLiteral("ports.asm")},
         [](int address, int gpsim, int core) {
             return fileOffset(address) == 0x0B && (gpsim ^ core) == 0x01 && (core & 0x01) == 0;
         }},
        {"pila circular",
         "la pila de 8 niveles es circular: la novena llamada sobrescribe la primera dirección "
         "guardada (DS30292, pila); gpsim no ejecuta la llamada y se queda en ella",
         {QStringLiteral("stack.asm")},
         nullptr,
         17,
         {{0x20, 1}, {0x21, 0}, {0x22, 1}, {0x23, 1}, {0x24, 2}, {0x25, 1}}},
        {"tiempo de escritura EEPROM",
         "una escritura de la EEPROM de datos dura el tiempo típico de la hoja de datos (4 ms: 20 "
         "000 "
         "ciclos a 20 MHz); gpsim la termina en unos pocos ciclos",
         {QStringLiteral("eeprom.asm")},
         nullptr,
         13,
         {{0x20, 0x10}, {0x120, 0xA5}, {0x121, 0xFF}, {0x122, 0x10}, {0x123, 0x30}},
         200000},
        {"WR sin la secuencia",
         "sin 0x55/0xAA en EECON2 justo antes, o sin WREN, poner WR no inicia ninguna escritura "
         "(DS30292, escritura de la EEPROM de datos): el núcleo deja WR a 0 y la EEPROM sigue "
         "disponible; gpsim deja WR a 1 para siempre y ya no atiende lecturas",
         {QStringLiteral("eepromlock.asm")},
         nullptr,
         6,
         {{0x1A1, 0x04}, {0x1A2, 0x00}, {0x120, 0xFF}}},
        {"entrada a la interrupción",
         "una interrupción termina la instrucción en curso y entra en 0x0004 tras dos ciclos "
         "muertos "
         "(DS30292, figura de temporización de la interrupción INT); gpsim ejecuta antes una "
         "instrucción más y entra con un solo ciclo, y si se le detiene con la interrupción "
         "pendiente, al seguir entra de otro modo. Los programas del corpus solo esperan en bucles "
         "donde eso no cambia nada; las secuencias aleatorias no producen interrupciones",
         {}},
        {"CLRW",
         "CLRW es 00 0001 0xxx xxxx: cualquier valor de los bits x (DS30292, tabla de "
         "instrucciones); "
         "gpsim solo reconoce 0x0103 y toma las demás formas por inválidas (no hace nada)",
         {}},
        {"STATUS como destino",
         "si STATUS es el destino de una instrucción que afecta a Z, DC o C, la escritura de esos "
         "tres bits queda inhibida: los que la instrucción afecta toman lo que da su lógica y los "
         "demás conservan su valor; CLRF STATUS deja 000u u1uu (DS30292, registro STATUS). gpsim "
         "escribe en ellos el resultado; las secuencias aleatorias evitan el caso y "
         "tst_pic16f87x lo comprueba contra la regla",
         {}},
        {"carga del TSR tras el bit de parada",
         "el TSR no se carga hasta que se ha transmitido el bit de parada del byte anterior; "
         "entonces toma lo que espera en TXREG y TXIF se pone (DS30292, transmisión asíncrona de "
         "la USART); gpsim lo carga al empezar el bit de parada, un bit antes: el bucle que espera "
         "TXIF da una vuelta más aquí y el que espera después TRMT una menos",
         {QStringLiteral("usart.asm TXS=0x24"), QStringLiteral("usart.asm TXS=0x65")},
         [](int address, int gpsim, int core) {
             const int offset = fileOffset(address);
             return (offset == 0x71 && core == gpsim + 1) || (offset == 0x72 && core == gpsim - 1);
         }},
        {"TMR2 por encima de PR2",
         "TMR2 es un contador de 8 bits que solo coincide con PR2 por igualdad: escrito por encima "
         "de PR2 cuenta hasta 0xFF, pasa a 0 sin coincidencia y sigue hasta PR2 (DS30292, Timer2); "
         "gpsim lo recalcula desde la última coincidencia y lee otro valor",
         {QStringLiteral("timer2write.asm T2=0x04")},
         nullptr,
         32,
         {{0x21, 0x09},
          {0x22, 0x03},
          {0x23, 0xFE},
          {0x24, 0x04},
          {0x25, 0x00},
          {0x26, 0x01},
          {0x27, 0x02}}},
        {"escritura de T2CON",
         "una escritura de T2CON borra los contadores del divisor previo y del posterior, y TMR2 "
         "sigue con su valor (DS30292, Timer2); gpsim no borra el divisor previo",
         {QStringLiteral("timer2write.asm T2=0x05")},
         nullptr,
         23,
         {{0x21, 0x04},
          {0x22, 0x05},
          {0x23, 0xFD},
          {0x24, 0xFE},
          {0x25, 0x00},
          {0x26, 0x0B},
          {0x27, 0x00}}},
        {"palabras sin programar",
         "una palabra borrada (0x3FFF) es ADDLW 0xFF y se ejecuta como tal; gpsim ejecuta como NOP "
         "las direcciones que el programa no carga, por lo que se le da la memoria entera, con "
         "0x3FFF donde el programa no pone nada",
         {}},
        {"escritura de TMR0",
         "tras escribir TMR0 el incremento se inhibe dos ciclos: las tres lecturas siguientes dan "
         "el "
         "valor escrito y la cuarta el siguiente (manual de la gama media, figura de temporización "
         "de "
         "TMR0); gpsim vuelve a contar un ciclo antes",
         {QStringLiteral("tmr0write.asm PSV=8")},
         nullptr,
         5,
         {{0x20, 0x10},
          {0x21, 0x10},
          {0x22, 0x12},
          {0x23, 0x40},
          {0x24, 0x43},
          {0x25, 0x44},
          {0x26, 0x80},
          {0x27, 0x84},
          {0x28, 0x00},
          {0x29, 0x04},
          {0x2A, 0x09}}},
        {"escritura de TMR0 con divisor",
         "con el divisor a 1:4, tras la escritura y sus dos ciclos de inhibición el divisor "
         "empieza "
         "de 0: la lectura k ciclos después de escribir N da N + (k - 3) / 4 (la misma figura, con "
         "el divisor); gpsim cuenta un ciclo antes",
         {QStringLiteral("tmr0write.asm PSV=1")},
         nullptr,
         5,
         {{0x20, 0x10},
          {0x21, 0x10},
          {0x22, 0x10},
          {0x23, 0x40},
          {0x24, 0x41},
          {0x25, 0x41},
          {0x26, 0x80},
          {0x27, 0x81},
          {0x28, 0x00},
          {0x29, 0x04},
          {0x2A, 0x00}}},
    };
    return list;
}

// gpsim keeps PCL as a register of its own that GOTO, CALL and returns do not refresh; its
// program counter is the truth, so PCL is compared against that instead.
bool isPcl(int address) {
    return fileOffset(address) == 0x02;
}

// gpsim's dump shows at INDF the register FSR points at, which is no state of its own.
bool isIndf(int address) {
    return fileOffset(address) == 0x00;
}

struct Mismatch {
    QString what;
    int gpsim;
    int core;
    QString known; // name of the known difference, empty when it is a fault
};

QString hex(int value, int width = 2) {
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}

bool concerns(const KnownDifference& k, const QString& row) {
    return k.rows.isEmpty() || k.rows.contains(row);
}

// The mismatches between gpsim's state and the core's, each marked with the known difference
// that explains it, if any, for the corpus row `row` (empty for random streams).
std::vector<Mismatch> compare(const State& g, const State& c, const QString& row) {
    std::vector<Mismatch> out;
    auto add = [&](const QString& what, int gv, int cv, int address) {
        QString known;
        for (const KnownDifference& k : knownDifferences()) {
            if (k.covers && concerns(k, row) && k.covers(address, gv, cv)) {
                known = QString::fromUtf8(k.name);
                break;
            }
        }
        out.push_back({what, gv, cv, known});
    };
    if (g.w != c.w) add(QStringLiteral("W"), g.w, c.w, kW);
    if (g.pc != c.pc) out.push_back({QStringLiteral("PC"), g.pc, c.pc, QString()});
    if (g.cycles != c.cycles)
        out.push_back({QStringLiteral("ciclos (gpsim %1, núcleo %2)").arg(g.cycles).arg(c.cycles),
                       0, 0, QString()});
    for (int a = 0; a < Pic16F87x::kRegisterFileSize; ++a) {
        if (isIndf(a)) continue;
        const int expected = isPcl(a) ? (g.pc & 0xFF) : (g.file[a] == kNoValue ? 0 : g.file[a]);
        if (expected != c.file[a])
            add(QStringLiteral("registro %1").arg(hex(a, 3)), expected, c.file[a], a);
    }
    if (g.hasEeprom && c.hasEeprom) {
        for (int a = 0; a < Pic16F87x::kEepromSize; ++a)
            if (g.eeprom[a] != c.eeprom[a])
                out.push_back(
                    {QStringLiteral("EEPROM %1").arg(hex(a)), g.eeprom[a], c.eeprom[a], QString()});
    }
    return out;
}

QString describe(const std::vector<Mismatch>& list, bool onlyFaults) {
    QStringList lines;
    for (const Mismatch& m : list) {
        if (onlyFaults && !m.known.isEmpty()) continue;
        lines << QStringLiteral("  %1: gpsim %2, núcleo %3%4")
                     .arg(m.what, hex(m.gpsim), hex(m.core),
                          m.known.isEmpty() ? QString()
                                            : QStringLiteral(" (conocida: %1)").arg(m.known));
    }
    return lines.join(QLatin1Char('\n'));
}

bool hasFault(const std::vector<Mismatch>& list) {
    for (const Mismatch& m : list)
        if (m.known.isEmpty()) return true;
    return false;
}

// --- gpsim ---------------------------------------------------------------------------------

// Loads a program and sets gpsim up as the board is: no watchdog, its clock, and no halt on
// the unimplemented registers that programs are free to touch.
// `processor` is gpsim's (and gpasm's) name of the part: "p16f877", "p16f874a".
QString gpsimPreamble(const QString& hexPath, std::uint32_t clockHz,
                      const QString& processor = QStringLiteral("p16f877")) {
    return QStringLiteral("load %4 %1\n%4.CONFIG = %2\nfrequency %3\n"
                          "%4.BreakOnInvalidRegisterRead = false\n"
                          "%4.BreakOnInvalidRegisterWrite = false\n")
        .arg(hexPath)
        .arg(kConfigWord)
        .arg(clockHz)
        .arg(processor);
}

// Script lines that stop gpsim after exactly `cycles` cycles and print the state.
QString stopAt(qint64 cycles, bool eeprom, const QString& processor = QStringLiteral("p16f877")) {
    QString s = QStringLiteral("break c %1\nrun\necho @@stop\n%2.W\n%2.pc\ncycles\ndump\n")
                    .arg(cycles - 1)
                    .arg(processor);
    if (eeprom) s += QStringLiteral("echo @@eeprom\ndump e\n");
    return s;
}

// The states printed after each "@@stop" in gpsim's output.
QList<State> parseGpsim(const QString& output) {
    static const QRegularExpression wRe(QStringLiteral("^W = 0x([0-9A-Fa-f]+)$"));
    static const QRegularExpression pcRe(QStringLiteral("^pc = 0x([0-9A-Fa-f]+)$"));
    static const QRegularExpression cyclesRe(QStringLiteral("^(\\d+) = 0x[0-9A-Fa-f]+$"));
    static const QRegularExpression rowRe(
        QStringLiteral("^([0-9a-f]{4}):\\s+((?:[0-9a-f]{2}|--)(?: (?:[0-9a-f]{2}|--)){15})"));
    QList<State> states;
    bool inEeprom = false;
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (QString line : lines) {
        const int prompt = line.lastIndexOf(QLatin1String("gpsim> "));
        if (prompt >= 0) line = line.mid(prompt + 7);
        line = line.trimmed();
        if (line == QLatin1String("@@stop")) {
            State s;
            s.file.fill(kNoValue);
            s.eeprom.fill(kNoValue);
            states.append(s);
            inEeprom = false;
            continue;
        }
        if (states.isEmpty()) continue;
        State& s = states.last();
        if (line == QLatin1String("@@eeprom")) {
            inEeprom = true;
            s.hasEeprom = true;
            continue;
        }
        QRegularExpressionMatch m;
        if (s.w == kNoValue && (m = wRe.match(line)).hasMatch()) {
            s.w = m.captured(1).toInt(nullptr, 16);
        } else if (s.pc == kNoValue && (m = pcRe.match(line)).hasMatch()) {
            s.pc = m.captured(1).toInt(nullptr, 16);
        } else if (s.cycles == kNoValue && s.pc != kNoValue &&
                   (m = cyclesRe.match(line)).hasMatch()) {
            s.cycles = m.captured(1).toLongLong();
        } else if ((m = rowRe.match(line)).hasMatch()) {
            const int base = m.captured(1).toInt(nullptr, 16);
            const QStringList cells = m.captured(2).split(QLatin1Char(' '));
            for (int i = 0; i < 16; ++i) {
                const int value =
                    cells[i] == QLatin1String("--") ? kNoValue : cells[i].toInt(nullptr, 16);
                if (inEeprom) {
                    if (base + i < Pic16F87x::kEepromSize) s.eeprom[base + i] = value;
                } else if (base + i < Pic16F87x::kRegisterFileSize) {
                    s.file[base + i] = value;
                }
            }
        }
    }
    return states;
}

// Runs a script to its end; the output, or nothing when gpsim could not run it.
std::optional<QString> runGpsim(const QString& script, const QString& dir, QString& error) {
    static int serial = 0;
    const QString path = QDir(dir).filePath(QStringLiteral("oracle%1.stc").arg(++serial));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("no se pudo escribir %1").arg(path);
        return std::nullopt;
    }
    f.write(script.toUtf8());
    f.write("quit\n");
    f.close();
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("gpsim"),
            {QStringLiteral("-i"), QStringLiteral("-S"), QStringLiteral("disable"), path});
    p.closeWriteChannel();
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        error = QStringLiteral("gpsim no terminó");
        return std::nullopt;
    }
    const QByteArray output = p.readAll();
    // To look into a disagreement: VIREO_ORACLE_KEEP=DIR keeps each script and its output.
    const QString keep = qEnvironmentVariable("VIREO_ORACLE_KEEP");
    if (!keep.isEmpty()) {
        QFile::copy(path, QDir(keep).filePath(QFileInfo(path).fileName()));
        QFile out(QDir(keep).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".out")));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(output);
    }
    return QString::fromUtf8(output);
}

// --- programs --------------------------------------------------------------------------------

struct Program {
    std::vector<std::pair<int, std::uint16_t>> words; // address, word
};

std::optional<Program> readHex(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    Program prog;
    int upper = 0;
    std::map<int, int> bytes;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.isEmpty() || line[0] != ':') continue;
        const QByteArray raw = QByteArray::fromHex(line.mid(1));
        if (raw.size() < 5) return std::nullopt;
        const int count = std::uint8_t(raw[0]);
        const int offset = (std::uint8_t(raw[1]) << 8) | std::uint8_t(raw[2]);
        const int type = std::uint8_t(raw[3]);
        if (type == 4) upper = ((std::uint8_t(raw[4]) << 8) | std::uint8_t(raw[5])) << 16;
        if (type != 0) continue;
        for (int i = 0; i < count; ++i)
            bytes[upper + offset + i] = std::uint8_t(raw[4 + i]);
    }
    for (const auto& [byteAddress, value] : bytes) {
        if (byteAddress % 2 != 0) continue;
        const int address = byteAddress / 2;
        const auto high = bytes.find(byteAddress + 1);
        const int word = value | ((high == bytes.end() ? 0 : high->second) << 8);
        if (address < Pic16F87x::kProgramWords)
            prog.words.emplace_back(address, std::uint16_t(word & 0x3FFF));
    }
    return prog;
}

// The whole program memory for gpsim, 0x3FFF where the program puts nothing (gpsim would run
// those addresses as NOPs), and the configuration word.
bool writeFullHex(const QString& path, const std::vector<std::uint16_t>& image) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    auto record = [&](int byteAddress, const QByteArray& data) {
        QByteArray raw;
        raw.append(char(data.size()));
        raw.append(char(byteAddress >> 8));
        raw.append(char(byteAddress & 0xFF));
        raw.append(char(0));
        raw.append(data);
        int sum = 0;
        for (char c : raw)
            sum += std::uint8_t(c);
        raw.append(char((0x100 - (sum & 0xFF)) & 0xFF));
        f.write(":" + raw.toHex().toUpper() + "\n");
    };
    for (int a = 0; a + 8 <= int(image.size()); a += 8) {
        QByteArray data;
        for (int i = 0; i < 8; ++i) {
            data.append(char(image[std::size_t(a + i)] & 0xFF));
            data.append(char(image[std::size_t(a + i)] >> 8));
        }
        record(a * 2, data);
    }
    QByteArray config;
    config.append(char(kConfigWord & 0xFF));
    config.append(char(kConfigWord >> 8));
    record(0x2007 * 2, config);
    f.write(":00000001FF\n");
    return true;
}

// The header lines of a corpus program: "; oracle-cycles: N N N", "; oracle-define: A=1 A=2".
QStringList headerValues(const QString& text, const QString& key) {
    const QRegularExpression re(QStringLiteral("^;\\s*%1:\\s*(.*)$").arg(key),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
}

// --- random streams ----------------------------------------------------------------------------

// Random but valid instruction streams. They stay clear of what gpsim models differently from
// a bare board or what the core leaves to the board around it: the peripherals other than TMR0
// (timers 1 and 2, CCP, serial ports, A/D), the ports (their pins' levels come from outside),
// the EEPROM registers (a corpus program covers them), SLEEP (nothing would wake it) and the
// obsolete OPTION and TRIS instructions. FSR only takes values that keep INDF among the
// registers above, whatever IRP is.
class StreamGenerator {
public:
    static constexpr int kLength = 32;

    StreamGenerator(std::uint32_t seed, bool dontCareBits) : rng_(seed), dontCare_(dontCareBits) {}

    std::vector<std::uint16_t> next() {
        std::vector<std::uint16_t> words;
        while (int(words.size()) < kLength) {
            if (pick(12) == 0 && int(words.size()) + 2 <= kLength) {
                words.push_back(std::uint16_t(0x3000 | fsrValue()));
                words.push_back(std::uint16_t(0x0080 | 0x04));
                continue;
            }
            words.push_back(instruction());
        }
        return words;
    }

private:
    int pick(int n) { return int(rng_() % std::uint32_t(n)); }

    // A file offset that is safe in all four banks.
    int fileOperand(bool writes) {
        static constexpr int kSfrs[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x0A, 0x0B};
        for (;;) {
            const int f = pick(10) < 7 ? 0x20 + pick(0x60) : kSfrs[pick(7)];
            if (writes && f == 0x04) continue;
            if (f == 0x02 && pick(3) != 0) continue; // computed jumps, but not too often
            return f;
        }
    }

    int fsrValue() {
        static constexpr int kSfrs[] = {0x00, 0x01, 0x02, 0x03, 0x0A, 0x0B,
                                        0x80, 0x81, 0x82, 0x83, 0x8A, 0x8B};
        const int r = pick(10);
        if (r < 4) return 0x20 + pick(0x60);
        if (r < 8) return 0xA0 + pick(0x60);
        return kSfrs[pick(12)];
    }

    std::uint16_t literalOp(int base, int dontCareMask) {
        const int extra = dontCare_ ? (pick(dontCareMask + 1) & dontCareMask) : 0;
        return std::uint16_t(base | extra | pick(256));
    }

    std::uint16_t instruction() {
        static constexpr int kByteOps[] = {0x0700, 0x0500, 0x0900, 0x0300, 0x0B00, 0x0A00, 0x0F00,
                                           0x0400, 0x0800, 0x0D00, 0x0C00, 0x0200, 0x0E00, 0x0600};
        const int kind = pick(100);
        if (kind < 40) { // byte-oriented, either destination
            const int d = pick(2);
            return std::uint16_t(kByteOps[pick(14)] | (d << 7) | fileOperand(d == 1));
        }
        if (kind < 46) return std::uint16_t(0x0080 | fileOperand(true)); // MOVWF
        if (kind < 49) return std::uint16_t(0x0180 | fileOperand(true)); // CLRF
        if (kind < 51) return 0x0103; // CLRW as assemblers write it: gpsim takes no other form
        if (kind < 53) return std::uint16_t(dontCare_ ? pick(4) << 5 : 0); // NOP
        if (kind < 63) {                                                   // BCF, BSF, BTFSC, BTFSS
            const int op = pick(4);
            return std::uint16_t(0x1000 | (op << 10) | (pick(8) << 7) | fileOperand(op < 2));
        }
        if (kind < 69) return literalOp(0x3000, 0x300); // MOVLW
        if (kind < 73) return literalOp(0x3E00, 0x100); // ADDLW
        if (kind < 77) return literalOp(0x3C00, 0x100); // SUBLW
        if (kind < 82) {
            static constexpr int kLogic[] = {0x3900, 0x3800, 0x3A00}; // ANDLW IORLW XORLW
            return std::uint16_t(kLogic[pick(3)] | pick(256));
        }
        if (kind < 86) return std::uint16_t(0x2800 | pick(kLength)); // GOTO
        if (kind < 91) return std::uint16_t(0x2000 | pick(kLength)); // CALL
        if (kind < 94) return literalOp(0x3400, 0x300);              // RETLW
        if (kind < 96) return 0x0008;                                // RETURN
        if (kind < 98) return 0x0009;                                // RETFIE
        return 0x0064;                                               // CLRWDT
    }

    std::mt19937 rng_;
    bool dontCare_;
};

// Runs a stream on the core instruction by instruction and refuses it when it would show one of
// gpsim's known differences, which would spoil every later stream of the batch: an interrupt
// (gpsim enters it differently), a RETFIE with GIE clear (gpsim leaves GIE alone), a write to TMR0
// (gpsim ends the inhibit a cycle early), an instruction that sets flags with STATUS as its
// destination (gpsim writes the result into C, DC and Z, the data sheet keeps them), a ninth
// nested CALL (gpsim does not wrap the stack), a
// return from an empty stack that the data sheet's circular stack would take somewhere else than
// gpsim's 0, an interrupt that the next stream would find pending, and any change of
// OPTION_REG: the PORTB pull-ups (RBPU) reach the pins, where gpsim and the board model differ
// on undriven inputs and the changes they raise, and a prescaler moved between TMR0 and the
// watchdog while counting is beyond what the data sheet fixes. The corpus covers TMR0.
class StreamGuard {
public:
    bool run(Pic16F87x& pic, std::uint64_t budget) {
        const std::uint64_t end = pic.cycles() + budget;
        while (pic.cycles() < end) {
            const int pc = pic.pc();
            const int word = pic.programWord(pc);
            const int status = pic.readRegister(0x03);
            if (writesFile(word)) {
                const int f = word & 0x7F;
                const int target = f == 0 ? (((status & 0x80) << 1) | pic.readRegister(0x04))
                                          : ((((status >> 5) & 3) << 7) | f);
                if (target == 0x001 || target == 0x101) return false;
                if ((target & 0x7F) == 0x03 && setsFlags(word)) return false;
            }
            const bool gie = (pic.readRegister(0x0B) & 0x80) != 0;
            if (word == 0x0009 && !gie) return false;
            const int option = pic.readRegister(0x81);
            pic.step();
            if (pic.readRegister(0x81) != option) return false;
            if (gie && (pic.readRegister(0x0B) & 0x80) == 0 && pic.pc() == 0x0004) return false;
            if ((word & 0x3800) == 0x2000) {
                if (!push(pc + 1)) return false;
            } else if (word == 0x0008 || word == 0x0009 || (word & 0x3C00) == 0x3400) {
                if (!pop()) return false;
            }
        }
        return !interruptMayCome(pic);
    }

private:
    static bool writesFile(int word) {
        const int op = word >> 8;
        if (op == 0x00 || op == 0x01) return (word & 0x80) != 0; // MOVWF, CLRF
        if (op < 0x10) return (word & 0x80) != 0;                // byte-oriented with d = 1
        return op < 0x18;                                        // BCF, BSF
    }

    // Whether an instruction that writes its file register sets C, DC or Z too: with STATUS
    // as its destination the data sheet disables the write of those bits, gpsim does not.
    static bool setsFlags(int word) {
        const int op = word >> 8;
        return op == 0x01 || (op >= 0x02 && op <= 0x0A) || op == 0x0C || op == 0x0D;
    }

    static bool interruptMayCome(const Pic16F87x& pic) {
        const int intcon = pic.readRegister(0x0B);
        if ((intcon & 0x80) == 0) return false;
        const bool tmr0Runs = (pic.readRegister(0x81) & 0x20) == 0;
        return ((intcon & 0x20) && ((intcon & 0x04) || tmr0Runs)) ||
               ((intcon & 0x10) && (intcon & 0x02)) || ((intcon & 0x08) && (intcon & 0x01));
    }

    bool push(int address) {
        if (gpsimDepth_ == Pic16F87x::kStackDepth) return false;
        ring_[std::size_t(top_)] = address & 0x1FFF;
        top_ = (top_ + 1) % Pic16F87x::kStackDepth;
        ++gpsimDepth_;
        return true;
    }

    bool pop() {
        top_ = (top_ + Pic16F87x::kStackDepth - 1) % Pic16F87x::kStackDepth;
        if (gpsimDepth_ == 0) return ring_[std::size_t(top_)] == 0;
        --gpsimDepth_;
        return true;
    }

    std::array<int, Pic16F87x::kStackDepth> ring_{}; // the data sheet's circular stack
    int top_ = 0;
    int gpsimDepth_ = 0; // gpsim's stack pointer: stays at 0 when a return finds it empty
};

QString wordsText(const std::vector<std::uint16_t>& words) {
    QStringList parts;
    for (std::uint16_t w : words)
        parts << hex(w, 4);
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TstOracle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void corpus_data();
    void corpus();
    void randomStreams_data();
    void randomStreams();

private:
    QString gpsimError_;
    QTemporaryDir dir_;
};

void TstOracle::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("gpsim")).isEmpty())
        gpsimError_ = QStringLiteral("gpsim no está instalado (scripts/setup.sh lo instala)");
    else if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty())
        gpsimError_ = QStringLiteral("gpasm no está instalado (scripts/setup.sh lo instala)");
    QVERIFY(dir_.isValid());
}

void TstOracle::corpus_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("define");
    QTest::addColumn<QList<qint64>>("checkpoints");
    QTest::addColumn<QString>("part");
    const QDir corpusDir(QStringLiteral(VIREO_TEST_DATA "/device"));
    const QStringList files =
        corpusDir.entryList({QStringLiteral("*.asm")}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString& name : files) {
        QFile f(corpusDir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QList<qint64> checkpoints;
        for (const QString& c : headerValues(text, QStringLiteral("oracle-cycles")))
            checkpoints << c.toLongLong();
        QVERIFY2(!checkpoints.isEmpty(), qPrintable(name));
        QStringList defines = headerValues(text, QStringLiteral("oracle-define"));
        if (defines.isEmpty()) defines << QString();
        // "; oracle-part: 16f874a 16f873": the parts it runs on (the 16F877 when none).
        QStringList parts = headerValues(text, QStringLiteral("oracle-part"));
        if (parts.isEmpty()) parts << QString();
        for (const QString& part : parts) {
            for (const QString& d : defines) {
                QString row = d.isEmpty() ? name : name + QLatin1Char(' ') + d;
                if (!part.isEmpty()) row += QLatin1Char(' ') + part;
                QTest::newRow(qPrintable(row))
                    << corpusDir.filePath(name) << d << checkpoints
                    << (part.isEmpty() ? QStringLiteral("16f877") : part);
            }
        }
    }
}

// Each corpus program, assembled by gpasm, run from power-on in both simulators and compared at
// each of its checkpoints.
void TstOracle::corpus() {
    if (!gpsimError_.isEmpty()) QSKIP(qPrintable(gpsimError_));
    QFETCH(QString, source);
    QFETCH(QString, define);
    QFETCH(QList<qint64>, checkpoints);
    QFETCH(QString, part);
    const std::optional<vireo::sim::PicModel> model = vireo::sim::findPicPart(part);
    QVERIFY2(model.has_value(), qPrintable(part));
    const QString processor = QLatin1Char('p') + part.toLower();

    const QString base =
        QFileInfo(source).completeBaseName() + QLatin1Char('_') + part +
        (define.isEmpty()
             ? QString()
             : QLatin1Char('_') + QString(define).replace(QLatin1Char('='), QLatin1Char('_')));
    const QString hexPath = QDir(dir_.path()).filePath(base + QStringLiteral(".hex"));
    QProcess as;
    as.setWorkingDirectory(QFileInfo(source).absolutePath());
    as.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("-p"), processor, QStringLiteral("-w"), QStringLiteral("2"),
                     QStringLiteral("-o"), hexPath};
    if (!define.isEmpty()) args << QStringLiteral("-D") << define;
    args << source;
    as.start(QStringLiteral("gpasm"), args);
    QVERIFY(as.waitForFinished(60000));
    QVERIFY2(as.exitCode() == 0, as.readAll().constData());
    const std::optional<Program> prog = readHex(hexPath);
    QVERIFY(prog.has_value());

    Pic16F87x pic(*model, Pic16F87x::kDefaultClockHz);
    std::vector<std::uint16_t> image(std::size_t(pic.part().programWords), 0x3FFF);
    for (const auto& [address, word] : prog->words)
        if (address < int(image.size())) image[std::size_t(address)] = word;
    for (int a = 0; a < int(image.size()); ++a)
        pic.setProgramWord(a, image[std::size_t(a)]);
    pic.powerOnReset();
    pic.setPc(0);
    const QString fullHex = QDir(dir_.path()).filePath(base + QStringLiteral("_entera.hex"));
    QVERIFY(writeFullHex(fullHex, image));
    QString script = gpsimPreamble(fullHex, pic.clockHz(), processor);
    // gpsim powers up with a blank EEPROM of zeros; give it the core's.
    for (int a = 0; a < pic.part().eepromBytes; ++a)
        if (pic.eeprom(a) != 0)
            script +=
                QStringLiteral("%3.eeData[%1] = %2\n").arg(a).arg(pic.eeprom(a)).arg(processor);
    std::vector<State> ours;
    for (qint64 n : checkpoints) {
        // gpsim's cycle break only fires on a count still ahead of it, and a stop leaves it
        // at the stop's count: a checkpoint closer than two cycles to the last would never stop it.
        if (qint64(pic.cycles()) >= n) continue;
        pic.run(std::uint64_t(n - qint64(pic.cycles())));
        if (!ours.empty() && qint64(pic.cycles()) - ours.back().cycles < 2) continue;
        ours.push_back(coreState(pic));
        script += stopAt(ours.back().cycles, true, processor);
    }
    QString error;
    const std::optional<QString> out = runGpsim(script, dir_.path(), error);
    QVERIFY2(out.has_value(), qPrintable(error));
    const QList<State> theirs = parseGpsim(*out);
    QCOMPARE(theirs.size(), qsizetype(ours.size()));

    const QString row = QString::fromUtf8(QTest::currentDataTag());
    // Where gpsim has left the data sheet's path, only the data sheet's outcome is checked.
    auto offPath = [&](qint64 cycle) {
        for (const KnownDifference& k : knownDifferences())
            if (k.divergesAt >= 0 && concerns(k, row) && cycle > k.divergesAt &&
                (k.rejoinsAt < 0 || cycle < k.rejoinsAt))
                return true;
        return false;
    };
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (offPath(ours[i].cycles)) continue;
        const std::vector<Mismatch> diff = compare(theirs[qsizetype(i)], ours[i], row);
        QVERIFY2(!hasFault(diff), qPrintable(QStringLiteral("%1, ciclo %2:\n%3")
                                                 .arg(row)
                                                 .arg(ours[i].cycles)
                                                 .arg(describe(diff, true))));
    }
    for (const KnownDifference& k : knownDifferences()) {
        if (k.divergesAt < 0 || !concerns(k, row)) continue;
        for (const auto& [address, value] : k.expected) {
            QVERIFY2(ours.back().file[address] == value,
                     qPrintable(QStringLiteral("%1: registro %2 = %3, la hoja de datos da %4 (%5)")
                                    .arg(row, hex(address, 3), hex(ours.back().file[address]),
                                         hex(value), QString::fromUtf8(k.rule))));
        }
    }
}

void TstOracle::randomStreams_data() {
    QTest::addColumn<std::uint32_t>("seed");
    QTest::addColumn<bool>("dontCareBits");
    QTest::addColumn<int>("streams");
    QTest::newRow("canónicas 1") << std::uint32_t(0x5EED0001) << false << 1000;
    QTest::newRow("canónicas 2") << std::uint32_t(0x5EED0002) << false << 1000;
    QTest::newRow("canónicas 3") << std::uint32_t(0x5EED0003) << false << 1000;
    QTest::newRow("bits indiferentes") << std::uint32_t(0x5EED0004) << true << 1000;
}

// Streams of random instructions, one after another in one simulated device each row: a stream
// is written at 0x0000 and run from there for kStreamCycles.
void TstOracle::randomStreams() {
    if (!gpsimError_.isEmpty()) QSKIP(qPrintable(gpsimError_));
    QFETCH(std::uint32_t, seed);
    QFETCH(bool, dontCareBits);
    QFETCH(int, streams);
    constexpr int kStreamCycles = 120;
    constexpr int kAttempts = 200;

    Pic16F87x pic;
    for (int a = 0; a < Pic16F87x::kProgramWords; ++a)
        pic.setProgramWord(a, 0x3FFF);
    pic.powerOnReset();
    const QString baseHex = QDir(dir_.path()).filePath(QStringLiteral("borrada.hex"));
    QVERIFY(writeFullHex(baseHex, std::vector<std::uint16_t>(Pic16F87x::kProgramWords, 0x3FFF)));
    QString script = gpsimPreamble(baseHex, pic.clockHz());
    StreamGenerator gen(seed, dontCareBits);
    StreamGuard guard;
    std::vector<std::vector<std::uint16_t>> all;
    std::vector<State> ours;
    int refused = 0;
    for (int s = 0; s < streams; ++s) {
        // A stream that would take gpsim off the data sheet's path (see StreamGuard) is run
        // back and replaced by the next one the generator gives.
        std::vector<std::uint16_t> words;
        bool accepted = false;
        for (int attempt = 0; attempt < kAttempts && !accepted; ++attempt) {
            words = gen.next();
            const QByteArray saved = pic.saveState();
            const StreamGuard savedGuard = guard;
            for (int a = 0; a < int(words.size()); ++a)
                pic.setProgramWord(a, words[a]);
            // gpsim clears PCLATH when its PC is set (at its next step, whatever is written to
            // PCLATH in between): each stream starts with PCLATH 0 in both.
            pic.setPc(0);
            pic.writeRegister(0x0A, 0);
            accepted = guard.run(pic, kStreamCycles);
            if (!accepted) {
                ++refused;
                QVERIFY(pic.loadState(saved));
                guard = savedGuard;
            }
        }
        QVERIFY2(accepted,
                 qPrintable(QStringLiteral("semilla %1: ninguna secuencia aceptable tras la %2")
                                .arg(hex(int(seed), 8))
                                .arg(s)));
        for (int a = 0; a < int(words.size()); ++a)
            script +=
                QStringLiteral("p16f877.romData[%1] = %2\n").arg(a).arg(words[std::size_t(a)]);
        script += QStringLiteral("p16f877.pc = 0\n");
        State st = coreState(pic);
        st.hasEeprom = false;
        ours.push_back(st);
        all.push_back(words);
        script += stopAt(st.cycles, false);
    }
    qInfo("%d secuencias comparadas, %d descartadas", streams, refused);
    QString error;
    const std::optional<QString> out = runGpsim(script, dir_.path(), error);
    QVERIFY2(out.has_value(), qPrintable(error));
    const QList<State> theirs = parseGpsim(*out);
    QCOMPARE(theirs.size(), qsizetype(ours.size()));
    for (int s = 0; s < streams; ++s) {
        const std::vector<Mismatch> diff = compare(theirs[s], ours[std::size_t(s)], QString());
        // The first disagreement spoils every later stream, which starts from its state.
        QVERIFY2(!hasFault(diff),
                 qPrintable(QStringLiteral("semilla %1, secuencia %2 de %3, ciclo %4\n"
                                           "palabras: %5\n%6")
                                .arg(hex(int(seed), 8))
                                .arg(s)
                                .arg(streams)
                                .arg(ours[std::size_t(s)].cycles)
                                .arg(wordsText(all[std::size_t(s)]), describe(diff, true))));
    }
}

QTEST_GUILESS_MAIN(TstOracle)
#include "tst_oracle.moc"

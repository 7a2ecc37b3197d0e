// The PIC16F877 simulation against gpsim, side by side: the same programs, assembled by gpasm,
// run for 100 million instruction cycles by `vireoctl simulate` and by gpsim, timed from the
// start of each process to its end. Printed: simulated cycles per second of each, their ratio
// (goal: at least 2; at least 5 for the program that keeps the peripherals busy) and the
// multiple of real time at 20 MHz, 5 million cycles a second (goal:
// at least 50). Without gpasm or gpsim it says so and stops.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr qint64 kCycles = 100'000'000;
constexpr double kRealTimeRate = 5'000'000.0;

// Programs begin at 0x0004, the user area's first word and the interrupt vector.
const char* const kTightLoop = R"(
        list    p=16f877
        include <p16f877.inc>
        org     4
loop    incf    0x20,f
        decfsz  0x21,f
        goto    loop
        goto    loop
        end
)";

const char* const kMixed = R"(
        list    p=16f877
        include <p16f877.inc>
        org     4
        btfsc   INTCON,T0IF     ; an interrupt, or the start
        goto    isr
        goto    main
isr     movwf   0x70
        swapf   STATUS,w
        movwf   0x71
        bcf     INTCON,T0IF
        incf    0x72,f
        swapf   0x71,w
        movwf   STATUS
        swapf   0x70,f
        swapf   0x70,w
        retfie
main    bsf     STATUS,RP0
        movlw   0xC0            ; TMR0 on the instruction clock, 1:2
        movwf   OPTION_REG
        bcf     STATUS,RP0
        movlw   0xA0            ; GIE, T0IE
        movwf   INTCON
again   movlw   0x30
        movwf   FSR
fill0   movf    FSR,w
        call    twice
        movwf   INDF
        incf    FSR,f
        btfss   FSR,6
        goto    fill0
        bsf     STATUS,RP0
        incf    0x20,f
        bcf     STATUS,RP0
        movlw   3
        call    table
        addwf   0x60,f
        goto    again
twice   addwf   FSR,w
        return
table   addwf   PCL,f
        retlw   1
        retlw   2
        retlw   3
        retlw   4
        end
)";

// Timer 1 counting, a PWM on CCP1 and the A/D converting AN0 without a pause, each reading
// written to the duty cycle.
const char* const kPeripherals = R"(
        list    p=16f877
        include <p16f877.inc>
        org     4
        bsf     STATUS,RP0
        movlw   0x0E            ; AN0 analog
        movwf   ADCON1
        bcf     TRISC,2         ; the PWM's pin
        movlw   0xFF
        movwf   PR2
        bcf     STATUS,RP0
        movlw   0x0C            ; CCP1 as PWM
        movwf   CCP1CON
        movlw   0x04            ; Timer 2 on, 1:1
        movwf   T2CON
        movlw   0x01            ; Timer 1 on the instruction clock, 1:1
        movwf   T1CON
        movlw   0x81            ; Fosc/32, AN0, on
        movwf   ADCON0
loop    bsf     ADCON0,GO
wait    incf    0x20,f
        btfsc   ADCON0,GO
        goto    wait
        movf    ADRESH,w
        movwf   CCPR1L
        movf    TMR1L,w
        movwf   0x21
        goto    loop
        end
)";

// Seconds the process took, or a negative number when it failed.
double timed(const QString& program, const QStringList& args, const QString& dir) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    p.closeWriteChannel();
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s falló:\n%s\n", qPrintable(program), p.readAll().constData());
        return -1;
    }
    p.readAll();
    return double(t.nsecsElapsed()) / 1e9;
}

bool assemble(const QString& dir, const QString& name, const char* source) {
    QFile f(QDir(dir).filePath(name + QStringLiteral(".asm")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(source);
    f.close();
    return timed(QStringLiteral("gpasm"),
                 {QStringLiteral("-p"), QStringLiteral("p16f877"), QStringLiteral("-a"),
                  QStringLiteral("inhx8m"), QStringLiteral("-w"), QStringLiteral("2"),
                  name + QStringLiteral(".asm")},
                 dir) >= 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("gpsim")).isEmpty()) {
        std::printf(
            "gpasm o gpsim no están instalados (scripts/setup.sh los instala): nada que medir\n");
        return 0;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;

    std::printf("%-16s %14s %14s %8s %12s\n", "programa", "vireoctl c/s", "gpsim c/s", "razón",
                "× tiempo real");
    bool ok = true;
    const struct {
        const char* name;
        const char* source;
        double goal; // the least ratio to gpsim
    } programs[] = {
        {"bucle", kTightLoop, 2.0}, {"mixto", kMixed, 2.0}, {"perifericos", kPeripherals, 5.0}};
    for (const auto& prog : programs) {
        const QString name = QString::fromLatin1(prog.name);
        if (!assemble(dir.path(), name, prog.source)) return 1;
        const QString hex = name + QStringLiteral(".hex");

        const double ours = timed(
            QStringLiteral(VIREOCTL_PATH),
            {QStringLiteral("simulate"), hex, QStringLiteral("--cycles"), QString::number(kCycles)},
            dir.path());
        // The board's configuration (no watchdog), the start at 0x0004, and a stop at the count.
        QFile script(QDir(dir.path()).filePath(name + QStringLiteral(".stc")));
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
        script.write(QStringLiteral("load p16f877 %1\np16f877.CONFIG = 0x3F7A\nfrequency 20000000\n"
                                    "p16f877.pc = 4\nbreak c %2\nrun\nquit\n")
                         .arg(hex)
                         .arg(kCycles)
                         .toUtf8());
        script.close();
        const double theirs = timed(QStringLiteral("gpsim"),
                                    {QStringLiteral("-i"), QStringLiteral("-S"),
                                     QStringLiteral("disable"), name + QStringLiteral(".stc")},
                                    dir.path());
        if (ours <= 0 || theirs <= 0) return 1;
        const double oursRate = double(kCycles) / ours;
        const double theirsRate = double(kCycles) / theirs;
        const double ratio = oursRate / theirsRate;
        const double realTime = oursRate / kRealTimeRate;
        std::printf("%-16s %14.0f %14.0f %8.2f %12.1f\n", prog.name, oursRate, theirsRate, ratio,
                    realTime);
        std::fflush(stdout);
        ok = ok && ratio >= prog.goal && realTime >= 50.0;
    }
    std::printf("objetivo: razón ≥ 2 (≥ 5 con periféricos) y ≥ 50 × tiempo real: %s\n",
                ok ? "cumplido" : "NO cumplido");
    return 0;
}

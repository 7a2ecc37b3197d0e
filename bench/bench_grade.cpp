// A class graded from source: thirty programs, assembled with gpasm, each against a scenario
// of 2 s of board time with serial, LCD and pin checks, through vireoctl grade as a teacher
// runs it. Prints the wall time and the time per program, on every core and on one. The goal
// is under 3 s for the thirty on two cores, assembling included.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

constexpr int kPrograms = 30;

// "Hola" on the LCD, then every 100 ms RB0 toggled and "T" with
// CR LF on the serial line. A student in five sends "X" instead: a failed check.
QByteArray program(int student) {
    const char letter = student % 5 == 4 ? 'X' : 'T';
    return QStringLiteral(R"(; alumno %1
        list    p=16f877
        errorlevel -302
        include <p16f877.inc>
cnt1    equ     0x20
cnt2    equ     0x21
cnt3    equ     0x22
        org     0
        bsf     STATUS,RP0
        movlw   0x06
        movwf   ADCON1
        clrf    TRISD
        clrf    TRISE
        clrf    TRISB
        movlw   0xC0
        movwf   TRISC
        movlw   d'32'
        movwf   SPBRG
        movlw   0x24
        movwf   TXSTA
        bcf     STATUS,RP0
        movlw   0x90
        movwf   RCSTA
        clrf    PORTE
        clrf    PORTB
        movlw   d'20'
        call    delay_ms
        movlw   0x38
        call    command
        movlw   0x0C
        call    command
        movlw   0x01
        call    command
        movlw   0x06
        call    command
        movlw   'H'
        call    putchar
        movlw   'o'
        call    putchar
        movlw   'l'
        call    putchar
        movlw   'a'
        call    putchar
bucle   movlw   d'100'
        call    delay_ms
        movlw   0x01
        xorwf   PORTB,f
        movlw   '%2'
        call    enviar
        movlw   0x0D
        call    enviar
        movlw   0x0A
        call    enviar
        goto    bucle
enviar  btfss   PIR1,TXIF
        goto    enviar
        movwf   TXREG
        return
command movwf   PORTD
        bcf     PORTE,0
        bsf     PORTE,2
        nop
        bcf     PORTE,2
        movlw   d'2'
        goto    delay_ms
putchar movwf   PORTD
        bsf     PORTE,0
        bsf     PORTE,2
        nop
        bcf     PORTE,2
        bcf     PORTE,0
        movlw   d'1'
        goto    delay_ms
delay_ms movwf  cnt3
dl3     movlw   d'7'
        movwf   cnt2
dl2     clrf    cnt1
dl1     decfsz  cnt1,f
        goto    dl1
        decfsz  cnt2,f
        goto    dl2
        decfsz  cnt3,f
        goto    dl3
        return
        end
)")
        .arg(QChar('0' + student % 10))
        .arg(QChar(letter))
        .toLatin1();
}

const QByteArray kScenario = R"(name: Banco de pruebas
steps:
  - wait-serial: {text: 'T\r\n', timeout: 300ms}
  - expect-lcd: {line: 1, text: 'Hola', message: 'Debe mostrar Hola.'}
  - expect-pin: {pin: RB0, value: 1}
  - delay: 500ms
  - expect-serial: {regex: '^(T\r\n)+$'}
  - wait-serial: {text: 'T', timeout: 200ms}
  - delay: 1s
  - expect-lcd-screen: ['Hola', '']
  - expect-serial: {contains: 'T\r\n'}
  - delay: 200ms
)";

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The processor time of the children waited for so far (vireoctl, and gpasm under it): on a
// machine other work shares, what the wall time would be on idle cores.
double childrenCpuSeconds() {
#ifdef Q_OS_UNIX
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
#else
    return 0;
#endif
}

double gradeSeconds(const QStringList& args) {
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    p.start(QStringLiteral(VIREOCTL_PATH), args);
    p.waitForFinished(-1);
    if (p.exitCode() != 1) {
        // Six programs fail on purpose: 1 is the only right status.
        std::fprintf(stderr, "vireoctl grade: estado %d\n%s\n", p.exitCode(),
                     p.readAllStandardError().constData());
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString scenario = dir.filePath(QStringLiteral("banco.yaml"));
    if (!write(scenario, kScenario)) return 1;
    QStringList programs;
    for (int i = 0; i < kPrograms; ++i) {
        const QString path =
            dir.filePath(QStringLiteral("alumno%1.asm").arg(i, 2, 10, QLatin1Char('0')));
        if (!write(path, program(i))) return 1;
        programs << path;
    }
    const int cores = QThread::idealThreadCount();
    for (const int jobs : {cores, 1}) {
        const double cpu = childrenCpuSeconds();
        const double s = gradeSeconds(QStringList{QStringLiteral("grade"), scenario} + programs +
                                      QStringList{QStringLiteral("--jobs"), QString::number(jobs)});
        if (s < 0) return 1;
        std::printf("grade, %d programas de 2 s de placa, %d núcleo(s): %.2f s en total, %.0f ms "
                    "por programa; %.2f s de procesador\n",
                    kPrograms, jobs, s, s * 1e3 / kPrograms, childrenCpuSeconds() - cpu);
    }
    return 0;
}

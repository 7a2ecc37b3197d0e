// vireoctl monitor and send against a pseudo-terminal standing for a real board whose program
// runs: the test holds the master side and plays the program.

#include "base/Mensajes.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include "support/core/PtyPair.h"
#include <csignal>
#endif

using namespace vireo;

namespace {

// The system environment is kept, and two variables are added. VIREO_VIRTUAL_STATE points inside
// the test's own temporary directory, so each run has its own path, and that path is removed along
// with dir.
QProcessEnvironment Entorno(const QTemporaryDir& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VIREO_VIRTUAL_STATE"), dir.filePath(QStringLiteral("placa")));
    env.insert(QStringLiteral("VIREO_VIRTUAL_PACING"), QStringLiteral("0"));
    return env;
}

} // namespace

class TstMonitor : public QObject {
    Q_OBJECT

private slots:
#ifdef Q_OS_UNIX
    void monitor_printsWhatTheProgramSends_data();
    void monitor_printsWhatTheProgramSends();
    void monitor_endsAfterItsSeconds();
    void monitor_lostPortFails();
    void send_data();
    void send();
#endif
    void usageErrors_data();
    void usageErrors();
};

#ifdef Q_OS_UNIX
namespace {

// vireoctl on the pty's slave side, with what it printed gathered as it comes.
struct Proceso {
    // dir is declared before p, so it is destroyed after it: the QProcess destructor stops
    // vireoctl before its state directory is removed.
    QTemporaryDir dir;
    QProcess p;
    // Only stdout is gathered here; stderr stays in the process buffer for the tests to read after
    // it exits.
    QByteArray out;

    void Empezar(const QStringList& args) {
        p.setProcessEnvironment(Entorno(dir));
        p.start(QStringLiteral(VIREOCTL_PATH), args);
    }
    // Until the output ends with `fin` or the process ends; false after ten seconds.
    bool Esperar(const QByteArray& fin) {
        QElapsedTimer reloj;
        reloj.start();
        // The loop polls in 50 ms slices and stops on a match, after ten seconds, or once the
        // process has stopped. Only a match at the very end counts, so fin must be the last bytes
        // printed.
        while (!out.endsWith(fin) && reloj.elapsed() < 10000) {
            if (p.state() == QProcess::NotRunning) break;
            p.waitForReadyRead(50);
            out += p.readAllStandardOutput();
        }
        return out.endsWith(fin);
    }
    // The monitor empties the port as it opens it: a tick is sent until one comes back, so
    // that everything after it is sure to be seen.
    bool EsperarApertura(test::PtyPair& pty, const QByteArray& tic, const QByteArray& impreso) {
        QElapsedTimer reloj;
        reloj.start();
        // A tick sent before the monitor opens the port is emptied away; the first output shows
        // the port is open. More than one tick may then be printed, which is why the test later
        // compares only what follows antes.
        while (out.isEmpty() && reloj.elapsed() < 10000 && p.state() != QProcess::NotRunning) {
            pty.send(tic);
            p.waitForReadyRead(50);
            out += p.readAllStandardOutput();
        }
        return Esperar(impreso);
    }
};

} // namespace

void TstMonitor::monitor_printsWhatTheProgramSends_data() {
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QByteArray>("tic");
    QTest::addColumn<QByteArray>("programa");
    QTest::addColumn<QByteArray>("impreso");
    // Raw: the bytes exactly, escapes, zeros and CR included, for scripts to compare.
    const QByteArray bytes("AN0:512\r\nHola\x1b\x06\x00\r\n", 17);
    QTest::newRow("raw") << false << QByteArray("t") << bytes << bytes;
    // Sixteen ticks fill exactly one hexadecimal row, so that row is ended before the program's
    // bytes arrive. The four bytes A, B, 0 and LF print as 41 42 00 0A and form a half row, which
    // is ended only when the monitor exits.
    QTest::newRow("hex") << true << QByteArray(16, 't') << QByteArray("AB\x00\n", 4)
                         << QByteArray("41 42 00 0A\n");
}

void TstMonitor::monitor_printsWhatTheProgramSends() {
    QFETCH(bool, hex);
    QFETCH(QByteArray, tic);
    QFETCH(QByteArray, programa);
    QFETCH(QByteArray, impreso);
    test::PtyPair pty;
    if (!pty.ok()) QSKIP("no pseudo-terminal available");
    Proceso proceso;
    QStringList args{"--device", pty.slave(), "monitor", "--seconds", "60"};
    if (hex) args << "--hex";
    proceso.Empezar(args);
    // In hex mode the sixteen ticks print as one complete row of 74, so EsperarApertura can wait
    // for its newline.
    const QByteArray ticImpreso =
        hex ? QByteArray("74 74 74 74 74 74 74 74 74 74 74 74 74 74 74 74\n") : tic;
    QVERIFY(proceso.EsperarApertura(pty, tic, ticImpreso));
    const QByteArray antes = proceso.out;
    QVERIFY(pty.send(programa));
    // In hex mode the half row has no line end to wait for, so the output is checked only after
    // the process has exited.
    if (!hex) QVERIFY(proceso.Esperar(impreso));
    // Ctrl+C ends it cleanly; a hexadecimal row left half full is ended.
    QTest::qWait(200);
    ::kill(pid_t(proceso.p.processId()), SIGINT);
    QVERIFY(proceso.p.waitForFinished(10000));
    proceso.out += proceso.p.readAllStandardOutput();
    QVERIFY2(proceso.p.exitStatus() == QProcess::NormalExit,
             proceso.p.readAllStandardError().constData());
    QCOMPARE(proceso.p.exitCode(), 0);
    // Only what was printed after the opening ticks is compared, so however many ticks were
    // echoed, the rest must equal impreso exactly.
    QCOMPARE(proceso.out.mid(antes.size()), impreso);
    QCOMPARE(proceso.p.readAllStandardError(), QByteArray());
}

void TstMonitor::monitor_endsAfterItsSeconds() {
    test::PtyPair pty;
    if (!pty.ok()) QSKIP("no pseudo-terminal available");
    Proceso proceso;
    QElapsedTimer reloj;
    reloj.start();
    proceso.Empezar({"--device", pty.slave(), "monitor", "--seconds=1"});
    QVERIFY(proceso.p.waitForFinished(20000));
    // --seconds=1 must not end early, and since the test sends nothing, stdout must stay empty.
    QVERIFY2(reloj.elapsed() >= 1000, qPrintable(QString::number(reloj.elapsed())));
    QCOMPARE(proceso.p.exitCode(), 0);
    QCOMPARE(proceso.p.readAllStandardOutput(), QByteArray());
}

void TstMonitor::monitor_lostPortFails() {
    test::PtyPair pty;
    if (!pty.ok()) QSKIP("no pseudo-terminal available");
    Proceso proceso;
    proceso.Empezar({"--device", pty.slave(), "monitor"});
    QVERIFY(proceso.EsperarApertura(pty, "t", "t"));
    // The cable is pulled: the board's side of the line goes away.
    pty.closeMaster();
    // Once the master side is closed, the monitor must end by itself within ten seconds, with exit
    // 1 and exactly one line on stderr: ERROR: followed by the lost-line message.
    QVERIFY(proceso.p.waitForFinished(10000));
    QCOMPARE(proceso.p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(proceso.p.readAllStandardError()),
             QStringLiteral("ERROR: ") + mensajes::kLineaPerdida + u'\n');
}

void TstMonitor::send_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("linea");
    QTest::newRow("text alone") << QStringList{"r"} << QByteArray("r");
    QTest::newRow("CR") << QStringList{"--end", "cr", "r"} << QByteArray("r\r");
    QTest::newRow("LF") << QStringList{"--end=lf", "r"} << QByteArray("r\n");
    QTest::newRow("CR LF") << QStringList{"--end", "crlf", "hola"} << QByteArray("hola\r\n");
    QTest::newRow("none") << QStringList{"--end", "none", "x"} << QByteArray("x");
    // A non-ASCII argument is sent as its UTF-8 encoding: ñ becomes the two bytes C3 B1.
    QTest::newRow("UTF-8") << QStringList{"ñ"} << QByteArray("\xc3\xb1");
    // The monitor's escape rule is not the program's: 27 and 6 go as they are.
    QTest::newRow("hex") << QStringList{"--hex", "1b 06 0x00,72"}
                         << QByteArray("\x1b\x06\x00\x72", 4);
    // Text that starts with a dash is still taken as the text to send, not as an option.
    QTest::newRow("text like an option") << QStringList{"-5"} << QByteArray("-5");
}

void TstMonitor::send() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, linea);
    test::PtyPair pty;
    if (!pty.ok()) QSKIP("no pseudo-terminal available");
    Proceso proceso;
    proceso.Empezar(QStringList{"--device", pty.slave(), "send"} + args);
    QVERIFY(proceso.p.waitForFinished(10000));
    QCOMPARE(proceso.p.readAllStandardError(), QByteArray());
    QCOMPARE(proceso.p.exitCode(), 0);
    // Exactly as many bytes as expected are read from the master side, e.g. six for hola followed
    // by CR LF.
    QCOMPARE(pty.receive(int(linea.size())), linea);
}
#endif

// These rows are built on every platform because --device virtual needs no pseudo-terminal.
void TstMonitor::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("seconds 0") << QStringList{"monitor", "--seconds", "0"}
                               << "--seconds necesita un número de segundos entre 1 y 86400: 0";
    QTest::newRow("seconds not a number")
        << QStringList{"monitor", "--seconds=uno"}
        << "--seconds necesita un número de segundos entre 1 y 86400: uno";
    QTest::newRow("seconds without value")
        << QStringList{"monitor", "--seconds"} << "falta el valor de --seconds";
    QTest::newRow("monitor unknown option")
        << QStringList{"monitor", "--baud"} << "opción desconocida: --baud";
    QTest::newRow("send without text")
        << QStringList{"send", "--hex"} << "número de argumentos incorrecto para send";
    QTest::newRow("send two texts")
        << QStringList{"send", "a", "b"} << "número de argumentos incorrecto para send";
    QTest::newRow("send unknown end") << QStringList{"send", "--end", "cr+lf", "a"}
                                      << "--end admite none, cr, lf o crlf, no cr+lf";
    // Z is not a hexadecimal digit, so 0DZ is not a byte and the whole text is quoted in the
    // error.
    QTest::newRow("send bad hex")
        << QStringList{"send", "--hex", "72 0DZ"}
        << "--hex necesita bytes en hexadecimal separados por espacios: 72 0DZ";
}

void TstMonitor::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QProcess p;
    p.setProcessEnvironment(Entorno(dir));
    p.start(QStringLiteral(VIREOCTL_PATH), QStringList{"--device", "virtual"} + args);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 2);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // The message must come first, prefixed by vireoctl:, and be followed at once by a usage line
    // starting with Uso: vireoctl.
    QVERIFY2(err.startsWith("vireoctl: " + message + "\nUso: vireoctl "), qPrintable(err));
}

QTEST_GUILESS_MAIN(TstMonitor)
#include "tst_monitor.moc"

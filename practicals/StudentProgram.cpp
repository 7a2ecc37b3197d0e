/*
 * Turns a path into a StudentProgram. A file that is not an .asm is read as a HEX, with a .cod of
 * the same base name beside it. An .asm is assembled by the external assembler into a temporary
 * folder, and the HEX and .cod it leaves there are then read. Any failing stage leaves `program`
 * null and a one-line reason in `error`, and the HEX route and the .asm route both end in loadHex.
 */
#include "practicals/StudentProgram.h"

#include "base/Avisos.h"
#include "memory/IntelHex.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vireo::practicals {

namespace {

// Keeps the first message a loader gives.
class FirstMessage : public Avisos {
public:
    void Caja(const QString& texto, const QString&) override { keep(texto); }
    void Mensaje(const QString& texto) override { keep(texto); }
    void Error(const QString& texto) override { keep(texto); }
    QString text;

private:
    // Later messages are dropped, so `text` holds the first problem the loader reported.
    void keep(const QString& t) {
        if (text.isEmpty()) text = t;
    }
};

// gpasm's "file:line:Error[113]   message": the first error as "línea 12: message".
QString firstError(const QString& output) {
    // Not shared between threads: programs are assembled on several at once.
    const QRegularExpression re(QStringLiteral("^(.*):(\\d+):\\s*Error\\s*\\[\\d+\\]\\s*(.*)$"),
                                QRegularExpression::MultilineOption);
    // With MultilineOption, ^ and $ match at every line, so the first error line anywhere in the
    // output is found: "x.asm:12:Error[113]   msg" becomes "línea 12: msg".
    const QRegularExpressionMatch m = re.match(output);
    if (m.hasMatch())
        return QStringLiteral("línea %1: %2").arg(m.captured(2), m.captured(3).trimmed());
    // With no error line in that form, the output's first line is reported, and empty output gets
    // a fixed message.
    const QString first = output.trimmed().section(QLatin1Char('\n'), 0, 0);
    return first.isEmpty() ? QStringLiteral("el ensamblador no produjo el programa") : first;
}

bool loadHex(StudentProgram& p, const QString& hexPath, const QString& codPath) {
    // The program exists before loading so that CargarProgramaPic can fill it; each failure resets
    // it, so callers only need to test it for null.
    p.program = std::make_unique<ProgramaPic>();
    FirstMessage messages;
    if (!CargarProgramaPic(*p.program, hexPath, messages)) {
        p.program.reset();
        p.error = messages.text.isEmpty() ? QStringLiteral("no se puede leer %1").arg(hexPath)
                                          : messages.text;
        return false;
    }
    // A missing .cod is not an error and leaves `cod` empty, but a .cod that exists and cannot be
    // read drops the whole program.
    if (QFileInfo::exists(codPath) && p.cod.Leer(codPath) != ArchivoCod::Lectura::Leido) {
        p.program.reset();
        p.error = p.cod.Error();
        return false;
    }
    return true;
}

} // namespace

QString StudentProgram::assembler() {
    const QString env = qEnvironmentVariable("VIREO_GPASM");
    return env.isEmpty() ? QStringLiteral("gpasm") : env;
}

StudentProgram StudentProgram::load(const QString& path) {
    StudentProgram p;
    p.path = path;
    const QFileInfo info(path);
    if (!info.isFile()) {
        p.error = QStringLiteral("no existe el fichero %1").arg(path);
        return p;
    }
    // Any suffix other than asm, in any case, goes the HEX route.
    if (info.suffix().compare(QLatin1String("asm"), Qt::CaseInsensitive) != 0) {
        loadHex(p, path,
                info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".cod"));
        return p;
    }
    // The folder is removed when `dir` goes out of scope on return, so the final loadHex must read
    // the HEX and .cod before then.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        p.error = QStringLiteral("no se puede crear una carpeta temporal");
        return p;
    }
    const QString hex = dir.filePath(info.completeBaseName() + QStringLiteral(".hex"));
    QProcess gpasm;
    // In the source's folder, as the editor does, so that its own includes are found.
    gpasm.setWorkingDirectory(info.absolutePath());
    gpasm.setProcessChannelMode(QProcess::MergedChannels);
    // Only the HEX path is given with -o; the .cod is looked for beside it with the same base
    // name.
    gpasm.start(assembler(), {QStringLiteral("-o"), hex, info.absoluteFilePath()});
    if (!gpasm.waitForStarted()) {
        p.error = QStringLiteral("no se puede ejecutar %1").arg(assembler());
        return p;
    }
    gpasm.waitForFinished(-1);
    const QString output = QString::fromLocal8Bit(gpasm.readAll());
    // A crash, a nonzero exit code, or a zero exit that left no HEX all count as failure.
    if (gpasm.exitStatus() != QProcess::NormalExit || gpasm.exitCode() != 0 ||
        !QFileInfo::exists(hex)) {
        p.error = firstError(output);
        return p;
    }
    loadHex(p, hex, dir.filePath(info.completeBaseName() + QStringLiteral(".cod")));
    return p;
}

} // namespace vireo::practicals

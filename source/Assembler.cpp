// "ENSAMBLAR": save the source, run the assembler on it in its directory, show its error file.
#include "app/TForm1.h"
#include "source/ArchivoFuente.h"
#include "source/TForm6.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>

namespace vireo {

namespace {

bool EsPrograma(const QFileInfo& info) { return info.isFile() && info.isExecutable(); }

// The program a name stands for: a name with a directory part is taken from the current
// directory; a bare name is looked for in the current directory (the assembler's directory),
// then along PATH. Empty when there is no such program.
QString BuscarPrograma(const QString& nombre)
{
    if (nombre.isEmpty())
        return {};
    const QFileInfo aqui(QDir::current(), nombre);
    if (ExtraerNombre(nombre) != nombre)
        return EsPrograma(aqui) ? aqui.absoluteFilePath() : QString();
    if (EsPrograma(aqui))
        return aqui.absoluteFilePath();
    return QStandardPaths::findExecutable(nombre);
}

bool EsGpasm(const QString& programa)
{
    const QString nombre = QFileInfo(programa).fileName();
    return nombre.compare(QStringLiteral("gpasm"), Qt::CaseInsensitive) == 0
           || nombre.compare(QStringLiteral("gpasm.exe"), Qt::CaseInsensitive) == 0;
}

// The error file the assembler leaves beside the source: its name with the extension "err".
QString FicheroErrores(const QString& fuente)
{
    const QFileInfo info(fuente);
    const QString nombre = info.fileName();
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    return info.dir().filePath((punto > 0 ? nombre.left(punto) : nombre) + QStringLiteral(".err"));
}

} // namespace

void TForm1::EnsamblarClick() { EjecutarEnsamblador(); }

void TForm1::Ensamblar1Click() { EjecutarEnsamblador(); }

void TForm1::GuardarAntesDeEnsamblar()
{
    if (!EscribirFuente(RutaFuente()))
        ctx.dialogos.Mensaje(QStringLiteral("Error en guardado previo a la compilacion"));
}

int TForm1::LanzarProceso(const QString& programa, const QString& ruta)
{
    const QString ejecutable = BuscarPrograma(programa);
    if (ejecutable.isEmpty())
        return 0;
    // An argument list, never a command line: the path reaches the program as one argument,
    // whatever blanks, quotes or separators it holds.
    QStringList argumentos;
    if (EsGpasm(ejecutable))
        argumentos << QStringLiteral("-k") << QStringLiteral("-a") << QStringLiteral("inhx8m");
    argumentos << ruta;
    QProcess proceso;
    proceso.setStandardInputFile(QProcess::nullDevice());
    proceso.setStandardOutputFile(QProcess::nullDevice());
    proceso.setStandardErrorFile(QProcess::nullDevice());
    proceso.start(ejecutable, argumentos);
    if (!proceso.waitForStarted(-1))
        return 0;
    proceso.waitForFinished(-1);
    return 1;
}

void TForm1::EjecutarEnsamblador()
{
    // Taken before the current directory changes, so that a relative path keeps its meaning.
    const QString fuente = RutaFuente().isEmpty() ? QString() : QFileInfo(RutaFuente()).absoluteFilePath();
    GuardarAntesDeEnsamblar();
    QDir::setCurrent(ctx.config.RutaEnsamblador);
    if (LanzarProceso(ctx.config.NombreEnsamblador, fuente) == 0) {
        ctx.dialogos.Mensaje(QStringLiteral("No se encuentra el fichero MpasmWin.exe"));
        return;
    }
    QFile errores(FicheroErrores(fuente));
    if (!errores.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = errores.readAll();
    if (errores.error() != QFileDevice::NoError)
        return;
    Form6->Memo1->setPlainText(DecodificarFuente(bytes).texto);
    ctx.dialogos.Modal(*Form6);
}

} // namespace vireo

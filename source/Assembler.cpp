// "ENSAMBLAR": save the source, run the assembler on it in its directory, show its error file,
// take the user to the line of a message, and load the program assembled without errors.
#include "app/Contexto.h"
#include "app/Marco.h"
#include "source/ArchivoFuente.h"
#include "source/EditorCodigo.h"
#include "source/ListaMensajes.h"
#include "source/PaginaEditor.h"
#include "source/TForm6.h"
#include "source/TextosEnsamblador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>

namespace vireo {

namespace {

bool EsPrograma(const QFileInfo& info) {
    return info.isFile() && info.isExecutable();
}

// The program a name stands for: a name with a directory part is taken from the current
// directory; a bare name is looked for in the current directory (the assembler's directory),
// then along PATH. Empty when there is no such program.
QString BuscarPrograma(const QString& nombre) {
    if (nombre.isEmpty()) return {};
    const QFileInfo aqui(QDir::current(), nombre);
    if (ExtraerNombre(nombre) != nombre)
        return EsPrograma(aqui) ? aqui.absoluteFilePath() : QString();
    if (EsPrograma(aqui)) return aqui.absoluteFilePath();
    return QStandardPaths::findExecutable(nombre);
}

bool EsGpasm(const QString& programa) {
    const QString nombre = QFileInfo(programa).fileName();
    return nombre.compare(QStringLiteral("gpasm"), Qt::CaseInsensitive) == 0 ||
           nombre.compare(QStringLiteral("gpasm.exe"), Qt::CaseInsensitive) == 0;
}

// The error file the assembler leaves beside the source: its name with the extension "err".
QString FicheroErrores(const QString& fuente) {
    const QFileInfo info(fuente);
    const QString nombre = info.fileName();
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    return info.dir().filePath((punto > 0 ? nombre.left(punto) : nombre) + QStringLiteral(".err"));
}

// The HEX file gpasm writes beside the source: its name with the extension "hex".
QString FicheroHex(const QString& fuente) {
    const QString errores = FicheroErrores(fuente);
    return errores.left(errores.size() - 3) + QStringLiteral("hex");
}

} // namespace

void PaginaEditor::EnsamblarClick() {
    EjecutarEnsamblador();
}

void PaginaEditor::Ensamblar1Click() {
    EjecutarEnsamblador();
}

void PaginaEditor::GuardarAntesDeEnsamblar() {
    if (!EscribirFuente(marco_.RutaFuente()))
        ctx.dialogos.Mensaje(QStringLiteral("Error en guardado previo a la compilacion"));
}

PaginaEditor::FinProceso PaginaEditor::LanzarProceso(const QString& programa, const QString& ruta) {
    const QString ejecutable = BuscarPrograma(programa);
    if (ejecutable.isEmpty()) return FinProceso::NoEncontrado;
    // An argument list, never a command line: the path reaches the program as one argument,
    // whatever blanks, quotes or separators it holds.
    QStringList argumentos;
    // gpasm runs in the assembler's directory, so the source's own directory is named for the
    // files it includes, as MPASM looks there first.
    if (EsGpasm(ejecutable))
        argumentos << QStringLiteral("-k") << QStringLiteral("-a") << QStringLiteral("inhx8m")
                   << QStringLiteral("-I") << QFileInfo(ruta).absolutePath();
    argumentos << ruta;
    QProcess proceso;
    proceso.setStandardInputFile(QProcess::nullDevice());
    proceso.setStandardOutputFile(QProcess::nullDevice());
    proceso.setStandardErrorFile(QProcess::nullDevice());
    proceso.start(ejecutable, argumentos);
    if (!proceso.waitForStarted(-1)) return FinProceso::NoEncontrado;
    // An assembler that ends with errors in the source still ends normally: only a crash or a
    // kill leaves its error file unfinished, or not written at all.
    if (!proceso.waitForFinished(-1) || proceso.exitStatus() != QProcess::NormalExit)
        return FinProceso::Anormal;
    return FinProceso::Normal;
}

void PaginaEditor::EjecutarEnsamblador() {
    // Taken before the current directory changes, so that a relative path keeps its meaning.
    const QString ruta = marco_.RutaFuente();
    const QString fuente = ruta.isEmpty() ? QString() : QFileInfo(ruta).absoluteFilePath();
    GuardarAntesDeEnsamblar();
    QDir::setCurrent(ctx.config.RutaEnsamblador);
    // An error file or a program left by an earlier run must never pass for this run's.
    const QString ficheroErrores = FicheroErrores(fuente);
    const QString hex = FicheroHex(fuente);
    if (!fuente.isEmpty()) {
        QFile::remove(ficheroErrores);
        QFile::remove(hex);
    }
    switch (LanzarProceso(ctx.config.NombreEnsamblador, fuente)) {
    case FinProceso::NoEncontrado:
        ctx.dialogos.Mensaje(TextoEnsambladorNoEncontrado(ctx.config.NombreEnsamblador));
        return;
    case FinProceso::Anormal:
        ctx.dialogos.Mensaje(QStringLiteral("El ensamblador no terminó normalmente"));
        return;
    case FinProceso::Normal:
        break;
    }
    QFile errores(ficheroErrores);
    if (!errores.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = errores.readAll();
    if (errores.error() != QFileDevice::NoError) return;
    Form6->MostrarErrores(DecodificarFuente(bytes).texto, fuente);
    ctx.dialogos.Modal(*Form6);
    // A program without errors goes to the program page, so that ESCR PROG writes it.
    if (Form6->Mensajes->recuento().errores == 0 && QFileInfo::exists(hex))
        emit ProgramaEnsamblado(hex);
    if (const auto& destino = Form6->destino()) IrALinea(destino->linea);
}

void PaginaEditor::IrALinea(int linea) {
    marco_.MostrarHoja(Hoja::Editor);
    Texto->IrALinea(linea);
    Texto->window()->raise();
    Texto->window()->activateWindow();
    Texto->setFocus();
}

} // namespace vireo

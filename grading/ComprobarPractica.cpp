#include "grading/ComprobarPractica.h"

#include "frame/Anfitrion.h"
#include "frame/Marco.h"
#include "grading/VentanaInformePractica.h"
#include "practicals/Grading.h"
#include "practicals/ScenarioReader.h"
#include "source/PaginaEditor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QSaveFile>

namespace vireo {

namespace {

// One line per source: its absolute path, a tab, its scenario's.
constexpr QChar kSeparador = QLatin1Char('\t');

QString Absoluta(const QString& ruta) {
    return ruta.isEmpty() ? QString() : QFileInfo(ruta).absoluteFilePath();
}

QList<std::pair<QString, QString>> LeerRecuerdos(const QString& archivo) {
    QList<std::pair<QString, QString>> recuerdos;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return recuerdos;
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString& linea : lineas) {
        const qsizetype corte = linea.indexOf(kSeparador);
        if (corte > 0) recuerdos.append({linea.left(corte), linea.mid(corte + 1)});
    }
    return recuerdos;
}

} // namespace

ComprobarPractica::ComprobarPractica(Anfitrion& anfitrion, Marco& marco, PaginaEditor& editor,
                                     std::function<QString()> archivoPuertos)
    : QObject(&anfitrion.ventana()), anfitrion_(anfitrion), marco_(marco), editor_(editor),
      archivoPuertos_(std::move(archivoPuertos)) {
    setObjectName(QStringLiteral("ComprobarPractica"));
    QMenu* herramientas = anfitrion.menu(QStringLiteral("Herramientas1"));
    herramientas->addSeparator();
    ComprobarPractica1 = herramientas->addAction(QStringLiteral("Comprobar práctica..."));
    ComprobarPractica1->setObjectName(QStringLiteral("ComprobarPractica1"));
    ComprobarPractica1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    connect(ComprobarPractica1, &QAction::triggered, this,
            &ComprobarPractica::ComprobarPractica1Click);
}

QString ComprobarPractica::archivoRecuerdos() const {
    return QFileInfo(archivoPuertos_()).dir().filePath(QStringLiteral("practicas.conf"));
}

QString ComprobarPractica::escenarioRecordado(const QString& fuente) const {
    const QString clave = Absoluta(fuente);
    for (const auto& [f, escenario] : LeerRecuerdos(archivoRecuerdos()))
        if (f == clave) return escenario;
    return {};
}

void ComprobarPractica::recordarEscenario(const QString& fuente, const QString& escenario) {
    const QString archivo = archivoRecuerdos();
    const QString clave = Absoluta(fuente);
    auto recuerdos = LeerRecuerdos(archivo);
    recuerdos.removeIf([&](const auto& r) { return r.first == clave; });
    recuerdos.prepend({clave, Absoluta(escenario)});
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    for (const auto& [fuenteR, escenarioR] : recuerdos)
        f.write((fuenteR + kSeparador + escenarioR + QLatin1Char('\n')).toUtf8());
    // Only a convenience: a file that cannot be written leaves the choice to be made again.
    f.commit();
}

void ComprobarPractica::ComprobarPractica1Click() {
    Dialogos& dialogos = anfitrion_.ctx.dialogos;
    // Always on: it grades the source kept on disk, which a new text does not have yet.
    const QString fuente = marco_.RutaFuente();
    if (fuente.isEmpty()) {
        dialogos.Mensaje(QStringLiteral("Guarde primero el programa fuente"));
        return;
    }
    // The scenario is asked for each time; the one used last for this source is offered.
    const QString recordado = escenarioRecordado(fuente);
    OpcionesArchivo opciones;
    opciones.titulo = QStringLiteral("Escenario de la práctica");
    opciones.extension = QStringLiteral("yaml");
    opciones.filtro = QStringLiteral("Escenario|*.yaml;*.yml|Todos los archivos|*.*");
    opciones.directorio = recordado.isEmpty() ? QFileInfo(Absoluta(fuente)).absolutePath()
                                              : QFileInfo(recordado).absolutePath();
    opciones.nombre = recordado;
    const std::optional<QString> elegido = dialogos.AbrirArchivo(opciones);
    if (!elegido) return;

    QString error;
    const std::optional<practicals::Scenario> escenario =
        practicals::ScenarioReader::readFile(*elegido, &error);
    if (!escenario) {
        dialogos.Caja(error, QStringLiteral("Comprobar práctica"));
        return;
    }
    recordarEscenario(fuente, *elegido);

    // The program graded is the text the student sees: a changed source is saved first.
    if (editor_.TextoModificado() && !editor_.EscribirFuente(fuente)) {
        dialogos.Mensaje(QStringLiteral("Error en guardado previo a la compilacion"));
        return;
    }
    // Two seconds of board time run in about a tenth of a second: no thread is needed.
    const practicals::ProgramGrade nota = practicals::gradeProgram(*escenario, Absoluta(fuente));

    if (!informe_) informe_ = new VentanaInformePractica(&anfitrion_.ventana());
    informe_->mostrar(*escenario, nota);
    informe_->show();
    informe_->raise();
    informe_->activateWindow();
}

} // namespace vireo

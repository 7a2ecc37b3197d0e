#include "app/DialogosQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

namespace vireo {

QStringList FiltrosQt(const QString& filtro) {
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList filtros;
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QStringList patrones = partes[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patrones) {
            p = p.trimmed();
            // "*.*" means every file to its users; on this system many names have no dot.
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        filtros << QStringLiteral("%1 (%2)").arg(partes[i], patrones.join(QLatin1Char(' ')));
    }
    return filtros;
}

namespace {

// A box has no owner window, so nothing hands the keys back when it closes: the window that
// had them takes them again (its shortcuts, the grid or field being typed into).
int MostrarModal(QDialog& ventana) {
    const QPointer<QWidget> activa = QApplication::activeWindow();
    const int resultado = ventana.exec();
    if (activa && activa->isVisible()) activa->activateWindow();
    return resultado;
}

QString carpetaDe(const QString& ubicacion) {
    if (ubicacion.isEmpty()) return QDir::currentPath();
    const QFileInfo info(ubicacion);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

std::optional<QString> archivo(OpcionesArchivo& o, QFileDialog::AcceptMode modo) {
    QFileDialog dialogo(nullptr, o.titulo);
    dialogo.setAcceptMode(modo);
    dialogo.setFileMode(modo == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    const QStringList filtros = FiltrosQt(o.filtro);
    if (!filtros.isEmpty()) dialogo.setNameFilters(filtros);
    dialogo.setDefaultSuffix(o.extension);
    dialogo.setDirectory(carpetaDe(o.directorio));
    // A mask in the name field ("*.hex") is the filter's business, not a name to propose.
    if (!o.nombre.isEmpty() && !o.nombre.contains(QLatin1Char('*'))) dialogo.selectFile(o.nombre);
    if (MostrarModal(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    o.nombre = dialogo.selectedFiles().constFirst();
    return o.nombre;
}

} // namespace

void DialogosQt::Caja(const QString& texto, const QString& titulo) {
    QMessageBox caja(QMessageBox::NoIcon, titulo, texto, QMessageBox::Ok);
    MostrarModal(caja);
}

void DialogosQt::Mensaje(const QString& texto) {
    QMessageBox caja(QMessageBox::NoIcon, QStringLiteral("Vireo"), texto, QMessageBox::Ok);
    MostrarModal(caja);
}

void DialogosQt::Error(const QString& texto) {
    QMessageBox caja(QMessageBox::Critical, QStringLiteral("Error"), texto, QMessageBox::Ok);
    MostrarModal(caja);
}

Respuesta DialogosQt::Pregunta(const QString& texto) {
    QMessageBox caja(QMessageBox::Question, QStringLiteral("Confirmar"), texto,
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    caja.button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
    caja.button(QMessageBox::No)->setText(QStringLiteral("No"));
    caja.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
    caja.setDefaultButton(QMessageBox::Yes);
    caja.setEscapeButton(QMessageBox::Cancel);
    switch (MostrarModal(caja)) {
    case QMessageBox::Yes:
        return Respuesta::Si;
    case QMessageBox::No:
        return Respuesta::No;
    default:
        return Respuesta::Cancelar;
    }
}

std::optional<QString> DialogosQt::AbrirArchivo(OpcionesArchivo& opciones) {
    return archivo(opciones, QFileDialog::AcceptOpen);
}

std::optional<QString> DialogosQt::GuardarArchivo(OpcionesArchivo& opciones) {
    return archivo(opciones, QFileDialog::AcceptSave);
}

int DialogosQt::Modal(QDialog& ventana) {
    return MostrarModal(ventana);
}

} // namespace vireo

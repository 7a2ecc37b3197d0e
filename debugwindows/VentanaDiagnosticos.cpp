/*
 * Lists the debugger's diagnostics, one row each with source line, address and text, above a table
 * of every diagnostic kind with checkboxes to silence it or stop on it. Actualizar appends only
 * the diagnostics not yet shown. Aplicar copies every kind's two checkboxes into the debugger
 * whenever one changes. Activating a diagnostic's row emits irALinea with its address. Without an
 * active session Aplicar does nothing and Actualizar empties the list.
 */
#include "debugwindows/VentanaDiagnosticos.h"

#include "debugwindows/SesionDepuracion.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vireo {

namespace {
// Columns of the kinds table; the diagnostics table uses the class's own Columna.
enum ColumnaTipo { Tipo, Silenciar, Detener };
} // namespace

VentanaDiagnosticos::VentanaDiagnosticos(SesionDepuracion& sesion, QWidget* padre)
    : QWidget(padre), sesion_(sesion) {
    setObjectName(QStringLiteral("VentanaDiagnosticos"));
    setAccessibleName(QStringLiteral("Diagnósticos"));
    lista_ = new QTreeWidget(this);
    lista_->setObjectName(QStringLiteral("ListaDiagnosticos"));
    lista_->setAccessibleName(QStringLiteral("Diagnósticos encontrados"));
    lista_->setRootIsDecorated(false);
    lista_->setHeaderLabels(
        {QStringLiteral("Línea"), QStringLiteral("Dirección"), QStringLiteral("Explicación")});
    tipos_ = new QTreeWidget(this);
    tipos_->setObjectName(QStringLiteral("TiposDiagnostico"));
    tipos_->setAccessibleName(QStringLiteral("Tipos de diagnóstico"));
    tipos_->setRootIsDecorated(false);
    tipos_->setHeaderLabels(
        {QStringLiteral("Tipo"), QStringLiteral("Silenciar"), QStringLiteral("Detener")});
    // Row k is made for DiagnosticKind(k), in order, and Aplicar relies on that to read row k back
    // as that kind.
    for (int k = 0; k < sim::kDiagnosticKinds; ++k) {
        auto* f = new QTreeWidgetItem(tipos_, {sim::diagnosticName(sim::DiagnosticKind(k))});
        f->setToolTip(Tipo, sim::diagnosticText(sim::DiagnosticKind(k)));
        f->setCheckState(Silenciar, Qt::Unchecked);
        f->setCheckState(Detener, Qt::Unchecked);
    }
    tipos_->header()->setSectionResizeMode(Tipo, QHeaderView::Stretch);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(2, 2, 2, 2);
    columna->addWidget(lista_, 3);
    columna->addWidget(tipos_, 2);
    // Connected after the rows are built, so the initial setCheckState calls do not reach Aplicar;
    // any later toggle sends every kind's settings again.
    connect(tipos_, &QTreeWidget::itemChanged, this, [this] { Aplicar(); });
    connect(lista_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* f) {
        // The row's UserRole data in the Dirección column holds the address, and that is what is
        // emitted, not the text of the Línea column.
        emit irALinea(f->data(Direccion, Qt::UserRole).toInt());
    });
}

void VentanaDiagnosticos::Aplicar() {
    if (!sesion_.activa()) return;
    for (int k = 0; k < sim::kDiagnosticKinds; ++k) {
        const QTreeWidgetItem* f = tipos_->topLevelItem(k);
        sesion_.debugger().setSilenced(sim::DiagnosticKind(k),
                                       f->checkState(Silenciar) == Qt::Checked);
        sesion_.debugger().setStopOn(sim::DiagnosticKind(k), f->checkState(Detener) == Qt::Checked);
    }
}

void VentanaDiagnosticos::Actualizar() {
    if (!sesion_.activa()) {
        lista_->clear();
        return;
    }
    const auto& diagnosticos = sesion_.debugger().diagnostics();
    // The rows shown are taken to be the first diagnostics of the list. When there are more rows
    // than diagnostics, everything is rebuilt: 5 rows and 2 diagnostics → clear, then add 0 and 1.
    // With 3 rows and 5 diagnostics only 3 and 4 are added.
    if (std::size_t(lista_->topLevelItemCount()) > diagnosticos.size()) lista_->clear();
    const ArchivoCod* cod = sesion_.cod();
    for (std::size_t i = std::size_t(lista_->topLevelItemCount()); i < diagnosticos.size(); ++i) {
        const sim::Diagnostic& d = diagnosticos[i];
        QString linea;
        // The line reads "file.asm:12" with just the file name; it stays empty without a .cod or
        // without a line for the address.
        if (cod)
            if (const auto l = cod->Linea(d.address))
                linea = QStringLiteral("%1:%2")
                            .arg(QFileInfo(cod->Fuentes().value(l->fuente)).fileName())
                            .arg(l->linea);
        // The address shows as four uppercase hex digits, 0x1A → "001A". The tooltip shows the
        // whole explanation when the column is narrow.
        auto* f = new QTreeWidgetItem(
            lista_,
            {linea, QString::number(d.address, 16).toUpper().rightJustified(4, QLatin1Char('0')),
             d.text});
        f->setData(Direccion, Qt::UserRole, d.address);
        f->setToolTip(Explicacion, d.text);
    }
}

} // namespace vireo

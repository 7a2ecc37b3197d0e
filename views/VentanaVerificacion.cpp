#include "views/VentanaVerificacion.h"

#include "views/ModeloPrograma.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vireo {

ModeloVerificacion::ModeloVerificacion(QObject* parent) : QAbstractTableModel(parent) {}

void ModeloVerificacion::Mostrar(std::vector<DiferenciaPalabra> diferencias) {
    beginResetModel();
    diferencias_ = std::move(diferencias);
    endResetModel();
}

int ModeloVerificacion::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(diferencias_.size());
}

int ModeloVerificacion::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columnas;
}

QVariant ModeloVerificacion::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const DiferenciaPalabra& d = diferencias_[std::size_t(index.row())];
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case Direccion:
        return TextoDireccion(d.direccion);
    case Esperada:
        return TextoDireccion(d.esperada);
    case InstruccionEsperada:
        return TextoInstruccion(d.esperada);
    case Leida:
        return TextoDireccion(d.leida);
    case InstruccionLeida:
        return TextoInstruccion(d.leida);
    default:
        return {};
    }
}

QVariant ModeloVerificacion::headerData(int seccion, Qt::Orientation orientacion, int role) const {
    if (role != Qt::DisplayRole || orientacion != Qt::Horizontal) return {};
    switch (seccion) {
    case Direccion:
        return QStringLiteral("Dirección");
    case Esperada:
        return QStringLiteral("Esperada");
    case InstruccionEsperada:
        return QStringLiteral("Instrucción esperada");
    case Leida:
        return QStringLiteral("Leída");
    case InstruccionLeida:
        return QStringLiteral("Instrucción leída");
    default:
        return {};
    }
}

VentanaVerificacion::VentanaVerificacion(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VentanaVerificacion"));
    setWindowTitle(QStringLiteral("Verificación"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);

    Resumen = new QLabel(this);
    Resumen->setObjectName(QStringLiteral("Resumen"));

    Modelo = new ModeloVerificacion(this);
    Tabla = new QTableView(this);
    Tabla->setObjectName(QStringLiteral("Tabla"));
    Tabla->setModel(Modelo);
    Tabla->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tabla->verticalHeader()->hide();
    Tabla->horizontalHeader()->setStretchLastSection(true);
    Tabla->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    Aceptar = new QPushButton(QStringLiteral("OK"), this);
    Aceptar->setDefault(true);
    connect(Aceptar, &QPushButton::clicked, this, &QDialog::accept);

    auto* columna = new QVBoxLayout(this);
    columna->addWidget(Resumen);
    columna->addWidget(Tabla, 1);
    columna->addWidget(Aceptar, 0, Qt::AlignHCenter);
    resize(640, 360);
}

void VentanaVerificacion::Mostrar(const ResultadoVerificacion& resultado) {
    Resumen->setText(TextoResultado(resultado));
    Modelo->Mostrar(resultado.diferencias);
    // A correct verification has nothing to list: only its sentence is shown.
    Tabla->setVisible(!resultado.correcta());
}

} // namespace vireo

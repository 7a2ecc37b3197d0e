/*
 * Shows the breakpoint list it is given and turns the student's actions into signals without
 * changing any breakpoint itself. Mostrar rebuilds every row from the Fila list and stores on each
 * row whether it is a data breakpoint and its key. Checkbox toggles, edits of a source
 * breakpoint's condition or count, the remove button and the data-breakpoint field all emit
 * signals carrying those stored values. What the list shows changes only at the next Mostrar.
 */
#include "debugwindows/VentanaPuntosParada.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vireo {

namespace {
// Roles on column 0 holding a row's Fila::dato and Fila::clave, which every signal reads back.
constexpr int kRolDato = Qt::UserRole;
constexpr int kRolClave = Qt::UserRole + 1;
} // namespace

VentanaPuntosParada::VentanaPuntosParada(QWidget* padre) : QWidget(padre) {
    setObjectName(QStringLiteral("VentanaPuntosParada"));
    setAccessibleName(QStringLiteral("Puntos de parada"));
    lista_ = new QTreeWidget(this);
    lista_->setObjectName(QStringLiteral("ListaPuntosParada"));
    lista_->setAccessibleName(QStringLiteral("Lista de puntos de parada"));
    lista_->setRootIsDecorated(false);
    lista_->setHeaderLabels({QStringLiteral("Lugar"), QStringLiteral("Condición"),
                             QStringLiteral("Cuenta"), QStringLiteral("Aciertos")});
    // Editors open only on rows Mostrar flags editable, which are the source breakpoints.
    lista_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    quitar_ = new QPushButton(QStringLiteral("Quitar"), this);
    quitar_->setObjectName(QStringLiteral("QuitarPuntoParada"));
    quitar_->setAccessibleName(QStringLiteral("Quitar el punto de parada"));
    nombreDato_ = new QLineEdit(this);
    nombreDato_->setObjectName(QStringLiteral("NombrePuntoDato"));
    nombreDato_->setAccessibleName(QStringLiteral("Registro del punto de parada de datos"));
    nombreDato_->setPlaceholderText(QStringLiteral("registro"));
    tipoDato_ = new QComboBox(this);
    tipoDato_->setObjectName(QStringLiteral("TipoPuntoDato"));
    tipoDato_->setAccessibleName(QStringLiteral("Cuándo se detiene"));
    tipoDato_->addItems({QStringLiteral("al escribirse"), QStringLiteral("al cambiar")});
    anadirDato_ = new QPushButton(QStringLiteral("Añadir de datos"), this);
    anadirDato_->setObjectName(QStringLiteral("AnadirPuntoDato"));
    anadirDato_->setAccessibleName(QStringLiteral("Añadir un punto de parada de datos"));

    auto* fila = new QHBoxLayout;
    fila->addWidget(nombreDato_, 1);
    fila->addWidget(tipoDato_);
    fila->addWidget(anadirDato_);
    fila->addWidget(quitar_);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(2, 2, 2, 2);
    columna->addWidget(lista_, 1);
    columna->addLayout(fila);

    connect(lista_, &QTreeWidget::itemChanged, this, &VentanaPuntosParada::Cambiada);
    connect(quitar_, &QPushButton::clicked, this, [this] {
        // Nothing is emitted while no row is selected.
        if (QTreeWidgetItem* f = lista_->currentItem())
            emit quitarPedido(f->data(0, kRolDato).toBool(), f->data(0, kRolClave).toInt());
    });
    const auto anadir = [this] {
        // A blank name is ignored. The field is cleared after emitting, whether or not the request
        // is then accepted.
        if (nombreDato_->text().trimmed().isEmpty()) return;
        emit datoPedido(nombreDato_->text().trimmed(), tipoDato_->currentIndex());
        nombreDato_->clear();
    };
    connect(anadirDato_, &QPushButton::clicked, this, anadir);
    connect(nombreDato_, &QLineEdit::returnPressed, this, anadir);
}

void VentanaPuntosParada::Mostrar(const QList<Fila>& filas) {
    // Raised while rows are built, so the itemChanged that setCheckState raises does not reach
    // Cambiada as a student's change.
    mostrando_ = true;
    // Every row is made again, so the current selection and any open editor are lost.
    lista_->clear();
    for (const Fila& p : filas) {
        auto* f = new QTreeWidgetItem(lista_, {p.lugar, p.condicion,
                                               p.cuenta > 0 ? QString::number(p.cuenta) : QString(),
                                               QString::number(p.aciertos)});
        f->setData(0, kRolDato, p.dato);
        f->setData(0, kRolClave, p.clave);
        f->setCheckState(0, p.activa ? Qt::Checked : Qt::Unchecked);
        // Data breakpoints stay checkable but cannot be edited.
        if (!p.dato) f->setFlags(f->flags() | Qt::ItemIsEditable);
    }
    mostrando_ = false;
}

void VentanaPuntosParada::Cambiada(QTreeWidgetItem* f, int columna) {
    if (mostrando_) return;
    const bool dato = f->data(0, kRolDato).toBool();
    const int clave = f->data(0, kRolClave).toInt();
    // A change in column 0 is taken as the checkbox and reports its current state.
    if (columna == Lugar)
        emit activaCambiada(dato, clave, f->checkState(0) == Qt::Checked);
    else if (!dato && (columna == Condicion || columna == Cuenta))
        emit condicionCambiada(clave, f->text(Condicion).trimmed(), f->text(Cuenta).toInt());
}

} // namespace vireo

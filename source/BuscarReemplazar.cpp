#include "source/BuscarReemplazar.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vireo {

DialogoBusqueda::DialogoBusqueda(QWidget* padre, bool conReemplazo) : QDialog(padre) {
    setObjectName(conReemplazo ? QStringLiteral("DialogReemplazar1")
                               : QStringLiteral("DialogBuscar1"));
    setWindowTitle(conReemplazo ? QStringLiteral("Reemplazar") : QStringLiteral("Buscar"));
    setModal(false);

    auto* campos = new QFormLayout;
    Buscado = new QLineEdit(this);
    Buscado->setObjectName(QStringLiteral("Buscado"));
    campos->addRow(QStringLiteral("&Buscar:"), Buscado);

    auto* botones = new QVBoxLayout;
    BotonBuscar = new QPushButton(QStringLiteral("Buscar &siguiente"), this);
    BotonBuscar->setDefault(true);
    botones->addWidget(BotonBuscar);
    if (conReemplazo) {
        Reemplazo = new QLineEdit(this);
        Reemplazo->setObjectName(QStringLiteral("Reemplazo"));
        campos->addRow(QStringLiteral("&Reemplazar por:"), Reemplazo);
        BotonReemplazar = new QPushButton(QStringLiteral("&Reemplazar"), this);
        BotonReemplazarTodo = new QPushButton(QStringLiteral("Reemplazar &todo"), this);
        botones->addWidget(BotonReemplazar);
        botones->addWidget(BotonReemplazarTodo);
        connect(BotonReemplazar, &QPushButton::clicked, this,
                [this] { emit ReemplazarPedido(false); });
        connect(BotonReemplazarTodo, &QPushButton::clicked, this,
                [this] { emit ReemplazarPedido(true); });
    }
    connect(BotonBuscar, &QPushButton::clicked, this, &DialogoBusqueda::BuscarPedido);
    BotonCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    connect(BotonCancelar, &QPushButton::clicked, this, &QDialog::reject);
    botones->addWidget(BotonCancelar);
    botones->addStretch();

    auto* fila = new QHBoxLayout(this);
    fila->addLayout(campos, 1);
    fila->addLayout(botones);
}

void DialogoBusqueda::Mostrar() {
    show();
    raise();
    activateWindow();
    Buscado->setFocus();
}

BuscarReemplazar::BuscarReemplazar(QWidget* padre)
    : QObject(padre), DialogBuscar1(new DialogoBusqueda(padre, false)),
      DialogReemplazar1(new DialogoBusqueda(padre, true)) {}

} // namespace vireo

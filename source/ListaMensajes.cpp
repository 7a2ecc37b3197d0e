#include "source/ListaMensajes.h"

#include "source/ColoresCodigo.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QStyle>
#include <QVBoxLayout>

namespace vireo {

ModeloMensajes::ModeloMensajes(QObject* parent) : QAbstractListModel(parent) {
    usarPaleta(QApplication::palette());
}

void ModeloMensajes::Mostrar(QList<MensajeEnsamblador> mensajes) {
    beginResetModel();
    mensajes_ = std::move(mensajes);
    endResetModel();
}

void ModeloMensajes::usarPaleta(const QPalette& paleta) {
    const ColoresCodigo c = ColoresPara(paleta);
    colorError_ = c.error;
    colorAviso_ = c.aviso;
    if (!mensajes_.isEmpty()) emit dataChanged(index(0), index(int(mensajes_.size()) - 1));
}

int ModeloMensajes::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(mensajes_.size());
}

QVariant ModeloMensajes::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= mensajes_.size()) return {};
    const MensajeEnsamblador& m = mensajes_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return TextoMensaje(m);
    case Qt::ToolTipRole:
        return m.original;
    case Qt::DecorationRole:
        switch (m.gravedad) {
        case GravedadMensaje::Error:
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
        case GravedadMensaje::Aviso:
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        case GravedadMensaje::Mensaje:
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
        case GravedadMensaje::Otro:
            break;
        }
        return {};
    case Qt::ForegroundRole:
        if (m.gravedad == GravedadMensaje::Error) return colorError_;
        if (m.gravedad == GravedadMensaje::Aviso) return colorAviso_;
        return {};
    case RolFichero:
        return m.fichero;
    case RolLinea:
        return m.linea;
    case RolGravedad:
        return int(m.gravedad);
    default:
        return {};
    }
}

ListaMensajes::ListaMensajes(QWidget* parent) : QWidget(parent) {
    Recuento = new QLabel(this);
    Recuento->setObjectName(QStringLiteral("Recuento"));
    Modelo = new ModeloMensajes(this);
    Lista = new QListView(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setModel(Modelo);
    Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lista->setWordWrap(true);
    Lista->setUniformItemSizes(false);
    Lista->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Modelo->usarPaleta(palette());
    connect(Lista, &QListView::activated, this, &ListaMensajes::Activado);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(Recuento);
    columna->addWidget(Lista, 1);
    Mostrar({});
}

void ListaMensajes::Mostrar(QList<MensajeEnsamblador> mensajes) {
    recuento_ = ContarMensajes(mensajes);
    Recuento->setText(TextoRecuento(recuento_));
    Modelo->Mostrar(std::move(mensajes));
    // The first message is where the student starts: Enter takes them there at once.
    if (Modelo->rowCount() > 0) Lista->setCurrentIndex(Modelo->index(0));
}

void ListaMensajes::MostrarTexto(const QString& texto, const QString& fuente,
                                 const QString& directorio) {
    Mostrar(LeerMensajesEnsamblador(texto, fuente, directorio));
}

void ListaMensajes::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) Modelo->usarPaleta(palette());
    QWidget::changeEvent(event);
}

void ListaMensajes::Activado(const QModelIndex& index) {
    const MensajeEnsamblador& m = Modelo->mensajes().at(index.row());
    if (m.tieneLinea()) emit mensajeActivado(m.fichero, m.linea);
}

} // namespace vireo

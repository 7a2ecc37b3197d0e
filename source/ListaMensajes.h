#pragma once
// The assembler's messages as a list: counts at the top, errors and warnings told apart by
// icon and colour, messages about an included file marked, and a signal that takes the user to
// the line of the message activated (double click or Enter).

#include "source/MensajesEnsamblador.h"

#include <QAbstractListModel>
#include <QWidget>

class QLabel;
class QListView;
class QModelIndex;

namespace vireo {

class ModeloMensajes : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { RolFichero = Qt::UserRole, RolLinea, RolGravedad };

    explicit ModeloMensajes(QObject* parent = nullptr);
    void Mostrar(QList<MensajeEnsamblador> mensajes);
    const QList<MensajeEnsamblador>& mensajes() const { return mensajes_; }
    // Colours for a light or a dark palette.
    void usarPaleta(const QPalette& paleta);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<MensajeEnsamblador> mensajes_;
    QColor colorError_;
    QColor colorAviso_;
};

class ListaMensajes : public QWidget {
    Q_OBJECT
public:
    explicit ListaMensajes(QWidget* parent = nullptr);

    void Mostrar(QList<MensajeEnsamblador> mensajes);
    // The assembler's error file or output; see LeerMensajesEnsamblador.
    void MostrarTexto(const QString& texto, const QString& fuente, const QString& directorio = {});
    RecuentoMensajes recuento() const { return recuento_; }

    QLabel* Recuento = nullptr; // "2 errores, 1 aviso, 0 mensajes"
    QListView* Lista = nullptr;
    ModeloMensajes* Modelo = nullptr;

signals:
    // A message that names a line was activated; fichero is absolute, linea counts from 1.
    void mensajeActivado(const QString& fichero, int linea);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Activado(const QModelIndex& index);
    RecuentoMensajes recuento_;
};

} // namespace vireo

#pragma once
// The last instructions run, as a table over the debugger's ring: each row is read from the
// ring when shown, so a million instructions cost no items.

#include <QAbstractTableModel>

namespace vireo {

class SesionDepuracion;

class ModeloHistorial : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna { Direccion, Etiqueta, Linea, Instruccion, W, Status, Columnas };

    explicit ModeloHistorial(SesionDepuracion& sesion, QObject* padre = nullptr);

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;

    // The ring changed: rows are counted again.
    void Actualizar();

private:
    SesionDepuracion& sesion_;
};

} // namespace vireo

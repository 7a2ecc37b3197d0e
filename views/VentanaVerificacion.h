#pragma once
// "Verificación": the words a program write left different from the program loaded, each with
// its address and both words, as hexadecimal and disassembled.

#include "memory/Verificacion.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace vireo {

// One row a differing word: address, expected word and its instruction, read word and its
// instruction. A snapshot of the result: nothing here goes back to the board.
class ModeloVerificacion : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna { Direccion, Esperada, InstruccionEsperada, Leida, InstruccionLeida, Columnas };

    explicit ModeloVerificacion(QObject* parent = nullptr);
    void Mostrar(std::vector<DiferenciaPalabra> diferencias);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<DiferenciaPalabra> diferencias_;
};

class VentanaVerificacion : public QDialog {
    Q_OBJECT
public:
    explicit VentanaVerificacion(QWidget* parent = nullptr);

    // Replaces what the window shows by one verification's result.
    void Mostrar(const ResultadoVerificacion& resultado);

    QLabel* Resumen = nullptr; // "Verificación correcta" or how many words differ
    QTableView* Tabla = nullptr;
    ModeloVerificacion* Modelo = nullptr;
    QPushButton* Aceptar = nullptr;
};

} // namespace vireo

#pragma once
// "Conexiones de la placa": each part of the classroom board on or off and its pins among the
// usual wirings. Aceptar refuses a wiring that puts two parts on one pin, naming the pin, and
// keeps the dialog open.

#include "virtualboard/ConexionesPlaca.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vireo {

class DialogoConexiones : public QDialog {
    Q_OBJECT
public:
    explicit DialogoConexiones(QWidget* parent = nullptr);

    void Poner(const ConexionesPlaca& conexiones);
    // What the controls say now.
    ConexionesPlaca conexiones() const;

    QCheckBox* lcd() const { return lcd_; }
    QComboBox* conexionLcd() const { return conexionLcd_; }
    QComboBox* tamanoLcd() const { return tamanoLcd_; }
    QCheckBox* teclado() const { return teclado_; }
    QComboBox* conexionTeclado() const { return conexionTeclado_; }
    QCheckBox* memoria() const { return memoria_; }
    QCheckBox* displays() const { return displays_; }
    QComboBox* conexionDisplays() const { return conexionDisplays_; }
    QPushButton* aceptar() const { return aceptar_; }
    // Why the last Aceptar was refused; empty when it was not.
    QString problema() const;

public slots:
    void accept() override;

private:
    QCheckBox* lcd_;
    QComboBox* conexionLcd_;
    QComboBox* tamanoLcd_;
    QCheckBox* teclado_;
    QComboBox* conexionTeclado_;
    QCheckBox* memoria_;
    QCheckBox* displays_;
    QComboBox* conexionDisplays_;
    QLabel* problema_;
    QPushButton* aceptar_;
    unsigned canales_ = 0x03;
};

} // namespace vireo

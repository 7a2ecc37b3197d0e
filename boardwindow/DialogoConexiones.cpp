/*
 * Builds a grid with one check box and one pin combo per board part, plus the LCD size combo
 * beside the LCD row, and maps it to and from a ConexionesPlaca. Poner loads a value into the
 * controls, and conexiones() reads them back with canales_ carried through untouched. accept()
 * checks the result's Conflicto before closing; a refused wiring leaves the dialog open with the
 * reason in a red label, which Poner clears.
 */
#include "boardwindow/DialogoConexiones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vireo {

DialogoConexiones::DialogoConexiones(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DialogoConexiones"));
    setWindowTitle(QStringLiteral("Conexiones de la placa"));
    auto* columna = new QVBoxLayout(this);
    auto* rejilla = new QGridLayout;
    int fila = 0;
    // Adds one row at fila and advances it; each combo's enabled state follows its check box
    // through toggled.
    const auto pieza = [&](const QString& nombre, const QStringList& opciones, QCheckBox*& si,
                           QComboBox*& conexion) {
        si = new QCheckBox(nombre, this);
        si->setAccessibleName(nombre + QStringLiteral(" conectado"));
        conexion = new QComboBox(this);
        conexion->addItems(opciones);
        conexion->setAccessibleName(QStringLiteral("Patillas: ") + nombre);
        connect(si, &QCheckBox::toggled, conexion, &QWidget::setEnabled);
        rejilla->addWidget(si, fila, 0);
        rejilla->addWidget(conexion, fila, 1);
        ++fila;
    };
    pieza(QStringLiteral("LCD"), ConexionesPlaca::OpcionesLcd(), lcd_, conexionLcd_);
    tamanoLcd_ = new QComboBox(this);
    tamanoLcd_->addItems({QStringLiteral("16 × 2"), QStringLiteral("20 × 4")});
    tamanoLcd_->setAccessibleName(QStringLiteral("Tamaño del LCD"));
    connect(lcd_, &QCheckBox::toggled, tamanoLcd_, &QWidget::setEnabled);
    // Row 0, because the LCD is the first row pieza adds.
    rejilla->addWidget(tamanoLcd_, 0, 2);
    pieza(QStringLiteral("Teclado 4×4"), ConexionesPlaca::OpcionesTeclado(), teclado_,
          conexionTeclado_);
    // ConexionesPlaca has no field for the memory's single wiring, so its combo is not kept.
    QComboBox* i2c = nullptr;
    pieza(QStringLiteral("Memoria 24LC256"), {QStringLiteral("SCL RC3, SDA RC4 (MSSP)")}, memoria_,
          i2c);
    pieza(QStringLiteral("Displays de 7 segmentos"), ConexionesPlaca::OpcionesDisplays(), displays_,
          conexionDisplays_);
    columna->addLayout(rejilla);

    problema_ = new QLabel(this);
    problema_->setObjectName(QStringLiteral("Problema"));
    problema_->setStyleSheet(QStringLiteral("color: #b00000"));
    problema_->setWordWrap(true);
    problema_->hide();
    columna->addWidget(problema_);

    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    aceptar_ = botones->button(QDialogButtonBox::Ok);
    aceptar_->setText(QStringLiteral("Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(botones, &QDialogButtonBox::accepted, this, &DialogoConexiones::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    columna->addWidget(botones);
    // Sets the defaults and, through Poner, the combos' enabled states.
    Poner(ConexionesPlaca{});
}

void DialogoConexiones::Poner(const ConexionesPlaca& c) {
    lcd_->setChecked(c.lcd);
    conexionLcd_->setCurrentIndex(c.conexionLcd);
    tamanoLcd_->setCurrentIndex(c.lcdGrande ? 1 : 0);
    teclado_->setChecked(c.teclado);
    conexionTeclado_->setCurrentIndex(c.conexionTeclado);
    memoria_->setChecked(c.memoria);
    displays_->setChecked(c.displays);
    conexionDisplays_->setCurrentIndex(c.conexionDisplays);
    // Set by hand because setChecked emits toggled only on a change; without this, a box that is
    // already unchecked would leave its combo enabled.
    for (QComboBox* combo : {conexionLcd_, tamanoLcd_})
        combo->setEnabled(c.lcd);
    conexionTeclado_->setEnabled(c.teclado);
    conexionDisplays_->setEnabled(c.displays);
    // No control shows canales_; it is kept so conexiones() returns it unchanged.
    canales_ = c.canales;
    problema_->clear();
    problema_->hide();
}

ConexionesPlaca DialogoConexiones::conexiones() const {
    ConexionesPlaca c;
    c.lcd = lcd_->isChecked();
    c.conexionLcd = conexionLcd_->currentIndex();
    c.lcdGrande = tamanoLcd_->currentIndex() == 1;
    c.teclado = teclado_->isChecked();
    c.conexionTeclado = conexionTeclado_->currentIndex();
    c.memoria = memoria_->isChecked();
    c.displays = displays_->isChecked();
    c.conexionDisplays = conexionDisplays_->currentIndex();
    c.canales = canales_;
    return c;
}

QString DialogoConexiones::problema() const {
    return problema_->text();
}

void DialogoConexiones::accept() {
    // Judges what the controls say now; on a conflict the dialog stays open and problema() returns
    // the reason.
    if (const auto conflicto = conexiones().Conflicto()) {
        problema_->setText(*conflicto);
        problema_->show();
        return;
    }
    QDialog::accept();
}

} // namespace vireo

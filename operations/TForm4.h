#pragma once
// "Escribir Rango Memoria": one byte value written into every cell of a range of RAM or EEPROM
// addresses on the board, whichever of the two tabs is in front, and shown in its grids.
// Created once and only shown and hidden, so its texts carry over between uses.

#include <QChar>
#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vireo {

struct Contexto;
class DestinoRango;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    // principal: the window disabled while the dialog is shown.
    TForm4(Contexto& contexto, QWidget& principal, DestinoRango& destino);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* LInferior = nullptr;
    QLineEdit* LSuperior = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Dato = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    void FormShow();
    void FormClose();
    void FormKeyPress(QChar& tecla);
    void LInferiorKeyPress(QChar& tecla);
    void LSuperiorKeyPress(QChar& tecla);
    void DatoKeyPress(QChar& tecla);
    void LInferiorExit();
    void LSuperiorExit();
    void DatoExit();
public slots:
    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void hideEvent(QHideEvent* evento) override;

private:
    // Types one character into a field as a mask edit does: over the selection or the
    // character at the cursor, never beyond the field's length.
    static void Teclear(QLineEdit& campo, QChar c);

    Contexto& ctx;
    QWidget& principal_;
    DestinoRango& destino_;
    // The field that has really received the focus; only its leaving is checked.
    QLineEdit* campoEnfocado_ = nullptr;
};

} // namespace vireo

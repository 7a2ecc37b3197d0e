#pragma once
// The run-from-address dialog: a hexadecimal program address in a four-position field and
// the command that starts the user program there. Created once; the field keeps its text.

#include <QDialog>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vireo {

struct Contexto;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    // principal: the window disabled while the dialog is shown.
    TForm2(Contexto& contexto, QWidget& principal);

    QLabel* Label1 = nullptr;
    QLineEdit* MEditDireccion = nullptr; // four positions, blanks shown as "_"
    QPushButton* OK = nullptr;
    QPushButton* Cancel1 = nullptr;

    void FormShow();
    void FormClose();
    // Escape closes the dialog; true when the key was used up.
    bool FormKeyPress(const QKeyEvent& tecla);
    // Enter runs OKClick; a hexadecimal digit goes in upper case, another character leaves
    // its position blank. True when the key was used up.
    bool EditDireccionKeyPress(const QKeyEvent& tecla);

public slots:
    void OKClick();
    void Cancel1Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Contexto& ctx;
    QWidget& principal_;
};

} // namespace vireo

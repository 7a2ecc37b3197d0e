#pragma once
// The user manual: a read-only text beside the main window. "Aceptar" only hides the window,
// so the text keeps its scroll position for the next showing.

#include <QDialog>

class QPushButton;
class QTextEdit;

namespace vireo {

class TManualUsuario : public QDialog {
    Q_OBJECT
public:
    TManualUsuario();

    QTextEdit* RichEdit1 = nullptr;
    QPushButton* Button1 = nullptr;

    // Esc and a close request from the window system end here: the manual is closed only
    // through its own button.
    void reject() override;

public slots:
    void Button1Click();
};

} // namespace vireo

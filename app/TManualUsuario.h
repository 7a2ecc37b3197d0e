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

public slots:
    void Button1Click();
};

} // namespace vireo

#pragma once
// "Se han detectado errores...": shows the assembler's error file after a run.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace vireo {

class TForm6 : public QDialog {
    Q_OBJECT
public:
    TForm6();

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr; // "OK"

public slots:
    void Button1Click();
};

} // namespace vireo

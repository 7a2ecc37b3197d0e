#pragma once
// The about box of the "Ayuda" menu: product name, version, credits and two pictures.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace vireo {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox();

    QFrame* Panel1 = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Comments = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPushButton* OKButton = nullptr;
};

} // namespace vireo

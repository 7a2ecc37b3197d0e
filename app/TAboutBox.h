#pragma once
// Placeholder: replaced by its owner.
#include <QDialog>
namespace vireo {
class TForm1;
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox() = default;
};
} // namespace vireo

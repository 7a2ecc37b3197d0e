#pragma once
// Placeholder: replaced by its owner.
#include <QDialog>
namespace vireo {
class TForm1;
class TManualUsuario : public QDialog {
    Q_OBJECT
public:
    TManualUsuario() = default;
};
} // namespace vireo

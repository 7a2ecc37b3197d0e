#pragma once
// Placeholder: replaced by its owner.
#include <QDialog>
namespace vireo {
class TForm1;
class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(TForm1& principal) : principal_(principal) {}
private:
    TForm1& principal_;
};
} // namespace vireo

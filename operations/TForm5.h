#pragma once
// The progress window of the long program transfers. It is shown without being modal: the
// transfer blocks the thread, and the bar is moved by the transfer's notifications.

#include <QDialog>

class QLabel;
class QProgressBar;

namespace vireo {

class TForm1;

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(TForm1& principal);

    QLabel* Panel1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    void FormShow();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TForm1& principal_;
};

} // namespace vireo

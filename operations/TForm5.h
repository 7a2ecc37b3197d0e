#pragma once
// The progress window of the long program transfers. It is shown without being modal: the
// transfer blocks the thread, and the bar is moved by the transfer's notifications.

#include "link/Protocolo.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace vireo {

class TForm5 : public QDialog {
    Q_OBJECT
public:
    // principal: the window disabled while the bar is shown.
    explicit TForm5(QWidget& principal);

    QLabel* Panel1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // Title, text and length of the bar for the next transfer, the bar at its start.
    void Preparar(const QString& titulo, const QString& texto, int maximo);
    // The transfer's notifications, moving the bar.
    Progreso ProgresoBarra();

    void FormShow();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget& principal_;
};

} // namespace vireo

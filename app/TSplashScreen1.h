#pragma once
// The window shown while the program starts: the title picture, and the timer that brings up
// the main window. Being the first window, its closing ends the program (see cerrada()).

#include <QWidget>

class QLabel;
class QTimer;

namespace vireo {

class TSplashScreen1 : public QWidget {
    Q_OBJECT
public:
    TSplashScreen1();

    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;
    // The window the timer shows; set by the application once it exists.
    QWidget* Form1 = nullptr;

    static constexpr int kRetardoMs = 2500;

    // Puts the window in the middle of the screen it is on.
    void Centrar();
    // Closes the window, which ends the program; the only way to close it.
    void Cerrar();

public slots:
    void Timer1Timer();

signals:
    // The program closed this window: time to end.
    void cerrada();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool cerrando_ = false;
};

} // namespace vireo

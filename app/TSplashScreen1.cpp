#include "app/TSplashScreen1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vireo {

TSplashScreen1::TSplashScreen1()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashScreen1"));
    setWindowTitle(QStringLiteral("Vireo"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/resources/splash.png")));
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(Image1);
    setFixedSize(Image1->pixmap().size());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kRetardoMs);
    connect(Timer1, &QTimer::timeout, this, &TSplashScreen1::Timer1Timer);
}

void TSplashScreen1::Centrar() {
    QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!pantalla) return;
    QRect marco = geometry();
    marco.moveCenter(pantalla->availableGeometry().center());
    move(marco.topLeft());
}

void TSplashScreen1::Timer1Timer() {
    Timer1->stop();
    if (Form1) Form1->show();
}

void TSplashScreen1::Cerrar() {
    cerrando_ = true;
    close();
}

void TSplashScreen1::closeEvent(QCloseEvent* event) {
    // The user has no way to close the splash: a window manager's close key is refused.
    if (!cerrando_) {
        event->ignore();
        return;
    }
    event->accept();
    emit cerrada();
}

} // namespace vireo

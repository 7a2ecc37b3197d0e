#pragma once
// "Cambiar Puerto > Elegir puerto...": the dialog of the serial ports present, whose choice
// becomes the port in use; and the notice shown once when no board answers at start, with the
// two ways on: choosing the port, or the virtual board.

#include <QObject>

class QAction;
class QFrame;
class QPushButton;

namespace vireo {

class Anfitrion;
class DialogoPuerto;

class OrdenElegirPuerto : public QObject {
    Q_OBJECT
public:
    explicit OrdenElegirPuerto(Anfitrion& anfitrion);

    QAction* ElegirPuerto1 = nullptr;
    DialogoPuerto* DialogoPuerto1 = nullptr; // made when first asked for
    QFrame* AvisoSinPlaca = nullptr;
    QPushButton* AvisoElegirPuerto = nullptr;
    QPushButton* AvisoPlacaVirtual = nullptr;
    QPushButton* AvisoCerrar = nullptr;

public slots:
    void ElegirPuerto1Click();

private:
    void CrearAviso();
    Anfitrion& anfitrion_;
    bool avisoMostrado_ = false;
};

} // namespace vireo

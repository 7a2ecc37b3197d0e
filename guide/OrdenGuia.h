#pragma once
// "Ayuda > Guía de Vireo" (Mayús+F1): the guide's window, beside the user manual, made the first
// time it is asked for.

#include <QObject>

class QAction;

namespace vireo {

class Anfitrion;
class VentanaGuia;

class OrdenGuia : public QObject {
    Q_OBJECT
public:
    explicit OrdenGuia(Anfitrion& anfitrion);

    QAction* GuiaVireo1 = nullptr;
    VentanaGuia* Ventana = nullptr; // made when first asked for

public slots:
    void GuiaVireo1Click();

private:
    Anfitrion& anfitrion_;
};

} // namespace vireo

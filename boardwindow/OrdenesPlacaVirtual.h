#pragma once
// The virtual board's commands in the main window: "Ejecución > Placa virtual" opens the pins
// panel on the board in use (the debugged one while a program is debugged), and "Cambiar
// Puerto > Placa virtual" makes the virtual board the port.

#include <QObject>

class QAction;

namespace vireo {

class Anfitrion;
class VentanaPlacaVirtual;

class OrdenesPlacaVirtual : public QObject {
    Q_OBJECT
public:
    explicit OrdenesPlacaVirtual(Anfitrion& anfitrion);
    // The panel leaves the board's pins while the port that holds the board is still there.
    ~OrdenesPlacaVirtual() override;

    // Enabled while the open port is the virtual board or a program is debugged.
    QAction* PlacaVirtual1 = nullptr;
    // The virtual board as the port, beside COMM 1 and 2.
    QAction* PlacaVirtual2 = nullptr;
    VentanaPlacaVirtual* PlacaVirtual = nullptr; // the pins panel, made when first opened

public slots:
    void PlacaVirtual1Click();
    void PlacaVirtual2Click();

private:
    void PuertoCambiado();
    Anfitrion& anfitrion_;
    bool depurando_ = false;
};

} // namespace vireo

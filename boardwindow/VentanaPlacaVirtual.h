#pragma once
// "Placa virtual": the classroom board around the virtual board's PIC while its program runs.
// The pins: an output is an LED, lit while its latch is 1; an input is a switch the user sets
// (RB0 also has a push button for the INT edge); below them whether the program runs, from
// where, the clock and the cycles it has run. Beside them the parts wired to the pins (the
// LCD, the 7-segment digits, the keypad, also played from the PC's keys while the panel has
// the focus, the potentiometers and the PWM outputs), and below, the logic analyzer's timing
// view and the 24LC256's contents. The speed of the program's time and the wiring are chosen
// at the top; the wiring is kept in the user's settings.
//
// The program runs on this same thread, in slices between events, so the panel always reads
// the board between two slices, never in the middle of one. Before it reads, and before a
// switch changes a level, it brings the program up to the wall clock: what it shows is the
// present, and a level set reaches the program at the moment it was set. The program's time
// is the wall clock's whatever the panel does: a late refresh only runs more cycles at once.

#include "device/Pins.h"
#include "virtualboard/ConexionesPlaca.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;

namespace vireo {

class Dialogos;
class DisplaysSieteSegmentos;
class ModeloMemoriaSerie;
class PantallaLcd;
class PartesPlaca;
class Potenciometros;
class SalidasPwm;
class TecladoPlaca;
class VirtualBoardTransport;
class VistaAnalizador;

// One pin: its name above an LED (an output) or a switch (an input). Tab reaches it; Space or
// a click toggles an input. Accessible name "RB3", description "salida 1" or "entrada 0".
class PatillaPlaca : public QAbstractButton {
    Q_OBJECT
public:
    PatillaPlaca(sim::Pin pin, QWidget* parent = nullptr);

    sim::Pin pin() const { return pin_; }
    bool salida() const { return salida_; }
    bool nivel() const { return nivel_; }
    void Mostrar(bool salida, bool nivel);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The level comes from the board, not from the click.
    void nextCheckState() override {}

private:
    sim::Pin pin_;
    bool salida_ = false;
    bool nivel_ = false;
    bool mostrada_ = false;
};

class VentanaPlacaVirtual : public QWidget {
    Q_OBJECT
public:
    // The virtual board when it is the open port, null otherwise; asked at every refresh, as
    // the port may change while the panel is open.
    using Fuente = std::function<VirtualBoardTransport*()>;
    // 40 refreshes a second while the panel is shown.
    static constexpr int kIntervaloMs = 25;

    explicit VentanaPlacaVirtual(Fuente fuente, QWidget* parent = nullptr);
    ~VentanaPlacaVirtual() override;

    // The speeds offered, in the chooser's order: real time, ×0.1, ×0.01, as fast as it can.
    static const std::array<double, 4> kVelocidades;

    // The boxes the wiring dialog and the VCD export show go through these.
    void PonerDialogos(Dialogos* dialogos) { dialogos_ = dialogos; }
    // Where the wiring is kept (by default placa.conf in the user's settings); read at once.
    void UsarArchivoConexiones(const QString& archivo);
    const ConexionesPlaca& conexiones() const { return conexiones_; }

    PatillaPlaca* patilla(sim::Pin pin) const;
    QPushButton* pulsadorRb0() const { return pulsador_; }
    PantallaLcd* pantallaLcd() const { return lcd_; }
    DisplaysSieteSegmentos* displays() const { return displays_; }
    TecladoPlaca* teclado() const { return teclado_; }
    Potenciometros* potenciometros() const { return potenciometros_; }
    SalidasPwm* salidasPwm() const { return pwm_; }
    VistaAnalizador* analizador() const { return analizador_; }
    QTableView* memoria() const { return memoria_; }
    QComboBox* velocidad() const { return velocidad_; }
    QPushButton* botonConexiones() const { return botonConexiones_; }
    // The parts of the board shown; null while no virtual board is the open port.
    PartesPlaca* partes() const;
    // How many times the panel has read the board.
    std::uint64_t refrescos() const { return refrescos_; }

public slots:
    // Brings the program up to now and shows the board as it is.
    void Actualizar();
    // The board took a new chip: its parts are new too, and get the panel's wiring, voltages
    // and speed as a board the panel had not shown.
    void ChipCambiado();
    // The wiring dialog; an accepted wiring is kept and the parts wired anew.
    void AbrirConexiones();
    void ExportarVcd();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    VirtualBoardTransport* placa() const;
    // Gives a board the panel has not shown before the panel's settings.
    void SeguirPlaca(VirtualBoardTransport* t);
    void Conmutar(PatillaPlaca* patilla);
    void Pulsar(bool abajo);
    void Tecla(int fila, int columna, bool pulsada);
    void Tension(int canal, double voltios, bool visible);
    void CambiarVelocidad(int indice);
    void MostrarPartes(VirtualBoardTransport* t);
    QWidget* CrearPartes();

    Dialogos* dialogos_ = nullptr;
    QString archivoConexiones_;
    ConexionesPlaca conexiones_;
    // The board last shown, only to know a new one: it may be gone.
    const VirtualBoardTransport* placaMostrada_ = nullptr;

    PantallaLcd* lcd_ = nullptr;
    DisplaysSieteSegmentos* displays_ = nullptr;
    TecladoPlaca* teclado_ = nullptr;
    Potenciometros* potenciometros_ = nullptr;
    SalidasPwm* pwm_ = nullptr;
    VistaAnalizador* analizador_ = nullptr;
    QTableView* memoria_ = nullptr;
    ModeloMemoriaSerie* modeloMemoria_ = nullptr;
    QTabWidget* pestanas_ = nullptr;
    QComboBox* velocidad_ = nullptr;
    QPushButton* botonConexiones_ = nullptr;

    Fuente fuente_;
    std::array<PatillaPlaca*, sim::kPinCount> patillas_{};
    QPushButton* pulsador_ = nullptr;
    bool nivelAntesDePulsar_ = false;
    bool pulsado_ = false;
    QLabel* estado_ = nullptr;
    QLabel* desde_ = nullptr;
    QLabel* reloj_ = nullptr;
    QLabel* ciclos_ = nullptr;
    QTimer* temporizador_ = nullptr;
    std::uint64_t refrescos_ = 0;
    QElapsedTimer relojAnalizador_; // since the timing view last read the record
    qint64 esperaAnalizadorMs_ = 0;
};

} // namespace vireo

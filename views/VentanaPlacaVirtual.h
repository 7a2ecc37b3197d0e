#pragma once
// "Placa virtual": the pins of the virtual board's PIC while its program runs. An output is an
// LED, lit while its latch is 1; an input is a switch the user sets (RB0 also has a push
// button for the INT edge). Below them: whether the program runs, from where, the clock and
// the cycles it has run.
//
// The program runs on this same thread, in slices between events, so the panel always reads
// the board between two slices, never in the middle of one. Before it reads, and before a
// switch changes a level, it brings the program up to the wall clock: what it shows is the
// present, and a level set reaches the program at the moment it was set. The program's time
// is the wall clock's whatever the panel does: a late refresh only runs more cycles at once.

#include "sim/Pins.h"

#include <QAbstractButton>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace vireo {

class VirtualBoardTransport;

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

    PatillaPlaca* patilla(sim::Pin pin) const;
    QPushButton* pulsadorRb0() const { return pulsador_; }
    // How many times the panel has read the board.
    std::uint64_t refrescos() const { return refrescos_; }

public slots:
    // Brings the program up to now and shows the board as it is.
    void Actualizar();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    VirtualBoardTransport* placa() const;
    void Conmutar(PatillaPlaca* patilla);
    void Pulsar(bool abajo);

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
};

} // namespace vireo

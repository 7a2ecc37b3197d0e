#pragma once
// The classroom board's parts on one virtual board's pins: the LCD, the keypad, the 24LC256,
// the 7-segment digits as wired, the potentiometers' voltages, a logic analyzer on every pin
// and a small one on the two PWM outputs to measure their duty cycle.
//
// They belong to the board, as parts soldered on it do: the board makes them with itself, so a
// program started before anyone looks already talks to them, and the panel only shows them.
// The 24LC256 is the board's own, kept with its state; the others are made here. They attach
// at once and leave the board's pins when they go.

#include "virtualboard/ConexionesPlaca.h"

#include "parts/Eeprom24lc256.h"
#include "parts/Hd44780.h"
#include "parts/Keypad.h"
#include "parts/LogicAnalyzer.h"
#include "parts/SevenSegment.h"

#include <array>
#include <memory>

namespace vireo {

namespace sim {
class Pic16F87x;
}

class PartesPlaca {
public:
    static constexpr int kCanales = 8;
    // CCP1 on RC2, CCP2 on RC1.
    static constexpr std::array<sim::Pin, 2> kPwm = {sim::Pin{sim::Port::C, 2},
                                                     sim::Pin{sim::Port::C, 1}};

    PartesPlaca(sim::Pic16F87x& pic, sim::Eeprom24lc256& memoria,
                const ConexionesPlaca& conexiones);
    ~PartesPlaca();
    PartesPlaca(const PartesPlaca&) = delete;
    PartesPlaca& operator=(const PartesPlaca&) = delete;

    // The parts wired anew. Only a part whose wiring changed is made anew (an LCD left as it
    // was keeps its text); the memory keeps its contents, the analyzers their record unless
    // the pins they record changed.
    void Conectar(const ConexionesPlaca& conexiones);

    const ConexionesPlaca& conexiones() const { return conexiones_; }
    // Null while the part is off.
    sim::Hd44780* lcd() { return lcd_.get(); }
    sim::Keypad* teclado() { return teclado_.get(); }
    sim::Eeprom24lc256* memoria() { return conexiones_.memoria ? &memoria_ : nullptr; }
    sim::SevenSegment* displays() { return displays_.get(); }
    sim::LogicAnalyzer& analizador() { return *analizador_; }

    // A potentiometer's voltage on its channel's pin (0–5 V); none: the pin has none.
    void PonerTension(int canal, std::optional<double> voltios);
    // A key of the keypad pressed or released.
    void Tecla(int fila, int columna, bool pulsada);
    // The duty cycle of a PWM output (0: CCP1, 1: CCP2) in percent, from its recent edges: a
    // pin that has not changed for a while is 0 % or 100 % by its level; none when the PIC
    // does not drive it.
    std::optional<double> CicloPwm(int salida);

private:
    // The logic analyzer records these pins from now on, from an empty record.
    void GrabarPatillas(const std::vector<sim::Pin>& patillas);
    void SoltarLcd();
    void SoltarTeclado();
    void SoltarMemoria();
    void SoltarDisplays();

    sim::Pic16F87x& pic_;
    ConexionesPlaca conexiones_;
    std::unique_ptr<sim::Hd44780> lcd_;
    std::unique_ptr<sim::Keypad> teclado_;
    sim::Eeprom24lc256& memoria_;
    bool memoriaUnida_ = false;
    std::unique_ptr<sim::SevenSegment> displays_;
    std::unique_ptr<sim::LogicAnalyzer> analizador_;
    std::unique_ptr<sim::LogicAnalyzer> pwm_;
};

} // namespace vireo

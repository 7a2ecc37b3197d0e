/*
 * Puts the classroom board's parts on the PIC's pin bus and rewires them when the user's wiring
 * changes. The constructor attaches both logic analyzers, then records a wiring with every part
 * off, so that its call to Conectar makes each part the wiring turns on. Conectar compares the old
 * and new wiring part by part, releases the parts that changed, and then attaches their
 * replacements. The destructor releases every part and analyzer and clears the potentiometer
 * voltages. CicloPwm reads the small analyzer on the two PWM pins.
 */
#include "virtualboard/PartesPlaca.h"

#include "device/AdConverter.h"
#include "device/Pic16F87x.h"

#include <utility>

namespace vireo {

namespace {
// The PWM outputs' record: enough for a few periods of the slowest PWM (Timer 2 at its
// slowest is about 1.2 kHz at 20 MHz, far slower at a low clock).
constexpr double kVentanaPwm = 1.0;
constexpr std::size_t kFlancosPwm = 20'000;

// Each comparison covers only its own part's fields, so a change to another part or to the
// analyzer pins leaves this part, and its state, as it was.
bool MismoLcd(const ConexionesPlaca& a, const ConexionesPlaca& b) {
    return a.lcd == b.lcd && a.conexionLcd == b.conexionLcd && a.lcdGrande == b.lcdGrande;
}
bool MismoTeclado(const ConexionesPlaca& a, const ConexionesPlaca& b) {
    return a.teclado == b.teclado && a.conexionTeclado == b.conexionTeclado;
}
bool MismosDisplays(const ConexionesPlaca& a, const ConexionesPlaca& b) {
    return a.displays == b.displays && a.conexionDisplays == b.conexionDisplays;
}
} // namespace

PartesPlaca::PartesPlaca(sim::Pic16F87x& pic, sim::Eeprom24lc256& memoria,
                         const ConexionesPlaca& conexiones)
    : pic_(pic), memoria_(memoria),
      analizador_(std::make_unique<sim::LogicAnalyzer>(pic.clockHz())),
      pwm_(std::make_unique<sim::LogicAnalyzer>(pic.clockHz(), kVentanaPwm, kFlancosPwm)) {
    sim::PinBus& bus = pic_.pinBus();
    analizador_->attach(bus, conexiones.PatillasAnalizador(), pic_.cycles());
    pwm_->attach(bus, {kPwm.begin(), kPwm.end()}, pic_.cycles());
    // Every part differs from none at all.
    conexiones_ = conexiones;
    // The analyzer pins stay as given, so this call to Conectar does not restart the recording
    // attached just above.
    conexiones_.lcd = conexiones_.teclado = conexiones_.memoria = conexiones_.displays = false;
    Conectar(conexiones);
}

PartesPlaca::~PartesPlaca() {
    SoltarLcd();
    SoltarTeclado();
    SoltarMemoria();
    SoltarDisplays();
    sim::PinBus& bus = pic_.pinBus();
    analizador_->detach(bus);
    pwm_->detach(bus);
    // All eight channel pins are cleared, whether or not a voltage was ever set on them.
    for (int c = 0; c < kCanales; ++c)
        bus.clearVoltage(sim::AdConverter::channelPin(c));
}

void PartesPlaca::SoltarLcd() {
    if (lcd_) lcd_->detach(pic_.pinBus());
    lcd_.reset();
}

void PartesPlaca::SoltarTeclado() {
    if (teclado_) teclado_->detach(pic_.pinBus());
    teclado_.reset();
}

void PartesPlaca::SoltarMemoria() {
    // The exchange clears the flag and returns its old value, so the memory leaves the bus at most
    // once, even if Conectar already released it.
    if (std::exchange(memoriaUnida_, false)) memoria_.detach(pic_.pinBus());
}

void PartesPlaca::SoltarDisplays() {
    if (displays_) displays_->detach(pic_.pinBus());
    displays_.reset();
}

void PartesPlaca::Conectar(const ConexionesPlaca& conexiones) {
    // An identical wiring touches nothing: every part keeps its state and the analyzers keep their
    // records.
    if (conexiones == conexiones_) return;
    const ConexionesPlaca antes = std::exchange(conexiones_, conexiones);
    sim::PinBus& bus = pic_.pinBus();
    const sim::BoardWiring w = conexiones.Placa();
    const std::uint32_t hz = pic_.clockHz();
    // The parts that change leave first, so that the new ones find their pins free.
    const bool lcd = !MismoLcd(antes, conexiones);
    const bool teclado = !MismoTeclado(antes, conexiones);
    // The memory's wiring is compared by its on/off flag alone, and the same memory object is
    // reattached, so its contents survive.
    const bool memoria = antes.memoria != conexiones.memoria;
    const bool displays = !MismosDisplays(antes, conexiones);
    if (lcd) SoltarLcd();
    if (teclado) SoltarTeclado();
    if (memoria) SoltarMemoria();
    if (displays) SoltarDisplays();
    // A part that changed but is now off stays released, and a part that did not change is kept as
    // it is.
    if (lcd && w.lcdOn) {
        lcd_ = std::make_unique<sim::Hd44780>(hz, w.lcd, w.lcdSize);
        lcd_->attach(bus, pic_.cycles());
    }
    if (teclado && w.keypadOn) {
        teclado_ = std::make_unique<sim::Keypad>(w.keypad);
        teclado_->attach(bus);
    }
    if (memoria && w.eepromOn) {
        memoria_.setPins(w.scl, w.sda);
        memoria_.attach(bus);
        memoriaUnida_ = true;
    }
    if (displays && conexiones.displays) {
        displays_ = std::make_unique<sim::SevenSegment>(hz, conexiones.Displays());
        displays_->attach(bus);
    }
    // The analyzer is reattached only when its pin mask changed, which empties its record.
    if (antes.patillasAnalizador != conexiones.patillasAnalizador)
        GrabarPatillas(conexiones.PatillasAnalizador());
    bus.levelsChanged();
}

void PartesPlaca::GrabarPatillas(const std::vector<sim::Pin>& patillas) {
    analizador_->detach(pic_.pinBus());
    analizador_->attach(pic_.pinBus(), patillas, pic_.cycles());
}

void PartesPlaca::PonerTension(int canal, std::optional<double> voltios) {
    // Channels outside 0 to 7 are ignored.
    if (canal < 0 || canal >= kCanales) return;
    const sim::Pin pin = sim::AdConverter::channelPin(canal);
    if (voltios)
        pic_.pinBus().setVoltage(pin, *voltios);
    else
        pic_.pinBus().clearVoltage(pin);
}

void PartesPlaca::Tecla(int fila, int columna, bool pulsada) {
    // Ignored while the keypad is off.
    if (teclado_) teclado_->setPressed(fila, columna, pulsada, &pic_.pinBus());
}

std::optional<double> PartesPlaca::CicloPwm(int salida) {
    const std::uint64_t ahora = pic_.cycles();
    const sim::LogicAnalyzer::Value v = pwm_->valueAt(salida, ahora);
    if (v == sim::LogicAnalyzer::Released) return std::nullopt;
    const sim::LogicAnalyzer::Measurement m = pwm_->measure(salida, ahora);
    const std::vector<sim::LogicAnalyzer::Edge> flancos = pwm_->edges(salida);
    // A waveform still going: its last edge within two of its periods.
    if (m.valid && !flancos.empty()) {
        // Cycles since the last edge become seconds at four clock periods per instruction cycle.
        // For example, at 20 MHz, 5000 cycles give 1 ms; with a 0.8 ms period the limit is 1.6 ms,
        // so the measured duty is returned.
        const double desde = double(ahora - flancos.back().cycle) * 4.0 / pic_.clockHz();
        if (desde <= 2 * m.periodSeconds) return m.dutyPercent;
    }
    // An invalid measurement, or a pin quiet for longer than two periods, reads as 100 % when high
    // and 0 % when low.
    return v == sim::LogicAnalyzer::High ? 100.0 : 0.0;
}

} // namespace vireo

#pragma once
// How the parts of the classroom board are wired, as the user chose in the wiring dialog:
// each part on or off and its pins among the usual wirings of PIC16F877 training boards, the
// LCD's size, and the analog channels that have a potentiometer on the panel. Kept in the
// user's settings (placa.conf beside puertos.conf).

#include "device/Pins.h"
#include "parts/BoardWiring.h"
#include "parts/SevenSegment.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace vireo {

struct ConexionesPlaca {
    bool lcd = true;
    int conexionLcd = 0;    // index into OpcionesLcd()
    bool lcdGrande = false; // 20×4 instead of 16×2
    bool teclado = true;
    int conexionTeclado = 0;
    bool memoria = true;
    bool displays = false; // the digits share PORTD with the LCD on the usual boards
    int conexionDisplays = 0;
    // The analog channels with a potentiometer shown, bit n for ANn.
    unsigned canales = 0x03;
    // The pins the logic analyzer records, bit n for the n-th of sim::allPins().
    static constexpr std::uint64_t kTodasLasPatillas = (std::uint64_t(1) << sim::kPinCount) - 1;
    std::uint64_t patillasAnalizador = kTodasLasPatillas;
    std::vector<sim::Pin> PatillasAnalizador() const;

    // The wirings offered for each part, as the dialog lists them.
    static QStringList OpcionesLcd();
    static QStringList OpcionesTeclado();
    static QStringList OpcionesDisplays();

    sim::BoardWiring Placa() const;
    sim::SevenSegment::Wiring Displays() const;
    // The pins the digits take while they are on.
    std::vector<sim::Pin> PatillasDisplays() const;
    // A message naming the first pin two parts take; none when the wiring can be used.
    std::optional<QString> Conflicto() const;

    static QString ArchivoPredeterminado();
    void Leer(const QString& archivo);
    bool Guardar(const QString& archivo) const;

    friend bool operator==(const ConexionesPlaca&, const ConexionesPlaca&) = default;
};

} // namespace vireo

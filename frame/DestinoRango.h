#pragma once
// What the range dialog writes into, which the frame provides.

#include <QString>

namespace vireo {

// Where the range is written: the memory of the tab in front.
class DestinoRango {
public:
    // The memory's highest address: 0xFF for the EEPROM, 0x1FF for the RAM, -1 for neither.
    virtual int DireccionMaxima() const = 0;
    // Shows a value the board took at an address of that memory.
    virtual void MostrarEscrita(int direccion, const QString& texto) = 0;

protected:
    ~DestinoRango() = default;
};

} // namespace vireo

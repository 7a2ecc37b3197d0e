#pragma once
// A whole PIC16F877 program as an Intel HEX file holds it: program memory from word 0, the
// configuration word (0x2007), the ID locations (0x2000-0x2003) and the data EEPROM's initial
// bytes (0x2100-0x21FF, gpasm's DE), each with what the file left unset.

#include <array>
#include <cstdint>
#include <optional>

namespace vireo {

// The places beyond program memory, by word address of the HEX file (twice it in bytes).
constexpr int kPrimeraPosicionId = 0x2000;
constexpr int kPosicionesId = 4;
constexpr int kDireccionConfiguracion = 0x2007;
constexpr int kPrimeraDireccionEeprom = 0x2100;
constexpr int kBytesEeprom = 256;

// A data record at this byte address, of n bytes, lies wholly in the ID locations, the
// configuration word or the EEPROM data: a record of the device, not of program memory.
constexpr bool FueraDeMemoriaPrograma(int direccionByte, int n) {
    const auto dentro = [&](int desde, int hasta) {
        return direccionByte >= desde && direccionByte + n <= hasta;
    };
    return dentro(2 * kPrimeraPosicionId, 2 * (kPrimeraPosicionId + kPosicionesId)) ||
           dentro(2 * kDireccionConfiguracion, 2 * kDireccionConfiguracion + 2) ||
           dentro(2 * kPrimeraDireccionEeprom, 2 * (kPrimeraDireccionEeprom + kBytesEeprom));
}

struct ProgramaPic {
    static constexpr int kPalabras = 0x2000;

    // -1 where the file sets nothing.
    std::array<int, kPalabras> palabras;
    std::array<int, kPosicionesId> id;
    std::array<int, kBytesEeprom> eeprom;
    std::optional<std::uint16_t> configuracion;

    ProgramaPic() {
        palabras.fill(-1);
        id.fill(-1);
        eeprom.fill(-1);
    }

    // One byte of the file at word address `palabra`, its high byte when `alto`. Bytes of a
    // word the file sets only half of leave the other half erased (0x3FFF); an EEPROM byte is
    // the low byte of its word.
    void Poner(int palabra, std::uint8_t valor, bool alto) {
        const auto ponerEn = [&](int& destino) {
            const int antes = destino < 0 ? 0x3FFF : destino;
            destino = alto ? ((antes & 0x00FF) | valor << 8) & 0x3FFF : (antes & 0x3F00) | valor;
        };
        if (palabra < kPalabras) {
            ponerEn(palabras[std::size_t(palabra)]);
        } else if (palabra >= kPrimeraPosicionId && palabra < kPrimeraPosicionId + kPosicionesId) {
            ponerEn(id[std::size_t(palabra - kPrimeraPosicionId)]);
        } else if (palabra == kDireccionConfiguracion) {
            int valorConfig = configuracion ? *configuracion : -1;
            ponerEn(valorConfig);
            configuracion = std::uint16_t(valorConfig);
        } else if (palabra >= kPrimeraDireccionEeprom &&
                   palabra < kPrimeraDireccionEeprom + kBytesEeprom && !alto) {
            eeprom[std::size_t(palabra - kPrimeraDireccionEeprom)] = valor;
        }
    }
};

} // namespace vireo

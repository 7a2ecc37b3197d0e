#pragma once
// The parts of the PIC16F87x family the board's socket (or a 28-pin adapter) takes, as data:
// what tells one from another is their memories, their pins and, for the A parts, the
// comparators, the voltage reference and program memory written four words at a time. The
// device composes itself from this; nothing else in it depends on which part it is.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace vireo::sim {

enum class PicModel : std::uint8_t { F873, F874, F876, F877, F873A, F874A, F876A, F877A };

struct PicPart {
    PicModel model;
    const char* name; // "PIC16F877A", as the data sheet and the board's socket say it
    int programWords; // 4096 or 8192; a 4K part ignores the PC's top bit
    int ramBytes;     // general purpose registers: 192 or 368
    int eepromBytes;  // 128 or 256; EEADR's top bit is ignored on the small ones
    int pins;         // 28 (no PORTD, PORTE, parallel slave port; AN0-AN4) or 40
    bool aPart;       // comparators, voltage reference, program memory written in blocks

    bool hasPortDE() const { return pins == 40; }
    int analogChannels() const { return pins == 40 ? 8 : 5; }
    QString displayName() const { return QString::fromLatin1(name); }
};

// Every part, in the order they are offered to the user.
const std::array<PicPart, 8>& picParts();
const PicPart& picPart(PicModel model);
// "16F877A", "PIC16f874", gpasm's "p16f877a": any case, with or without the prefix; nullopt
// for any other name.
std::optional<PicModel> findPicPart(QStringView name);
// The part a program names, as its data sheet names it ("PIC16F877A", "PIC16F84A") from gpasm's
// name for it ("16f877a", "p16F874"), whatever its family; empty for an empty name.
QString programPartName(const QString& processor);
// The names findPicPart takes, for a usage message: "16F873, 16F874, ...".
QStringList picPartNames();

} // namespace vireo::sim

#pragma once
// The .cod file gpasm writes beside the HEX: the source file and line of every program
// address, the code labels, and the names of the source (equ, cblock) and of the processor's
// include file, as gpasm records them.
//
// The file is a row of 512-byte blocks. Block 0 is the directory: at 0 the block numbers of the
// code image (256 words each, 16-bit little-endian), then the start and end blocks of each
// table, and at 453 the processor as a Pascal string ("16f877a"). The file-name table holds 64-byte
// Pascal strings; the line table 84 entries of six bytes (file, flags, source line, address); the
// long symbol table entries of name length, name, type (16-bit little-endian) and value (32-bit
// big-endian); the memory map byte-address ranges of the words used. Whatever the file holds,
// reading it never goes past its end.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vireo {

enum class TipoSimboloCod {
    Etiqueta,  // a code address (a label, or an org)
    Registro,  // a cblock name: a register-file address
    Constante, // equ, set, #define'd values and the processor file's names
};

struct SimboloCod {
    QString nombre;
    TipoSimboloCod tipo = TipoSimboloCod::Constante;
    std::uint32_t valor = 0;
};

// Where an address was assembled from: an index into ArchivoCod::Fuentes() and a line from 1.
struct LineaCod {
    int fuente = 0;
    int linea = 0;
    friend bool operator==(const LineaCod&, const LineaCod&) = default;
};

class ArchivoCod {
public:
    enum class Lectura { Leido, NoExiste, Danado };

    static constexpr int kPalabras = 0x2000;

    // Replaces whatever was read before; on failure the object is empty and Error() says why.
    Lectura Leer(const QString& ruta);
    // One plain line for the user, naming the file: why the last Leer failed.
    const QString& Error() const { return error_; }
    const QString& Ruta() const { return ruta_; }
    // The processor the program was assembled for, as gpasm names it ("16f877a"); empty when
    // the file does not say.
    const QString& Procesador() const { return procesador_; }
    bool Vacio() const { return ruta_.isEmpty(); }

    // Source names as gpasm wrote them, and as this machine finds them (a relative name taken
    // from the .cod's folder).
    const QStringList& Fuentes() const { return fuentes_; }
    QString RutaFuente(int fuente) const;

    // The line that assembled the word at an address; none for an address without code.
    std::optional<LineaCod> Linea(int direccion) const;
    // The first address assembled from a line; -1 when the line made no code.
    int Direccion(int fuente, int linea) const;
    bool TieneCodigo(int direccion) const;
    // The word at an address (0x3FFF where the file has no code).
    std::uint16_t Palabra(int direccion) const;

    // Every symbol, in the file's order (gpasm sorts them by name).
    const std::vector<SimboloCod>& Simbolos() const { return simbolos_; }
    // By name, as the source spells it.
    std::optional<SimboloCod> Simbolo(const QString& nombre) const;
    // The label of an address ("" when none names it exactly).
    QString Etiqueta(int direccion) const;
    // "bucle", "bucle+3" (decimal offset) by the nearest label at or before the address; ""
    // when no label comes before it.
    QString EtiquetaYDesplazamiento(int direccion) const;
    // The address of a code label.
    std::optional<int> DireccionEtiqueta(const QString& nombre) const;

    // Why the file does not describe the HEX beside it, "" when it does: older than the HEX
    // (strictly), or a word between desde and hasta that differs. palabraHex gives the HEX's
    // word at an address, -1 where the HEX has none; an erased word and no word are the same.
    QString Desfase(const QString& rutaHex, const std::function<int(int)>& palabraHex, int desde,
                    int hasta) const;

private:
    void Vaciar();

    QString ruta_;
    QString error_;
    QString procesador_;
    QStringList fuentes_;
    std::vector<std::uint16_t> palabras_;
    std::vector<bool> usadas_;
    std::vector<LineaCod> lineas_; // by address; fuente -1 where none
    std::vector<SimboloCod> simbolos_;
    std::vector<std::pair<int, int>> etiquetas_; // (address, index in simbolos_), by address
};

} // namespace vireo

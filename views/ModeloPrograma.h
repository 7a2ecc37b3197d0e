#pragma once
// The two program grids read a snapshot of the program image taken by Borrar/Mostrar, so a
// full refresh is one pass over the image (one disassembly per word) and painting only formats
// the visible cells. The snapshot keeps words and disassembly texts, never item objects.

#include "memory/AreaUsuario.h"

namespace vireo {
class ArchivoCod;
}

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace vireo {

// Four upper-case hexadecimal digits: "0004", "0FFC".
QString TextoDireccion(int valor);
// A program word as the grids show it: high byte, then low byte, two digits each ("2805").
QString TextoPalabra(std::uint8_t alto, std::uint8_t bajo);

class ModeloPrograma : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Vista {
        Hexadecimal, // SGProg1: address, then eight words a row
        Nemonico,    // SGProg2: number, address, word, mnemonic, operands
    };
    static constexpr int kFilasHex = 512;
    static constexpr int kFilasNemonico = kPalabrasUsuario;

    explicit ModeloPrograma(Vista vista, QObject* parent = nullptr);

    Vista vista() const { return vista_; }
    // 1 for the hexadecimal grid, 2 for the mnemonic grid.
    int columnasFijas() const { return vista_ == Vista::Hexadecimal ? 1 : 2; }
    // The text of a fixed cell: the row's first address, or (mnemonic grid) the word number.
    QString textoFijo(int fila, int columna) const;

    // Every word erased: "3FFF" and, in the mnemonic grid, the fixed blank texts "ADDLW", "0xFF".
    void Borrar();
    // Takes the words (and their disassembly) from a program image held high byte first.
    void Mostrar(const std::uint8_t* imagen);
    // The mnemonic grid's operands by the program's names from cod (kept by the caller), or as
    // the plain disassembly writes them with nullptr.
    void UsarNombres(const ArchivoCod* cod);
    const ArchivoCod* nombres() const { return cod_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Linea {
        std::uint8_t alto = 0x3F;
        std::uint8_t bajo = 0xFF;
        std::array<char, 16> nemonico{};
        std::array<char, 16> operandos{};
    };
    void avisarCambio();

    Vista vista_;
    const ArchivoCod* cod_ = nullptr;
    std::vector<Linea> lineas_; // one per word shown: 4096 (hexadecimal) or 4092 (mnemonic)
};

} // namespace vireo

/*
 * Turns program words into text for two grid views: a hexadecimal view with eight words per row
 * and a mnemonic view with one word per row. Borrar and Mostrar fill one Linea per word and signal
 * a change over the non-fixed cells. data() then reads those records, so only the cells being
 * painted are formatted. Fixed-column texts are computed from the row number alone.
 */
#include "views/ModeloPrograma.h"

#include "debugger/NombresPrograma.h"
#include "memory/Desensamblador.h"

#include <cstring>

namespace vireo {

namespace {

constexpr char kDigitos[] = "0123456789ABCDEF";

void copiarTexto(std::array<char, 16>& destino, const char* texto) {
    // strncpy stops one byte short and the last byte is forced to zero, so a text keeps at most 15
    // characters and is always terminated.
    std::strncpy(destino.data(), texto, destino.size() - 1);
    destino.back() = '\0';
}

} // namespace

QString TextoDireccion(int valor) {
    // Nibbles go from high to low, so 0x0FFC gives '0','F','F','C'. Bits above the lowest 16 are
    // dropped.
    const QChar texto[4] = {QChar(kDigitos[(valor >> 12) & 0xF]),
                            QChar(kDigitos[(valor >> 8) & 0xF]),
                            QChar(kDigitos[(valor >> 4) & 0xF]), QChar(kDigitos[valor & 0xF])};
    return QString(texto, 4);
}

QString TextoPalabra(std::uint8_t alto, std::uint8_t bajo) {
    return TextoDireccion(alto << 8 | bajo);
}

ModeloPrograma::ModeloPrograma(Vista vista, QObject* parent)
    : QAbstractTableModel(parent), vista_(vista),
      lineas_(vista == Vista::Hexadecimal ? kFilasHex * 8 : kFilasNemonico) {
    Borrar();
}

QString ModeloPrograma::textoFijo(int fila, int columna) const {
    // In the hexadecimal view, row 1 shows 4 + 8 = 12, "000C". In the mnemonic view, row 0 shows
    // "5" and address "0004".
    if (vista_ == Vista::Hexadecimal) return TextoDireccion(4 + 8 * fila);
    return columna == 0 ? QString::number(fila + 5) : TextoDireccion(fila + 4);
}

void ModeloPrograma::Borrar() {
    for (Linea& l : lineas_) {
        l.alto = 0x3F;
        l.bajo = 0xFF;
        // The blank operand is upper case, unlike what the disassembler prints for 0x3FFF.
        copiarTexto(l.nemonico, "ADDLW");
        copiarTexto(l.operandos, "0xFF");
    }
    avisarCambio();
}

void ModeloPrograma::Mostrar(const std::uint8_t* imagen) {
    const bool desensamblar = vista_ == Vista::Nemonico;
    // imagen must hold at least two bytes per line, high byte first. Words are disassembled only
    // for the mnemonic view.
    for (std::size_t w = 0; w < lineas_.size(); ++w) {
        Linea& l = lineas_[w];
        l.alto = imagen[2 * w];
        l.bajo = imagen[2 * w + 1];
        if (desensamblar) Desensamblar(l.alto, l.bajo, l.nemonico.data(), l.operandos.data());
    }
    avisarCambio();
}

void ModeloPrograma::UsarNombres(const ArchivoCod* cod) {
    cod_ = cod;
    avisarCambio();
}

void ModeloPrograma::avisarCambio() {
    // The fixed columns never change, so the signal starts at the first value column.
    emit dataChanged(index(0, columnasFijas()), index(rowCount() - 1, columnCount() - 1),
                     {Qt::DisplayRole});
}

int ModeloPrograma::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return vista_ == Vista::Hexadecimal ? kFilasHex : kFilasNemonico;
}

int ModeloPrograma::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return vista_ == Vista::Hexadecimal ? 9 : 5;
}

QVariant ModeloPrograma::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const int fila = index.row();
    const int columna = index.column();
    if (columna < columnasFijas()) return textoFijo(fila, columna);
    if (vista_ == Vista::Hexadecimal) {
        // Row 2, column 3 reads word 2 * 8 + 3 - 1 = 18, since column 0 holds the address.
        const Linea& l = lineas_[std::size_t(fila * 8 + columna - 1)];
        return TextoPalabra(l.alto, l.bajo);
    }
    const Linea& l = lineas_[std::size_t(fila)];
    switch (columna) {
    case 2:
        return TextoPalabra(l.alto, l.bajo);
    case 3:
        return QString::fromLatin1(l.nemonico.data());
    default:
        // Named only for the cells painted: a name is a look-up among the program's symbols.
        if (cod_)
            return OperandosConNombres(std::uint16_t(l.alto << 8 | l.bajo),
                                       fila + kPrimeraPalabraUsuario, kBancoDesconocido, cod_);
        return QString::fromLatin1(l.operandos.data());
    }
}

Qt::ItemFlags ModeloPrograma::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.column() < columnasFijas()) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace vireo

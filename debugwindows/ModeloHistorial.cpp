/*
 * Shows the debugger's instruction history as a read-only table of six columns, reading each cell
 * from the session's debugger when a view asks and keeping no rows of its own. Label, source line
 * and named operands come from the session's .cod when it has one; without one, the instruction is
 * disassembled plain. Actualizar resets the model so views count and read again.
 */
#include "debugwindows/ModeloHistorial.h"

#include "debugger/NombresPrograma.h"
#include "debugwindows/SesionDepuracion.h"
#include "memory/Desensamblador.h"

#include <QFileInfo>

namespace vireo {

ModeloHistorial::ModeloHistorial(SesionDepuracion& sesion, QObject* padre)
    : QAbstractTableModel(padre), sesion_(sesion) {}

int ModeloHistorial::rowCount(const QModelIndex& padre) const {
    // There are no rows for a child index or when no session is open, which also keeps debugger()
    // from being reached without a debugger.
    if (padre.isValid() || !sesion_.activa()) return 0;
    return int(sesion_.debugger().history().size());
}

int ModeloHistorial::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : Columnas;
}

QVariant ModeloHistorial::data(const QModelIndex& indice, int rol) const {
    if (rol != Qt::DisplayRole || !indice.isValid() || !sesion_.activa()) return {};
    const auto& h = sesion_.debugger().history();
    // A row past the current history size yields an empty cell; a view can ask for one before
    // Actualizar recounts.
    if (std::size_t(indice.row()) >= h.size()) return {};
    const sim::HistoryEntry& e = h.at(std::size_t(indice.row()));
    const ArchivoCod* cod = sesion_.cod();
    // Uppercase hex padded to n digits: 26 with n = 4 gives "001A".
    auto hex = [](int v, int n) {
        return QString::number(v, 16).toUpper().rightJustified(n, QLatin1Char('0'));
    };
    switch (indice.column()) {
    case Direccion:
        return hex(e.address, 4);
    case Etiqueta:
        return cod ? cod->EtiquetaYDesplazamiento(e.address) : QString();
    case Linea: {
        if (!cod) return {};
        const auto l = cod->Linea(e.address);
        if (!l) return {};
        return QStringLiteral("%1:%2")
            .arg(QFileInfo(cod->Fuentes().value(l->fuente)).fileName())
            .arg(l->linea);
    }
    case Instruccion: {
        if (cod) {
            // The bank it ran in is the one the instruction before left.
            const std::uint8_t antes =
                indice.row() > 0 ? h.at(std::size_t(indice.row() - 1)).status : e.status;
            // Bits 5 and 6 of STATUS are the bank select bits, so a status of 0x60 on the row
            // before gives bank 3. The first row has no earlier entry and uses its own status.
            return InstruccionConNombres(e.word, e.address, (antes >> 5) & 3, cod);
        }
        char nemonico[16] = {};
        char operandos[16] = {};
        Desensamblar(std::uint8_t(e.word >> 8), std::uint8_t(e.word & 0xFF), nemonico, operandos);
        return (QLatin1String(nemonico) + QLatin1Char(' ') + QLatin1String(operandos)).trimmed();
    }
    case W:
        return hex(e.w, 2);
    case Status:
        return hex(e.status, 2);
    default:
        return {};
    }
}

QVariant ModeloHistorial::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (rol != Qt::DisplayRole) return {};
    if (orientacion == Qt::Vertical) return seccion + 1;
    static const char* const titulos[] = {"Dirección",   "Etiqueta", "Línea",
                                          "Instrucción", "W",        "STATUS"};
    return seccion >= 0 && seccion < Columnas ? QString::fromUtf8(titulos[seccion]) : QVariant();
}

void ModeloHistorial::Actualizar() {
    beginResetModel();
    endResetModel();
}

} // namespace vireo

/*
 * Shows a Eeprom24lc256 as a hex table and keeps the bytes last shown in visto_. Poner swaps the
 * memory with a model reset. Refrescar compares the memory with visto_ to signal only the changed
 * rows. setData writes an edited byte to both the memory and visto_, so the next Refrescar does
 * not report it again.
 */
#include "boardwindow/ModeloMemoriaSerie.h"

#include "parts/Eeprom24lc256.h"

namespace vireo {

namespace {
// One row per 16 bytes of the memory.
constexpr int kFilas = sim::Eeprom24lc256::kSize / ModeloMemoriaSerie::kColumnas;
}

ModeloMemoriaSerie::ModeloMemoriaSerie(QObject* parent) : QAbstractTableModel(parent) {}

void ModeloMemoriaSerie::Poner(sim::Eeprom24lc256* memoria) {
    // The same memory again keeps the view as it is, with no reset.
    if (memoria == memoria_) return;
    beginResetModel();
    memoria_ = memoria;
    visto_ = memoria_ ? memoria_->contents() : QByteArray();
    endResetModel();
}

void ModeloMemoriaSerie::Refrescar() {
    if (!memoria_) return;
    const QByteArray ahora = memoria_->contents();
    if (ahora == visto_) return;
    // One signal for the rows from the first change to the last: a page write is one row.
    qsizetype primero = 0;
    // ahora differs from visto_, so both scans stop on a differing byte. Example: if only byte
    // 0x123 changed, the signal covers row 18 alone, all 16 columns.
    while (ahora[primero] == visto_[primero])
        ++primero;
    qsizetype ultimo = ahora.size() - 1;
    while (ahora[ultimo] == visto_[ultimo])
        --ultimo;
    visto_ = ahora;
    emit dataChanged(index(int(primero / kColumnas), 0),
                     index(int(ultimo / kColumnas), kColumnas - 1));
}

int ModeloMemoriaSerie::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kFilas;
}

int ModeloMemoriaSerie::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnas;
}

QVariant ModeloMemoriaSerie::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !memoria_) return {};
    // Row 2, column 5 is address 0x25.
    const int direccion = index.row() * kColumnas + index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Two upper-case hex digits, so 10 shows as 0A.
        return QStringLiteral("%1")
            .arg(memoria_->byte(direccion), 2, 16, QLatin1Char('0'))
            .toUpper();
    case Qt::AccessibleDescriptionRole:
        return QStringLiteral("dirección %1").arg(direccion, 4, 16, QLatin1Char('0')).toUpper();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

bool ModeloMemoriaSerie::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !memoria_ || role != Qt::EditRole) return false;
    const QString texto = value.toString().trimmed();
    bool ok = false;
    const uint byte = texto.toUInt(&ok, 16);
    // Takes one or two hex digits after trimming: "a" writes 0x0A, while "1FF" and "xy" are
    // refused.
    if (!ok || texto.size() > 2 || byte > 0xFF) return false;
    const int direccion = index.row() * kColumnas + index.column();
    memoria_->setByte(direccion, std::uint8_t(byte));
    visto_[direccion] = char(byte);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ModeloMemoriaSerie::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (memoria_) f |= Qt::ItemIsEditable;
    return f;
}

QVariant ModeloMemoriaSerie::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal) return QStringLiteral("%1").arg(section, 0, 16).toUpper();
    // The row header is the row's first address in four hex digits: row 18 shows 0120.
    return QStringLiteral("%1").arg(section * kColumnas, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace vireo

#pragma once
// The 24LC256's 32 KB as a table: 2048 rows of 16 bytes in hexadecimal, the row's address in
// its header. A cell is edited as one or two hex digits and written straight into the memory.

#include <QAbstractTableModel>
#include <QByteArray>

namespace vireo {

namespace sim {
class Eeprom24lc256;
}

class ModeloMemoriaSerie : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumnas = 16;

    explicit ModeloMemoriaSerie(QObject* parent = nullptr);

    // The memory shown (null: none wired, every cell empty and read-only).
    void Poner(sim::Eeprom24lc256* memoria);
    // Tells the view about bytes the program changed since the last look.
    void Refrescar();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    sim::Eeprom24lc256* memoria_ = nullptr;
    QByteArray visto_; // the contents the view last showed
};

} // namespace vireo

#pragma once
// Draws the fixed cells of a grid (labels, header row) as the string grids of the program do:
// the fixed cell's face, then the grid's own draw-cell handler writes the label at the cell's
// top-left corner in the grid's font. The other cells are drawn from their texts as usual.

#include <QStyledItemDelegate>
#include <functional>

namespace vireo {

class DelegadoCeldaFija : public QStyledItemDelegate {
    Q_OBJECT
public:
    using EsFija = std::function<bool(int fila, int columna)>;
    using DibujarCelda =
        std::function<void(QPainter& canvas, const QRect& rect, int columna, int fila)>;

    DelegadoCeldaFija(EsFija esFija, DibujarCelda dibujar, QObject* parent = nullptr);

    // Draws the vertical line that closes the fixed columns on a grid without grid lines.
    void FijarCierreFijas(int ultimaColumnaFija) { cierreFijas_ = ultimaColumnaFija; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    EsFija esFija_;
    DibujarCelda dibujar_;
    int cierreFijas_ = -1;
};

} // namespace vireo

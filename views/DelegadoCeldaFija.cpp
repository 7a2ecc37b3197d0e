#include "views/DelegadoCeldaFija.h"

#include <QPainter>

namespace vireo {

DelegadoCeldaFija::DelegadoCeldaFija(EsFija esFija, DibujarCelda dibujar, QObject* parent)
    : QStyledItemDelegate(parent), esFija_(std::move(esFija)), dibujar_(std::move(dibujar)) {}

void DelegadoCeldaFija::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    if (!esFija_(index.row(), index.column())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    // A label cell takes no focus or selection, so the view hands it the disabled colours; it
    // is still a label to read, drawn in the normal ones.
    painter->fillRect(option.rect, option.palette.brush(QPalette::Normal, QPalette::Button));
    if (index.column() == cierreFijas_) {
        painter->setPen(option.palette.color(QPalette::Normal, QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    }
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Normal, QPalette::ButtonText));
    dibujar_(*painter, option.rect, index.column(), index.row());
    painter->restore();
}

} // namespace vireo

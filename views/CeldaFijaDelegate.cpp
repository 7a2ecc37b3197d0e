#include "views/CeldaFijaDelegate.h"

#include <QPainter>

namespace vireo {

CeldaFijaDelegate::CeldaFijaDelegate(EsFija esFija, DibujarCelda dibujar, QObject* parent)
    : QStyledItemDelegate(parent), esFija_(std::move(esFija)), dibujar_(std::move(dibujar)) {}

void CeldaFijaDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    if (!esFija_(index.row(), index.column())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->fillRect(option.rect, option.palette.button());
    if (index.column() == cierreFijas_) {
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    }
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::ButtonText));
    dibujar_(*painter, option.rect, index.column(), index.row());
    painter->restore();
}

} // namespace vireo

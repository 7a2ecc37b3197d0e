#include "views/Rejillas.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace vireo {

QFont FuenteSansSerif(int pixeles) {
    QFont fuente;
    fuente.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                        QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                        QStringLiteral("DejaVu Sans")});
    fuente.setStyleHint(QFont::SansSerif);
    fuente.setPixelSize(pixeles);
    return fuente;
}

QFont FuenteCourier(int pixeles) {
    QFont fuente;
    fuente.setFamilies({QStringLiteral("Courier"), QStringLiteral("Courier New"),
                        QStringLiteral("Nimbus Mono PS"), QStringLiteral("Liberation Mono"),
                        QStringLiteral("DejaVu Sans Mono")});
    fuente.setStyleHint(QFont::TypeWriter);
    fuente.setFixedPitch(true);
    fuente.setPixelSize(pixeles);
    return fuente;
}

void PrepararRejilla(QTableView& rejilla, const QFont& fuente, int anchoColumna, int altoFila) {
    rejilla.setFont(fuente);
    rejilla.horizontalHeader()->hide();
    rejilla.verticalHeader()->hide();
    for (QHeaderView* cabecera : {rejilla.horizontalHeader(), rejilla.verticalHeader()}) {
        cabecera->setMinimumSectionSize(1);
        // Fixed sizes also spare the view from measuring thousands of rows.
        cabecera->setSectionResizeMode(QHeaderView::Fixed);
    }
    rejilla.horizontalHeader()->setDefaultSectionSize(anchoColumna);
    rejilla.verticalHeader()->setDefaultSectionSize(altoFila);
    rejilla.setSelectionMode(QAbstractItemView::ContiguousSelection);
    rejilla.setSelectionBehavior(QAbstractItemView::SelectItems);
    rejilla.setWordWrap(false);
}

void AnchoParaColumnas(QTableView& rejilla) {
    int ancho = 2 * rejilla.frameWidth() + rejilla.verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < rejilla.model()->columnCount(); ++c)
        ancho += rejilla.columnWidth(c);
    rejilla.setMinimumWidth(ancho);
}

} // namespace vireo

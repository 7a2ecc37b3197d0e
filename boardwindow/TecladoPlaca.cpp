/*
 * Lays out sixteen buttons in a 4×4 grid, labelled by Keypad::label. Each button emits Tecla with
 * its row, its column and whether it is pressed, both when it goes down and when it comes back up.
 * MostrarPulsada only changes how a button looks and emits nothing.
 */
#include "boardwindow/TecladoPlaca.h"

#include "parts/Keypad.h"

#include <QGridLayout>
#include <QPushButton>

namespace vireo {

TecladoPlaca::TecladoPlaca(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Teclado"));
    setAccessibleName(QStringLiteral("Teclado 4×4"));
    auto* rejilla = new QGridLayout(this);
    rejilla->setSpacing(3);
    rejilla->setContentsMargins(0, 0, 0, 0);
    for (int f = 0; f < 4; ++f)
        for (int c = 0; c < 4; ++c) {
            const QString etiqueta(sim::Keypad::label(f, c));
            auto* b = new QPushButton(etiqueta, this);
            b->setObjectName(QStringLiteral("Tecla") + etiqueta);
            b->setAccessibleName(QStringLiteral("Tecla ") + etiqueta);
            b->setFixedSize(34, 30);
            connect(b, &QPushButton::pressed, this, [this, f, c] { emit Tecla(f, c, true); });
            connect(b, &QPushButton::released, this, [this, f, c] { emit Tecla(f, c, false); });
            // The index f * 4 + c is the same one boton() reads.
            botones_[std::size_t(f * 4 + c)] = b;
            rejilla->addWidget(b, f, c);
        }
}

void TecladoPlaca::MostrarPulsada(int fila, int columna, bool pulsada) {
    boton(fila, columna)->setDown(pulsada);
}

} // namespace vireo

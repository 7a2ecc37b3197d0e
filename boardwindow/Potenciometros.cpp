/*
 * Builds one row per analog channel (a name label, a slider and a voltage readout) and a tool
 * button whose menu of checkable actions picks which rows are shown. Moving a slider updates its
 * readout and emits Tension with the step count divided by 100. Ticking or unticking a menu action
 * goes through MostrarCanales and then emits CanalesElegidos. MostrarCanales is the one place that
 * hides or shows rows and keeps the menu's ticks in step, so the constructor must create elegir_
 * and its menu before calling it.
 */
#include "boardwindow/Potenciometros.h"

#include "device/AdConverter.h"
#include "device/Pins.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSlider>
#include <QToolButton>

namespace vireo {

namespace {
// Formats slider steps as volts with a decimal comma and two decimals: 237 steps gives "2,37 V".
QString Voltios(int pasos) {
    return QLocale(QLocale::Spanish, QLocale::Spain).toString(pasos / 100.0, 'f', 2) +
           QStringLiteral(" V");
}
} // namespace

Potenciometros::Potenciometros(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Potenciometros"));
    auto* rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(0, 0, 0, 0);
    auto* menu = new QMenu(this);
    for (int c = 0; c < kCanales; ++c) {
        const QString nombre = QStringLiteral("AN%1").arg(c);
        const QString patilla = sim::pinName(sim::AdConverter::channelPin(c));
        auto* etiqueta = new QLabel(QStringLiteral("%1 (%2)").arg(nombre, patilla), this);
        auto* d = new QSlider(Qt::Horizontal, this);
        d->setObjectName(QStringLiteral("Potenciometro") + nombre);
        d->setAccessibleName(QStringLiteral("Potenciómetro ") + nombre);
        d->setRange(0, kPasos);
        d->setPageStep(25);
        d->setMinimumWidth(160);
        auto* valor = new QLabel(Voltios(0), this);
        // Reserves the width of the widest reading, so the grid column does not shift as the
        // digits change.
        valor->setMinimumWidth(valor->fontMetrics().horizontalAdvance(QStringLiteral("0,00 V ")));
        etiqueta->setBuddy(d);
        rejilla->addWidget(etiqueta, c, 0);
        rejilla->addWidget(d, c, 1);
        rejilla->addWidget(valor, c, 2);
        deslizadores_[std::size_t(c)] = d;
        etiquetas_[std::size_t(c)] = etiqueta;
        valores_[std::size_t(c)] = valor;
        // The readout, the screen reader's description and the emitted voltage all come from the
        // same step value, and visible is always reported true here.
        connect(d, &QSlider::valueChanged, this, [this, c, d, valor](int v) {
            valor->setText(Voltios(v));
            d->setAccessibleDescription(Voltios(v));
            emit Tension(c, v / 100.0, true);
        });
        QAction* a = menu->addAction(QStringLiteral("%1 (%2)").arg(nombre, patilla));
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, [this, c](bool si) {
            // Example: with canales_ at 0x03, ticking AN2 gives 0x07. An unchanged mask returns
            // early, without emitting.
            const unsigned nuevos = si ? canales_ | (1u << c) : canales_ & ~(1u << c);
            if (nuevos == canales_) return;
            MostrarCanales(nuevos);
            emit CanalesElegidos(canales_);
        });
    }
    elegir_ = new QToolButton(this);
    elegir_->setObjectName(QStringLiteral("CanalesAnalogicos"));
    elegir_->setText(QStringLiteral("Canales…"));
    elegir_->setAccessibleName(QStringLiteral("Canales analógicos con potenciómetro"));
    elegir_->setMenu(menu);
    elegir_->setPopupMode(QToolButton::InstantPopup);
    rejilla->addWidget(elegir_, kCanales, 0, 1, 3, Qt::AlignLeft);
    rejilla->setColumnStretch(1, 1);
    // canales_ starts at 0, so AN0 and AN1 count as newly shown and each emits Tension with its
    // slider at 0 V.
    MostrarCanales(0x03);
}

void Potenciometros::MostrarCanales(unsigned canales) {
    // Only the low eight bits name channels, and higher bits are dropped before they reach
    // canales_.
    canales &= 0xFF;
    const QList<QAction*> acciones = elegir_->menu()->actions();
    for (int c = 0; c < kCanales; ++c) {
        const bool si = (canales >> c) & 1;
        const bool antes = (canales_ >> c) & 1;
        deslizadores_[std::size_t(c)]->setVisible(si);
        etiquetas_[std::size_t(c)]->setVisible(si);
        valores_[std::size_t(c)]->setVisible(si);
        {
            // Blocks toggled while setting the tick, so the action's lambda does not run again and
            // emit CanalesElegidos a second time.
            const QSignalBlocker b(acciones[c]);
            acciones[c]->setChecked(si);
        }
        // Compares with canales_ before it is overwritten below. A channel that was just hidden
        // still reports its slider's voltage, with visible false.
        if (si != antes) emit Tension(c, voltios(c), si);
    }
    canales_ = canales;
}

double Potenciometros::voltios(int canal) const {
    // Maps 0 to kPasos steps onto 0 to 5 V.
    return deslizadores_[std::size_t(canal)]->value() / 100.0;
}

} // namespace vireo

/*
 * Shows four read-only values from the session's debugger, cycles and time since the reset and the
 * stopwatch's cycles and time, in a form, with a button that zeroes the stopwatch. Actualizar
 * reads them all again each time it is called. While no session is active it shows a dash in each
 * and disables the button. The constructor calls it once, so the window opens with dashes or with
 * values, never blank.
 */
#include "debugwindows/VentanaCronometro.h"

#include "debugwindows/SesionDepuracion.h"

#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace vireo {

namespace {

// A value: its text is what a screen reader reads, named by the form row's label, its buddy.
QLabel* etiqueta(QWidget* padre, const char* nombre) {
    auto* l = new QLabel(padre);
    l->setObjectName(QLatin1String(nombre));
    // Selectable by keyboard as well as by mouse, so the value can be copied with either.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
}

} // namespace

VentanaCronometro::VentanaCronometro(SesionDepuracion& sesion, QWidget* padre)
    : QWidget(padre), sesion_(sesion) {
    setObjectName(QStringLiteral("VentanaCronometro"));
    setAccessibleName(QStringLiteral("Cronómetro"));
    ciclosReinicio_ = etiqueta(this, "CiclosReinicio");
    tiempoReinicio_ = etiqueta(this, "TiempoReinicio");
    ciclosCronometro_ = etiqueta(this, "CiclosCronometro");
    tiempoCronometro_ = etiqueta(this, "TiempoCronometro");
    aCero_ = new QPushButton(QStringLiteral("Poner a cero"), this);
    aCero_->setObjectName(QStringLiteral("CronometroACero"));
    aCero_->setAccessibleName(QStringLiteral("Poner el cronómetro a cero"));
    auto* f = new QFormLayout(this);
    f->addRow(QStringLiteral("Ciclos desde el reinicio:"), ciclosReinicio_);
    f->addRow(QStringLiteral("Tiempo desde el reinicio:"), tiempoReinicio_);
    f->addRow(QStringLiteral("Cronómetro, ciclos:"), ciclosCronometro_);
    f->addRow(QStringLiteral("Cronómetro, tiempo:"), tiempoCronometro_);
    f->addRow(aCero_);
    connect(aCero_, &QPushButton::clicked, this, &VentanaCronometro::PonerACero);
    // Called once here so the labels hold dashes or values from the start.
    Actualizar();
}

QString VentanaCronometro::Tiempo(double s) {
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    // One second or more keeps six decimals, a microsecond's resolution, with the Spanish decimal
    // comma: 1.5 → "1,500000 s".
    if (s >= 1) return es.toString(s, 'f', 6) + QStringLiteral(" s");
    // From 1 ms up to 1 s it shows milliseconds: 0.00125 → "1,250 ms".
    if (s >= 1e-3) return es.toString(s * 1e3, 'f', 3) + QStringLiteral(" ms");
    // Anything below 1 ms, zero included, shows microseconds with one decimal: 15e-6 → "15,0 µs",
    // 0 → "0,0 µs".
    return es.toString(s * 1e6, 'f', 1) + QStringLiteral(" µs");
}

void VentanaCronometro::Actualizar() {
    // The button is usable only while a session exists, since zeroing needs its debugger.
    aCero_->setEnabled(sesion_.activa());
    if (!sesion_.activa()) {
        for (QLabel* l : {ciclosReinicio_, tiempoReinicio_, ciclosCronometro_, tiempoCronometro_})
            l->setText(QStringLiteral("—"));
        return;
    }
    const sim::Debugger& d = sesion_.debugger();
    ciclosReinicio_->setText(QString::number(d.cyclesSinceReset()));
    tiempoReinicio_->setText(Tiempo(d.secondsSinceReset()));
    ciclosCronometro_->setText(QString::number(d.stopwatchCycles()));
    tiempoCronometro_->setText(Tiempo(d.stopwatchSeconds()));
}

void VentanaCronometro::PonerACero() {
    // Does nothing without a session; it refreshes at once so the zero shows without waiting for
    // the next stop.
    if (!sesion_.activa()) return;
    sesion_.debugger().zeroStopwatch();
    Actualizar();
}

} // namespace vireo

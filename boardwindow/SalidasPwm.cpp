/*
 * Shows the two CCP outputs as a painted LED beside a text label each. Mostrar sets both from an
 * optional duty cycle in percent. LedPwm blends every colour component linearly from a dark red to
 * a full red by the duty cycle over 100, and paints grey when there is no value. The label reads
 * the pin's name and either the duty cycle with one decimal and a decimal comma, or "no es
 * salida".
 */
#include "boardwindow/SalidasPwm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>

namespace vireo {

namespace {

// An LED lit in proportion to its duty cycle.
class LedPwm : public QWidget {
public:
    explicit LedPwm(QWidget* parent) : QWidget(parent) { setFixedSize(24, 24); }
    void Poner(std::optional<double> ciclo) {
        // Repaints only when the value really changes.
        if (ciclo == ciclo_) return;
        ciclo_ = ciclo;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Expects percent, 0 to 100: 50 gives a brightness of 0.5.
        const double brillo = ciclo_ ? *ciclo_ / 100.0 : 0.0;
        const QColor apagado(0x5a, 0x14, 0x10), lleno(0xff, 0x2a, 0x1a);
        const QColor color =
            !ciclo_
                ? QColor(0x9a, 0x9a, 0x9a)
                : QColor::fromRgbF(apagado.redF() + (lleno.redF() - apagado.redF()) * brillo,
                                   apagado.greenF() + (lleno.greenF() - apagado.greenF()) * brillo,
                                   apagado.blueF() + (lleno.blueF() - apagado.blueF()) * brillo);
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
        p.setBrush(color);
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }

private:
    // Starts at -1 instead of empty, so the constructor's first Poner(nullopt) counts as a change
    // and gets painted.
    std::optional<double> ciclo_ = -1.0;
};

const char* const kNombres[2] = {"RC2/CCP1", "RC1/CCP2"};

} // namespace

SalidasPwm::SalidasPwm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SalidasPwm"));
    auto* rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(0, 0, 0, 0);
    for (int s = 0; s < 2; ++s) {
        const QString nombre = QString::fromLatin1(kNombres[s]);
        auto* led = new LedPwm(this);
        led->setObjectName(QStringLiteral("LedPwm%1").arg(s + 1));
        led->setAccessibleName(QStringLiteral("PWM ") + nombre);
        auto* texto = new QLabel(this);
        texto->setObjectName(QStringLiteral("CicloPwm%1").arg(s + 1));
        texto->setMinimumWidth(
            texto->fontMetrics().horizontalAdvance(nombre + QStringLiteral(": 100,0 %  ")));
        rejilla->addWidget(led, 0, 2 * s);
        rejilla->addWidget(texto, 0, 2 * s + 1);
        leds_[std::size_t(s)] = led;
        textos_[std::size_t(s)] = texto;
        // Both outputs start as "no es salida" until the board reports a duty cycle.
        Mostrar(s, std::nullopt);
    }
    rejilla->setColumnStretch(4, 1);
}

void SalidasPwm::Mostrar(int salida, std::optional<double> ciclo) {
    // leds_ holds QWidget pointers because LedPwm exists only in this file, and this cast gets
    // Poner back.
    static_cast<LedPwm*>(leds_[std::size_t(salida)])->Poner(ciclo);
    const QString nombre = QString::fromLatin1(kNombres[salida]);
    const QString valor = ciclo
                              ? QLocale(QLocale::Spanish, QLocale::Spain).toString(*ciclo, 'f', 1) +
                                    QStringLiteral(" %")
                              : QStringLiteral("no es salida");
    textos_[std::size_t(salida)]->setText(nombre + QStringLiteral(": ") + valor);
    leds_[std::size_t(salida)]->setAccessibleDescription(valor);
}

QString SalidasPwm::texto(int salida) const {
    return textos_[std::size_t(salida)]->text();
}

} // namespace vireo

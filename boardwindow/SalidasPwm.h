#pragma once
// The two PWM outputs (RC2/CCP1, RC1/CCP2) as LEDs whose brightness follows the duty cycle,
// with the duty cycle in percent.

#include <QWidget>
#include <array>
#include <optional>

class QLabel;

namespace vireo {

class SalidasPwm : public QWidget {
    Q_OBJECT
public:
    explicit SalidasPwm(QWidget* parent = nullptr);

    // The duty cycle of output 0 (CCP1) or 1 (CCP2); none: the PIC does not drive the pin.
    void Mostrar(int salida, std::optional<double> ciclo);
    QString texto(int salida) const;

private:
    std::array<QWidget*, 2> leds_{};
    std::array<QLabel*, 2> textos_{};
};

} // namespace vireo

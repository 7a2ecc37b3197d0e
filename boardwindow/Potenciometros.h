#pragma once
// A potentiometer (a slider, 0–5 V in steps of 10 mV) for each analog channel chosen, AN0 and
// AN1 unless the user picks others from the "Canales" button's menu.

#include <QWidget>
#include <array>

class QLabel;
class QSlider;
class QToolButton;

namespace vireo {

class Potenciometros : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCanales = 8;
    static constexpr int kPasos = 500; // 10 mV each

    explicit Potenciometros(QWidget* parent = nullptr);

    // The channels shown, bit n for ANn.
    void MostrarCanales(unsigned canales);
    unsigned canales() const { return canales_; }
    QSlider* deslizador(int canal) const { return deslizadores_[std::size_t(canal)]; }
    double voltios(int canal) const;

signals:
    // A channel's voltage changed, or (visible false) its potentiometer was taken away.
    void Tension(int canal, double voltios, bool visible);
    void CanalesElegidos(unsigned canales);

private:
    std::array<QSlider*, kCanales> deslizadores_{};
    std::array<QLabel*, kCanales> etiquetas_{};
    std::array<QLabel*, kCanales> valores_{};
    QToolButton* elegir_ = nullptr;
    unsigned canales_ = 0;
};

} // namespace vireo

#pragma once
// Four 7-segment digits as the eye sees them (the model's persistence): a digit multiplexed
// fast enough looks steady, a slow one flickers. The digits read as characters are its
// accessible description ("12.34"; a pattern that is no character is "?", a dark digit a
// space).

#include <QWidget>
#include <array>
#include <cstdint>

namespace vireo {

class DisplaysSieteSegmentos : public QWidget {
    Q_OBJECT
public:
    explicit DisplaysSieteSegmentos(QWidget* parent = nullptr);

    // The segments seen on each digit (bit 0 a … bit 7 dp); conectados false: the digits are
    // not wired, all dark and dimmed.
    void Mostrar(const std::array<std::uint8_t, 4>& segmentos, bool conectados);
    // The digits as characters.
    static QString Leer(const std::array<std::uint8_t, 4>& segmentos);
    QString texto() const { return texto_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<std::uint8_t, 4> segmentos_{};
    bool conectados_ = false;
    QString texto_;
};

} // namespace vireo

#pragma once
// The character LCD as it looks: a green glass of 5×8-dot cells, 16×2 or 20×4, the ROM's
// characters and the CGRAM's own glyphs, the cursor as an underline and the blinking block.
// Its text (every row, one a line) is its accessible description.

#include <QWidget>
#include <array>
#include <cstdint>

namespace vireo {

namespace sim {
class Hd44780;
}

class PantallaLcd : public QWidget {
    Q_OBJECT
public:
    explicit PantallaLcd(QWidget* parent = nullptr);

    // What the controller shows now (null: no LCD wired, a blank glass); `fase` is the blink's
    // half-period, on or off.
    void Mostrar(const sim::Hd44780* lcd, bool fase);
    QString texto() const { return texto_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PintarCelda(QPainter& p, QPoint origen, int fila, int columna);

    int columnas_ = 16;
    int filas_ = 2;
    bool conectada_ = false;
    bool encendida_ = false;
    std::array<std::array<std::uint8_t, 20>, 4> codigos_{};
    std::array<std::array<std::uint8_t, 8>, 8> glifos_{};
    int filaCursor_ = -1, columnaCursor_ = -1;
    bool cursor_ = false, parpadeo_ = false, fase_ = false;
    QString texto_;
};

} // namespace vireo

#pragma once
// The 4×4 keypad: sixteen buttons, "Tecla 1" … "Tecla D" to a screen reader, held down while
// the mouse or the PC's key holds them.

#include <QWidget>
#include <array>

class QPushButton;

namespace vireo {

class TecladoPlaca : public QWidget {
    Q_OBJECT
public:
    explicit TecladoPlaca(QWidget* parent = nullptr);

    QPushButton* boton(int fila, int columna) const {
        return botones_[std::size_t(fila * 4 + columna)];
    }
    // Shows a key held from the PC's keyboard.
    void MostrarPulsada(int fila, int columna, bool pulsada);

signals:
    void Tecla(int fila, int columna, bool pulsada);

private:
    std::array<QPushButton*, 16> botones_{};
};

} // namespace vireo

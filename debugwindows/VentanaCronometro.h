#pragma once
// The stopwatch: instruction cycles and time at the clock since the last reset, and a
// stopwatch the student zeroes to time a routine.

#include <QWidget>

class QLabel;
class QPushButton;

namespace vireo {

class SesionDepuracion;

class VentanaCronometro : public QWidget {
    Q_OBJECT
public:
    explicit VentanaCronometro(SesionDepuracion& sesion, QWidget* padre = nullptr);

    QLabel* ciclosReinicio() const { return ciclosReinicio_; }
    QLabel* tiempoReinicio() const { return tiempoReinicio_; }
    QLabel* ciclosCronometro() const { return ciclosCronometro_; }
    QLabel* tiempoCronometro() const { return tiempoCronometro_; }
    QPushButton* poner() const { return aCero_; }

    // "1,234 ms", "15 µs": the time with the unit that reads best.
    static QString Tiempo(double segundos);

public slots:
    void Actualizar();
    void PonerACero();

private:
    SesionDepuracion& sesion_;
    QLabel* ciclosReinicio_ = nullptr;
    QLabel* tiempoReinicio_ = nullptr;
    QLabel* ciclosCronometro_ = nullptr;
    QLabel* tiempoCronometro_ = nullptr;
    QPushButton* aCero_ = nullptr;
};

} // namespace vireo

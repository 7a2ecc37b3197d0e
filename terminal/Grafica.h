#pragma once
// The plotter: one curve per named column of the lines the program prints, against the
// number of the line (the sample), with a legend. The last kPuntosMaximos samples of each curve
// are kept and drawn; the vertical range follows the data or is fixed. Drawn with QPainter:
// a few polylines of 2 000 points are cheap, and the widget needs nothing beyond Qt Widgets.

#include "base/LineaGrafica.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <utility>

namespace vireo {

class Grafica : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPuntosMaximos = 2000;
    static constexpr int kRefrescoMs = 40;

    struct Curva {
        QString nombre;
        QColor color;
        std::deque<QPointF> puntos; // x: the sample, y: the value
    };

    explicit Grafica(QWidget* parent = nullptr);

    // One sample: every value of the line at the next x.
    void Agregar(const LineaGrafica& linea);
    void Limpiar();
    // Paused, samples are still taken; the picture stays as it was until resumed.
    void Pausar(bool pausa);
    bool pausada() const { return pausada_; }
    void FijarEscalaAutomatica();
    // A fixed vertical range; false (and nothing changed) when minimo is not below maximo.
    bool FijarEscala(double minimo, double maximo);
    bool escalaAutomatica() const { return automatica_; }

    const QList<Curva>& curvas() const { return curvas_; }
    // The range drawn now: the fixed one, or the data's with a margin.
    std::pair<double, double> rangoVertical() const;
    // Every kept sample, one row each: "muestra" and a column per curve, empty where a curve
    // has no value at that sample.
    QByteArray Csv() const;
    // The picture as shown.
    QImage Imagen();

    QSize sizeHint() const override { return {560, 320}; }
    QSize minimumSizeHint() const override { return {200, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QList<Curva>& dibujadas() const { return pausada_ ? congeladas_ : curvas_; }

    QList<Curva> curvas_;
    QList<Curva> congeladas_; // what a pause shows
    qint64 muestra_ = 0;
    bool automatica_ = true;
    double minimo_ = 0;
    double maximo_ = 1023;
    bool pausada_ = false;
    QTimer refresco_;
};

} // namespace vireo

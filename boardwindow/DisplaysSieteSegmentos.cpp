/*
 * Draws four digits from one segment byte each and keeps their reading as text. Mostrar stores the
 * bytes and the wired flag, rebuilds the text with Leer and schedules a repaint. paintEvent then
 * draws each digit as seven hexagons built by Segmento, lit or dim by its bits, plus the decimal
 * point.
 */
#include "boardwindow/DisplaysSieteSegmentos.h"

#include <QPainter>
#include <QPainterPath>

namespace vireo {

namespace {
constexpr int kAnchoDigito = 40;
constexpr int kAltoDigito = 64;
constexpr int kGrosor = 6;
constexpr int kMargen = 8;

// The usual patterns, bit 0 a … bit 6 g.
struct Patron {
    std::uint8_t segmentos;
    char caracter;
};
constexpr Patron kPatrones[] = {
    {0x3F, '0'}, {0x06, '1'}, {0x5B, '2'}, {0x4F, '3'}, {0x66, '4'}, {0x6D, '5'},
    {0x7D, '6'}, {0x07, '7'}, {0x7F, '8'}, {0x6F, '9'}, {0x77, 'A'}, {0x7C, 'b'},
    {0x39, 'C'}, {0x5E, 'd'}, {0x79, 'E'}, {0x71, 'F'}, {0x40, '-'}, {0x00, ' '},
    {0x27, '7'}, {0x76, 'H'}, {0x38, 'L'}, {0x73, 'P'},
};

// A segment as a hexagon from (x1, y1) to (x2, y2), horizontal or vertical.
QPolygonF Segmento(QPointF a, QPointF b) {
    // a must lie left of or above b; both ends come to a point, and the body is kGrosor wide.
    const double g = kGrosor / 2.0;
    // Equal y means horizontal; anything else is drawn as vertical.
    if (a.y() == b.y())
        return QPolygonF({a,
                          {a.x() + g, a.y() - g},
                          {b.x() - g, b.y() - g},
                          b,
                          {b.x() - g, b.y() + g},
                          {a.x() + g, a.y() + g}});
    return QPolygonF({a,
                      {a.x() + g, a.y() + g},
                      {b.x() + g, b.y() - g},
                      b,
                      {b.x() - g, b.y() - g},
                      {a.x() - g, a.y() + g}});
}
} // namespace

DisplaysSieteSegmentos::DisplaysSieteSegmentos(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Displays"));
    setAccessibleName(QStringLiteral("Displays de 7 segmentos"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Mostrar({}, false);
}

QSize DisplaysSieteSegmentos::sizeHint() const {
    // 2·8 + 4·(40 + 10) = 216 wide and 2·8 + 64 = 80 tall.
    return {2 * kMargen + 4 * (kAnchoDigito + 10), 2 * kMargen + kAltoDigito};
}

QString DisplaysSieteSegmentos::Leer(const std::array<std::uint8_t, 4>& segmentos) {
    QString t;
    for (std::uint8_t s : segmentos) {
        QChar c = QLatin1Char('?');
        // The dp bit is masked off for the lookup; the first matching pattern wins and no match
        // gives '?'. Example: 0x5B | 0x80 reads "2.".
        for (const Patron& p : kPatrones)
            if (p.segmentos == (s & 0x7F)) {
                c = QLatin1Char(p.caracter);
                break;
            }
        t += c;
        if (s & 0x80) t += QLatin1Char('.');
    }
    return t;
}

void DisplaysSieteSegmentos::Mostrar(const std::array<std::uint8_t, 4>& segmentos,
                                     bool conectados) {
    // texto_ is null only before the first call, so the constructor's call always runs and a later
    // unchanged call does nothing.
    if (segmentos == segmentos_ && conectados == conectados_ && !texto_.isNull()) return;
    segmentos_ = segmentos;
    conectados_ = conectados;
    texto_ = conectados ? Leer(segmentos) : QStringLiteral("sin conectar");
    setAccessibleDescription(texto_);
    update();
}

void DisplaysSieteSegmentos::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0x18, 0x18, 0x18));
    const QColor encendido(0xff, 0x30, 0x20);
    // Unlit segments are dim red when wired and grey when not.
    const QColor apagado = conectados_ ? QColor(0x3a, 0x16, 0x12) : QColor(0x2a, 0x2a, 0x2a);
    p.setPen(Qt::NoPen);
    for (int d = 0; d < 4; ++d) {
        // Digits sit 50 pixels apart, each drawn 32 wide and inset 4, so digit 1 starts at x = 62.
        const double x0 = kMargen + d * (kAnchoDigito + 10) + 4;
        const double y0 = kMargen;
        const double w = kAnchoDigito - 8, h = kAltoDigito;
        const QPointF tl(x0, y0), tr(x0 + w, y0), ml(x0, y0 + h / 2), mr(x0 + w, y0 + h / 2),
            bl(x0, y0 + h), br(x0 + w, y0 + h);
        // Index s matches bit s: a top, b upper right, c lower right, d bottom, e lower left, f
        // upper left, g middle.
        const QPolygonF segs[7] = {Segmento(tl, tr), Segmento(tr, mr), Segmento(mr, br),
                                   Segmento(bl, br), Segmento(ml, bl), Segmento(tl, ml),
                                   Segmento(ml, mr)};
        for (int s = 0; s < 7; ++s) {
            p.setBrush((segmentos_[std::size_t(d)] >> s) & 1 ? encendido : apagado);
            p.drawPolygon(segs[s]);
        }
        p.setBrush(segmentos_[std::size_t(d)] & 0x80 ? encendido : apagado);
        p.drawEllipse(QPointF(x0 + w + 6, y0 + h - 2), 3, 3);
    }
}

} // namespace vireo

#include "terminal/Grafica.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace vireo {

namespace {

// Colours that stay apart on white, for the first curves; later ones go round the wheel.
QColor ColorCurva(qsizetype n) {
    static const QColor kColores[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                      QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                                      QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                      QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};
    constexpr qsizetype kFijos = sizeof kColores / sizeof kColores[0];
    if (n < kFijos) return kColores[n];
    return QColor::fromHsv(int((n * 47) % 360), 200, 190);
}

QString Numero(double v) {
    return QLocale::c().toString(v, 'g', 6);
}

} // namespace

Grafica::Grafica(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Gráfica"));
    refresco_.setInterval(kRefrescoMs);
    refresco_.setSingleShot(true);
    connect(&refresco_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void Grafica::Agregar(const LineaGrafica& linea) {
    const double x = double(muestra_++);
    for (const ValorGrafica& v : linea.valores) {
        auto curva = std::find_if(curvas_.begin(), curvas_.end(),
                                  [&v](const Curva& c) { return c.nombre == v.nombre; });
        if (curva == curvas_.end()) {
            curvas_.append({v.nombre, ColorCurva(curvas_.size()), {}});
            curva = curvas_.end() - 1;
        }
        curva->puntos.emplace_back(x, v.valor);
        if (curva->puntos.size() > std::size_t(kPuntosMaximos)) curva->puntos.pop_front();
    }
    // Many samples a second make one picture every kRefrescoMs at most.
    if (!pausada_ && !refresco_.isActive()) refresco_.start();
}

void Grafica::Limpiar() {
    curvas_.clear();
    congeladas_.clear();
    muestra_ = 0;
    update();
}

void Grafica::Pausar(bool pausa) {
    if (pausa && !pausada_) congeladas_ = curvas_;
    pausada_ = pausa;
    if (!pausa) congeladas_.clear();
    update();
}

void Grafica::FijarEscalaAutomatica() {
    automatica_ = true;
    update();
}

bool Grafica::FijarEscala(double minimo, double maximo) {
    if (!(minimo < maximo) || !std::isfinite(minimo) || !std::isfinite(maximo)) return false;
    automatica_ = false;
    minimo_ = minimo;
    maximo_ = maximo;
    update();
    return true;
}

std::pair<double, double> Grafica::rangoVertical() const {
    if (!automatica_) return {minimo_, maximo_};
    double bajo = std::numeric_limits<double>::infinity();
    double alto = -bajo;
    for (const Curva& c : dibujadas())
        for (const QPointF& p : c.puntos) {
            bajo = std::min(bajo, p.y());
            alto = std::max(alto, p.y());
        }
    if (bajo > alto) return {0, 1};
    if (bajo == alto) return {bajo - 1, alto + 1};
    const double margen = (alto - bajo) * 0.05;
    return {bajo - margen, alto + margen};
}

QByteArray Grafica::Csv() const {
    QByteArray csv = "muestra";
    for (const Curva& c : curvas_) {
        QString nombre = c.nombre;
        // A name with a comma or a quote is quoted, as the CSV rule says.
        if (nombre.contains(u',') || nombre.contains(u'"'))
            nombre = u'"' + nombre.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        csv += ',' + nombre.toUtf8();
    }
    csv += '\n';
    std::map<qint64, QList<QString>> filas;
    for (qsizetype i = 0; i < curvas_.size(); ++i)
        for (const QPointF& p : curvas_[i].puntos) {
            QList<QString>& fila = filas[qint64(p.x())];
            fila.resize(curvas_.size());
            fila[i] = Numero(p.y());
        }
    for (const auto& [x, fila] : filas) {
        csv += QByteArray::number(x);
        for (qsizetype i = 0; i < curvas_.size(); ++i)
            csv += ',' + (i < fila.size() ? fila[i] : QString()).toLatin1();
        csv += '\n';
    }
    return csv;
}

QImage Grafica::Imagen() {
    // Hidden, the widget has no size of its own yet: the picture gets the one it asks for,
    // which its layout changes again when it is shown.
    if (!isVisible()) resize(size().expandedTo(sizeHint()));
    QImage imagen(size(), QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::white);
    render(&imagen);
    return imagen;
}

void Grafica::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetrics fm = fontMetrics();
    const QList<Curva>& curvas = dibujadas();
    const auto [bajo, alto] = rangoVertical();

    // The legend on top, one entry per curve in the order they first came.
    int x = 8;
    int y = 4;
    for (const Curva& c : curvas) {
        const int ancho = 18 + fm.horizontalAdvance(c.nombre) + 12;
        if (x + ancho > width() && x > 8) {
            x = 8;
            y += fm.height() + 2;
        }
        p.setPen(QPen(c.color, 2));
        const int medio = y + fm.height() / 2;
        p.drawLine(x, medio, x + 14, medio);
        p.setPen(Qt::black);
        p.drawText(x + 18, y + fm.ascent(), c.nombre);
        x += ancho;
    }
    const int arriba = y + fm.height() + 6;

    const QString textoAlto = Numero(alto);
    const QString textoBajo = Numero(bajo);
    const int izquierda =
        8 + std::max(fm.horizontalAdvance(textoAlto), fm.horizontalAdvance(textoBajo)) + 6;
    const QRect area(izquierda, arriba, std::max(10, width() - izquierda - 10),
                     std::max(10, height() - arriba - fm.height() - 10));

    // Axes, five horizontal grid lines with their values.
    p.setPen(QColor(0xdd, 0xdd, 0xdd));
    for (int i = 0; i <= 4; ++i) {
        const int gy = area.top() + area.height() * i / 4;
        p.drawLine(area.left(), gy, area.right(), gy);
    }
    p.setPen(Qt::black);
    p.drawRect(area);
    for (int i = 0; i <= 4; ++i) {
        const int gy = area.top() + area.height() * i / 4;
        const QString texto = Numero(alto - (alto - bajo) * i / 4);
        p.drawText(QRect(0, gy - fm.height() / 2, izquierda - 4, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, texto);
    }

    // The horizontal range: the last kPuntosMaximos samples, whichever curve has them.
    double ultimo = 0;
    for (const Curva& c : curvas)
        if (!c.puntos.empty()) ultimo = std::max(ultimo, c.puntos.back().x());
    const double primero = std::max(0.0, ultimo - (kPuntosMaximos - 1));
    const double anchoX = std::max(1.0, ultimo - primero);
    p.drawText(QRect(area.left(), area.bottom() + 2, area.width(), fm.height()),
               Qt::AlignLeft | Qt::AlignTop, Numero(primero));
    p.drawText(QRect(area.left(), area.bottom() + 2, area.width(), fm.height()),
               Qt::AlignRight | Qt::AlignTop, Numero(ultimo));

    p.setClipRect(area.adjusted(1, 1, 0, 0));
    p.setRenderHint(QPainter::Antialiasing, false);
    const double escalaX = area.width() / anchoX;
    const double escalaY = area.height() / (alto - bajo);
    QList<QPointF> linea;
    for (const Curva& c : curvas) {
        linea.clear();
        linea.reserve(qsizetype(c.puntos.size()));
        for (const QPointF& punto : c.puntos) {
            if (punto.x() < primero) continue;
            linea.append({area.left() + (punto.x() - primero) * escalaX,
                          area.bottom() - (punto.y() - bajo) * escalaY});
        }
        p.setPen(QPen(c.color, 1.5));
        if (linea.size() == 1)
            p.drawPoint(linea.front());
        else
            p.drawPolyline(linea.constData(), int(linea.size()));
    }
}

} // namespace vireo

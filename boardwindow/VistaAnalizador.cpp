#include "boardwindow/VistaAnalizador.h"

#include "device/Pins.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace vireo {

namespace {
constexpr int kNombres = 48; // the names' column
constexpr int kFila = 18;
constexpr double kMinimo = 0.05; // cycles a pixel, closest
constexpr double kMaximo = 5e6;  // farthest
} // namespace

// The waveforms, painted from the view's copy of the record.
class TrazasAnalizador : public QWidget {
public:
    explicit TrazasAnalizador(VistaAnalizador* vista) : QWidget(vista), v_(vista) {
        setObjectName(QStringLiteral("Trazas"));
        setAccessibleName(QStringLiteral("Formas de onda"));
        setMinimumWidth(kNombres + 200);
        setFocusPolicy(Qt::ClickFocus);
    }
    QSize sizeHint() const override {
        return {kNombres + 600, int(std::max<std::size_t>(v_->flancos_.size(), 1)) * kFila + 4};
    }
    std::uint64_t CicloEn(int x) const {
        return v_->inicio() + std::uint64_t(std::max(0, x - kNombres) * v_->ciclosPorPixel_);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        if (p.x() < kNombres) {
            const int fila = p.y() / kFila;
            if (fila >= 0 && fila < int(v_->flancos_.size())) v_->Seleccionar(fila);
            return;
        }
        v_->PonerCursor(e->button() == Qt::RightButton ? 1 : 0, CicloEn(p.x()));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x10, 0x14, 0x18));
        if (!v_->analizador_) return;
        const std::uint64_t t0 = v_->inicio();
        const double cpp = v_->ciclosPorPixel_;
        const int ancho = width() - kNombres;
        const auto x = [&](std::uint64_t c) {
            return kNombres + int(std::llround(double(c - t0) / cpp));
        };
        const QColor verde(0x40, 0xe0, 0x60), gris(0x90, 0x90, 0x90);
        for (std::size_t i = 0; i < v_->flancos_.size(); ++i) {
            const int arriba = int(i) * kFila + 3, abajo = arriba + kFila - 6;
            const int medio = (arriba + abajo) / 2;
            if (int(i) == v_->seleccion_)
                p.fillRect(0, int(i) * kFila, width(), kFila, QColor(0x28, 0x34, 0x48));
            p.setPen(QColor(0xd0, 0xd0, 0xd0));
            p.drawText(QRect(4, int(i) * kFila, kNombres - 6, kFila), Qt::AlignVCenter,
                       sim::pinName(v_->analizador_->pins()[i]));
            const auto& f = v_->flancos_[i];
            // The value at the left edge, then each change in sight.
            auto it = std::upper_bound(f.begin(), f.end(), t0,
                                       [](std::uint64_t c, const auto& e) { return c < e.cycle; });
            sim::LogicAnalyzer::Value valor =
                it == f.begin() ? v_->iniciales_[i] : std::prev(it)->value;
            int desde = kNombres;
            const auto tramo = [&](int hasta) {
                if (hasta <= desde) return;
                if (v_->origen_ > t0 && desde == kNombres) {
                    // Before the record's start: nothing known.
                    const int sabido = x(v_->origen_);
                    if (sabido >= hasta) return;
                    desde = std::max(desde, sabido);
                }
                p.setPen(valor == sim::LogicAnalyzer::Released ? gris : verde);
                const int y = valor == sim::LogicAnalyzer::High  ? arriba
                              : valor == sim::LogicAnalyzer::Low ? abajo
                                                                 : medio;
                p.drawLine(desde, y, hasta, y);
            };
            const std::uint64_t t1 =
                std::min<std::uint64_t>(v_->ahora_, t0 + std::uint64_t(ancho * cpp));
            for (; it != f.end() && it->cycle <= t1; ++it) {
                const int xe = x(it->cycle);
                tramo(xe);
                p.setPen(verde);
                p.drawLine(xe, arriba, xe, abajo);
                valor = it->value;
                desde = xe;
            }
            tramo(std::min(x(t1), width()));
        }
        const QColor colores[2] = {QColor(0xff, 0xd0, 0x40), QColor(0x60, 0xc0, 0xff)};
        for (int c = 0; c < 2; ++c) {
            if (!v_->cursores_[c] || *v_->cursores_[c] < t0) continue;
            const int xc = x(*v_->cursores_[c]);
            if (xc > width()) continue;
            p.setPen(QPen(colores[c], 1, Qt::DashLine));
            p.drawLine(xc, 0, xc, height());
            p.drawText(xc + 3, 12, c == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        }
    }

private:
    VistaAnalizador* v_;
};

VistaAnalizador::VistaAnalizador(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Analizador"));
    auto* columna = new QVBoxLayout(this);
    auto* botones = new QHBoxLayout;
    auto boton = [&](const QString& texto, const char* nombre) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nombre));
        b->setAccessibleName(texto);
        botones->addWidget(b);
        return b;
    };
    QPushButton* acercar = boton(QStringLiteral("Acercar"), "Acercar");
    QPushButton* alejar = boton(QStringLiteral("Alejar"), "Alejar");
    seguir_ = new QCheckBox(QStringLiteral("Seguir"), this);
    seguir_->setObjectName(QStringLiteral("Seguir"));
    seguir_->setAccessibleName(QStringLiteral("Seguir el presente"));
    seguir_->setChecked(true);
    botones->addWidget(seguir_);
    patillas_ = new QToolButton(this);
    patillas_->setObjectName(QStringLiteral("PatillasAnalizador"));
    patillas_->setText(QStringLiteral("Patillas…"));
    patillas_->setAccessibleName(QStringLiteral("Patillas que graba el analizador"));
    patillas_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(patillas_);
    for (int i = 0; i < sim::kPinCount; ++i) {
        QAction* a = menu->addAction(sim::pinName(sim::allPins()[std::size_t(i)]));
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, [this, i](bool si) {
            const std::uint64_t bit = std::uint64_t(1) << i;
            const std::uint64_t nuevas = si ? elegidas_ | bit : elegidas_ & ~bit;
            // Recording nothing is no choice.
            if (nuevas == elegidas_ || nuevas == 0) return MostrarPatillas(elegidas_);
            elegidas_ = nuevas;
            emit PatillasElegidas(elegidas_);
        });
    }
    patillas_->setMenu(menu);
    botones->addWidget(patillas_);
    botones->addStretch(1);
    exportar_ = boton(QStringLiteral("Exportar VCD…"), "ExportarVcd");
    columna->addLayout(botones);

    trazas_ = new TrazasAnalizador(this);
    auto* area = new QScrollArea(this);
    area->setWidget(trazas_);
    area->setWidgetResizable(true);
    area->setAccessibleName(QStringLiteral("Analizador lógico"));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    columna->addWidget(area, 1);
    barra_ = new QScrollBar(Qt::Horizontal, this);
    barra_->setObjectName(QStringLiteral("Desplazamiento"));
    barra_->setAccessibleName(QStringLiteral("Desplazamiento en el tiempo"));
    columna->addWidget(barra_);
    cursoresTexto_ = new QLabel(this);
    cursoresTexto_->setObjectName(QStringLiteral("Cursores"));
    medida_ = new QLabel(this);
    medida_->setObjectName(QStringLiteral("Medida"));
    columna->addWidget(cursoresTexto_);
    columna->addWidget(medida_);

    connect(acercar, &QPushButton::clicked, this, &VistaAnalizador::Acercar);
    connect(alejar, &QPushButton::clicked, this, &VistaAnalizador::Alejar);
    connect(exportar_, &QPushButton::clicked, this, &VistaAnalizador::ExportarVcd);
    connect(barra_, &QScrollBar::sliderMoved, this, [this](int valor) {
        // The bar counts in steps of a tenth of the view's width.
        seguir_->setChecked(false);
        const double paso = std::max(1.0, ciclosPorPixel_ * trazas_->width() / 10.0);
        fin_ = std::min<std::uint64_t>(
            ahora_, origen_ + std::uint64_t(valor * paso) +
                        std::uint64_t(ciclosPorPixel_ * (trazas_->width() - kNombres)));
        Actualizar();
    });
    connect(seguir_, &QCheckBox::toggled, this, [this](bool si) {
        if (si) fin_ = ahora_;
        Actualizar();
    });
    Actualizar();
}

void VistaAnalizador::MostrarPatillas(std::uint64_t patillas) {
    elegidas_ = patillas;
    const QList<QAction*> acciones = patillas_->menu()->actions();
    for (int i = 0; i < int(acciones.size()); ++i) {
        const QSignalBlocker b(acciones[i]);
        acciones[i]->setChecked((patillas >> i) & 1);
    }
}

QString VistaAnalizador::Tiempo(double segundos) {
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    const double a = std::fabs(segundos);
    if (a >= 1) return es.toString(segundos, 'f', 3) + QStringLiteral(" s");
    if (a >= 1e-3) return es.toString(segundos * 1e3, 'f', 3) + QStringLiteral(" ms");
    if (a >= 1e-6) return es.toString(segundos * 1e6, 'f', 3) + QStringLiteral(" µs");
    return es.toString(segundos * 1e9, 'f', 0) + QStringLiteral(" ns");
}

void VistaAnalizador::Poner(const sim::LogicAnalyzer* analizador) {
    analizador_ = analizador;
    flancos_.clear();
    iniciales_.clear();
    cursores_[0].reset();
    cursores_[1].reset();
    seleccion_ = -1;
    trazas_->updateGeometry();
    Actualizar();
}

void VistaAnalizador::Refrescar(std::uint64_t ahora) {
    ahora_ = ahora;
    if (analizador_) {
        const std::size_t n = analizador_->pins().size();
        flancos_.resize(n);
        iniciales_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            flancos_[i] = analizador_->edges(int(i));
            iniciales_[i] = analizador_->initialValue(int(i));
        }
        origen_ = analizador_->origin();
        trazas_->updateGeometry();
    }
    if (seguir_->isChecked() || fin_ > ahora_) fin_ = ahora_;
    Actualizar();
}

std::uint64_t VistaAnalizador::inicio() const {
    const auto ancho = std::uint64_t(ciclosPorPixel_ * std::max(1, trazas_->width() - kNombres));
    return fin_ > ancho ? fin_ - ancho : 0;
}

void VistaAnalizador::Acercar() {
    ciclosPorPixel_ = std::max(kMinimo, ciclosPorPixel_ / 2);
    Actualizar();
}

void VistaAnalizador::Alejar() {
    ciclosPorPixel_ = std::min(kMaximo, ciclosPorPixel_ * 2);
    Actualizar();
}

void VistaAnalizador::Desplazar(std::int64_t ciclos) {
    seguir_->setChecked(false);
    const std::int64_t fin = std::int64_t(fin_) + ciclos;
    fin_ = std::uint64_t(std::clamp<std::int64_t>(fin, 0, std::int64_t(ahora_)));
    Actualizar();
}

void VistaAnalizador::PonerCursor(int cursor, std::uint64_t ciclo) {
    cursores_[cursor & 1] = ciclo;
    Actualizar();
}

void VistaAnalizador::Seleccionar(int patilla) {
    seleccion_ = patilla;
    Actualizar();
}

QString VistaAnalizador::textoCursores() const {
    if (!analizador_) return {};
    const double s = 4.0 / analizador_->clockHz();
    QString t;
    for (int c = 0; c < 2; ++c)
        t += QStringLiteral("%1: %2   ")
                 .arg(c == 0 ? QStringLiteral("Cursor A") : QStringLiteral("Cursor B"),
                      cursores_[c] ? Tiempo(double(*cursores_[c]) * s) : QStringLiteral("-"));
    if (cursores_[0] && cursores_[1])
        t +=
            QStringLiteral("B − A: ") + Tiempo((double(*cursores_[1]) - double(*cursores_[0])) * s);
    return t.trimmed();
}

QString VistaAnalizador::textoMedida() const {
    if (!analizador_ || seleccion_ < 0 || seleccion_ >= int(analizador_->pins().size()))
        return QStringLiteral("Pulse el nombre de una patilla para medir su señal.");
    const QString nombre = sim::pinName(analizador_->pins()[std::size_t(seleccion_)]);
    const sim::LogicAnalyzer::Measurement m = analizador_->measure(seleccion_, ahora_);
    if (!m.valid) return nombre + QStringLiteral(": sin un periodo completo");
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    const QString frecuencia =
        m.frequencyHz >= 1e6   ? es.toString(m.frequencyHz / 1e6, 'f', 3) + QStringLiteral(" MHz")
        : m.frequencyHz >= 1e3 ? es.toString(m.frequencyHz / 1e3, 'f', 3) + QStringLiteral(" kHz")
                               : es.toString(m.frequencyHz, 'f', 3) + QStringLiteral(" Hz");
    return QStringLiteral("%1: frecuencia %2, periodo %3, ciclo de trabajo %4 %")
        .arg(nombre, frecuencia, Tiempo(m.periodSeconds), es.toString(m.dutyPercent, 'f', 1));
}

void VistaAnalizador::AjustarBarra() {
    const double paso = std::max(1.0, ciclosPorPixel_ * trazas_->width() / 10.0);
    const QSignalBlocker b(barra_);
    const std::uint64_t ancho = std::uint64_t(ciclosPorPixel_ * (trazas_->width() - kNombres));
    const std::uint64_t total = ahora_ > origen_ + ancho ? ahora_ - origen_ - ancho : 0;
    barra_->setRange(0, int(std::min<double>(double(total) / paso, 1e9)));
    barra_->setValue(
        int(std::min<double>(double(inicio() > origen_ ? inicio() - origen_ : 0) / paso, 1e9)));
    barra_->setPageStep(10);
}

void VistaAnalizador::Actualizar() {
    exportar_->setEnabled(analizador_ != nullptr);
    cursoresTexto_->setText(textoCursores());
    medida_->setText(textoMedida());
    AjustarBarra();
    trazas_->update();
}

} // namespace vireo

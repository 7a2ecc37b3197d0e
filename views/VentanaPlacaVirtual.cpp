#include "views/VentanaPlacaVirtual.h"

#include "link/VirtualBoardTransport.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <QVBoxLayout>

namespace vireo {

namespace {

constexpr int kAncho = 40;
constexpr int kAlto = 64;
constexpr int kDibujo = 22; // the LED's or the switch's size

QString Descripcion(bool salida, bool nivel) {
    return (salida ? QStringLiteral("salida ") : QStringLiteral("entrada ")) +
           (nivel ? QLatin1Char('1') : QLatin1Char('0'));
}

QString TextoReloj(std::uint32_t hz) {
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    if (hz >= 1'000'000) return es.toString(hz / 1e6, 'g', 10) + QStringLiteral(" MHz");
    if (hz >= 1'000) return es.toString(hz / 1e3, 'g', 10) + QStringLiteral(" kHz");
    return es.toString(hz) + QStringLiteral(" Hz");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// One pin

PatillaPlaca::PatillaPlaca(sim::Pin pin, QWidget* parent) : QAbstractButton(parent), pin_(pin) {
    const QString nombre = sim::pinName(pin);
    setObjectName(nombre);
    setText(nombre);
    setAccessibleName(nombre);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Mostrar(false, false);
}

QSize PatillaPlaca::sizeHint() const {
    return {kAncho, kAlto};
}

void PatillaPlaca::Mostrar(bool salida, bool nivel) {
    if (mostrada_ && salida == salida_ && nivel == nivel_) return;
    mostrada_ = true;
    salida_ = salida;
    nivel_ = nivel;
    // A checkable button is what a screen reader reads as a switch, with its state.
    setCheckable(!salida);
    setChecked(!salida && nivel);
    setAccessibleDescription(Descripcion(salida, nivel));
    setToolTip(sim::pinName(pin_) + QStringLiteral(": ") + Descripcion(salida, nivel));
    update();
}

void PatillaPlaca::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool activa = isEnabled();
    const QPalette& paleta = palette();
    const QRect todo = rect();
    const int altoTexto = fontMetrics().height();

    p.setPen(paleta.color(activa ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(QRect(0, 0, todo.width(), altoTexto), Qt::AlignCenter, text());

    const QRect caja((todo.width() - kDibujo) / 2, altoTexto + 4, kDibujo, kDibujo);
    if (salida_) {
        // The LED: bright red when lit, a dark lens when off.
        const QColor color = !activa  ? QColor(0x9a, 0x9a, 0x9a)
                             : nivel_ ? QColor(0xff, 0x2a, 0x1a)
                                      : QColor(0x5a, 0x14, 0x10);
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
        p.setBrush(color);
        p.drawEllipse(caja);
        if (activa && nivel_) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 150));
            p.drawEllipse(caja.adjusted(5, 4, -11, -12));
        }
    } else {
        // The switch: a slot with its lever up for 1, down for 0.
        const QRect ranura = caja.adjusted(5, 0, -5, 0);
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        p.setBrush(activa ? QColor(0x2b, 0x4f, 0x9e) : QColor(0xb0, 0xb0, 0xb0));
        p.drawRoundedRect(ranura, 3, 3);
        const int alto = ranura.height() / 2;
        const QRect palanca(ranura.left() + 2, nivel_ ? ranura.top() + 2 : ranura.bottom() - alto,
                            ranura.width() - 4, alto - 1);
        p.setBrush(QColor(0xf4, 0xf4, 0xf4));
        p.drawRoundedRect(palanca, 2, 2);
    }

    p.setPen(paleta.color(activa ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(QRect(0, caja.bottom() + 3, todo.width(), altoTexto), Qt::AlignCenter,
               nivel_ ? QStringLiteral("1") : QStringLiteral("0"));

    if (hasFocus()) {
        QStyleOptionFocusRect foco;
        foco.initFrom(this);
        foco.rect = todo.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &foco, &p, this);
    }
}

// ---------------------------------------------------------------------------------------------
// The window

VentanaPlacaVirtual::VentanaPlacaVirtual(Fuente fuente, QWidget* parent)
    : QWidget(parent, Qt::Window), fuente_(std::move(fuente)) {
    setObjectName(QStringLiteral("PlacaVirtual"));
    setWindowTitle(QStringLiteral("Placa virtual"));

    auto* columna = new QVBoxLayout(this);
    int n = 0;
    const auto& pins = sim::allPins();
    for (int p = 0; p < 5; ++p) {
        const auto puerto = sim::Port(p);
        auto* grupo = new QGroupBox(QStringLiteral("PORT%1").arg(QChar(u'A' + p)), this);
        grupo->setObjectName(grupo->title());
        auto* fila = new QHBoxLayout(grupo);
        fila->setSpacing(2);
        const int primera = n;
        const int bits = sim::pinsOfPort(puerto);
        for (int bit = 0; bit < bits; ++bit)
            patillas_[std::size_t(n++)] = new PatillaPlaca(pins[std::size_t(primera + bit)], grupo);
        // The highest bit on the left, as the port's value is written.
        for (int bit = bits - 1; bit >= 0; --bit) {
            PatillaPlaca* patilla = patillas_[std::size_t(primera + bit)];
            fila->addWidget(patilla);
            connect(patilla, &QAbstractButton::clicked, this,
                    [this, patilla] { Conmutar(patilla); });
        }
        if (puerto == sim::Port::B) {
            fila->addSpacing(8);
            pulsador_ = new QPushButton(QStringLiteral("INT"), grupo);
            pulsador_->setObjectName(QStringLiteral("PulsadorRB0"));
            pulsador_->setAccessibleName(QStringLiteral("Pulsador RB0"));
            pulsador_->setToolTip(QStringLiteral("RB0 a 1 mientras se mantiene pulsado"));
            pulsador_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            fila->addWidget(pulsador_);
            connect(pulsador_, &QPushButton::pressed, this, [this] { Pulsar(true); });
            connect(pulsador_, &QPushButton::released, this, [this] { Pulsar(false); });
        }
        fila->addStretch(1);
        columna->addWidget(grupo);
    }
    // Tab goes through the pins in the order they are shown.
    QWidget* anterior = nullptr;
    for (QGroupBox* grupo : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        auto* fila = static_cast<QHBoxLayout*>(grupo->layout());
        for (int i = 0; i < fila->count(); ++i) {
            QWidget* w = fila->itemAt(i)->widget();
            if (!w) continue;
            if (anterior) setTabOrder(anterior, w);
            anterior = w;
        }
    }

    auto* formulario = new QFormLayout;
    estado_ = new QLabel(this);
    desde_ = new QLabel(this);
    reloj_ = new QLabel(this);
    ciclos_ = new QLabel(this);
    estado_->setObjectName(QStringLiteral("Estado"));
    desde_->setObjectName(QStringLiteral("Desde"));
    reloj_->setObjectName(QStringLiteral("Reloj"));
    ciclos_->setObjectName(QStringLiteral("Ciclos"));
    formulario->addRow(QStringLiteral("Programa:"), estado_);
    formulario->addRow(QStringLiteral("Desde:"), desde_);
    formulario->addRow(QStringLiteral("Reloj:"), reloj_);
    formulario->addRow(QStringLiteral("Ciclos:"), ciclos_);
    columna->addLayout(formulario);
    columna->addStretch(1);

    temporizador_ = new QTimer(this);
    temporizador_->setInterval(kIntervaloMs);
    connect(temporizador_, &QTimer::timeout, this, &VentanaPlacaVirtual::Actualizar);
    Actualizar();
}

VentanaPlacaVirtual::~VentanaPlacaVirtual() = default;

PatillaPlaca* VentanaPlacaVirtual::patilla(sim::Pin pin) const {
    for (PatillaPlaca* p : patillas_)
        if (p->pin().port == pin.port && p->pin().bit == pin.bit) return p;
    return nullptr;
}

VirtualBoardTransport* VentanaPlacaVirtual::placa() const {
    VirtualBoardTransport* t = fuente_ ? fuente_() : nullptr;
    return t && t->isOpen() ? t : nullptr;
}

void VentanaPlacaVirtual::Actualizar() {
    ++refrescos_;
    VirtualBoardTransport* t = placa();
    for (PatillaPlaca* p : patillas_)
        p->setEnabled(t != nullptr);
    if (!t) {
        pulsador_->setEnabled(false);
        estado_->setText(QStringLiteral("la placa virtual no es el puerto abierto"));
        desde_->clear();
        reloj_->clear();
        ciclos_->clear();
        return;
    }
    t->runToNow();
    const VirtualBoard& placa = t->board();
    const sim::Pic16F877& pic = placa.pic();
    for (PatillaPlaca* p : patillas_) {
        const sim::PinState s = sim::pinState(pic, p->pin());
        p->Mostrar(s.output, s.level);
    }
    pulsador_->setEnabled(!patilla({sim::Port::B, 0})->salida());

    const bool enMarcha = placa.running();
    estado_->setText(enMarcha ? QStringLiteral("en marcha") : QStringLiteral("detenido"));
    desde_->setText(
        enMarcha && placa.startAddress() >= 0
            ? QStringLiteral("%1").arg(placa.startAddress(), 4, 16, QLatin1Char('0')).toUpper()
            : QStringLiteral("-"));
    reloj_->setText(TextoReloj(pic.clockHz()));
    ciclos_->setText(QLocale(QLocale::Spanish, QLocale::Spain).toString(t->programCycles()));
}

void VentanaPlacaVirtual::Conmutar(PatillaPlaca* patilla) {
    VirtualBoardTransport* t = placa();
    if (!t || patilla->salida()) return;
    // The program has run up to this moment with the old level; the new one starts now.
    t->runToNow();
    sim::Pic16F877& pic = t->board().pic();
    const sim::Pin pin = patilla->pin();
    const bool nivel = sim::pinState(pic, pin).level;
    pic.setInputLevel(pin.port, pin.bit, !nivel);
    Actualizar();
}

void VentanaPlacaVirtual::Pulsar(bool abajo) {
    VirtualBoardTransport* t = placa();
    if (!t || abajo == pulsado_) return;
    t->runToNow();
    sim::Pic16F877& pic = t->board().pic();
    if (abajo) nivelAntesDePulsar_ = sim::pinState(pic, {sim::Port::B, 0}).level;
    pulsado_ = abajo;
    pic.setInputLevel(sim::Port::B, 0, abajo || nivelAntesDePulsar_);
    Actualizar();
}

void VentanaPlacaVirtual::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Actualizar();
    temporizador_->start();
}

void VentanaPlacaVirtual::hideEvent(QHideEvent* event) {
    temporizador_->stop();
    QWidget::hideEvent(event);
}

} // namespace vireo

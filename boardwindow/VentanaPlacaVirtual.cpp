/*
 * A top-level window that shows the simulated board: a switch or LED for each port pin, an INT
 * button on RB0, the run state and clock, the LCD, the seven-segment displays, the keypad, the
 * potentiometers, the PWM outputs, and tabs for the logic analyzer and the serial memory. The
 * board is fetched through fuente_ on each use, and placa() only hands it out while it is open.
 * Every input first calls runToNow, so the simulation reaches the present before anything changes.
 * While the window is shown, a timer runs Actualizar, which takes on a new board through
 * SeguirPlaca and then reads the pins and parts. The wiring lives in conexiones_, which is saved
 * to archivoConexiones_ and applied to the board again after each change.
 */
#include "boardwindow/VentanaPlacaVirtual.h"

#include "boardwindow/DialogoConexiones.h"
#include "boardwindow/DisplaysSieteSegmentos.h"
#include "boardwindow/ModeloMemoriaSerie.h"
#include "boardwindow/PantallaLcd.h"
#include "boardwindow/Potenciometros.h"
#include "boardwindow/SalidasPwm.h"
#include "boardwindow/TecladoPlaca.h"
#include "boardwindow/VistaAnalizador.h"
#include "frame/Dialogos.h"
#include "virtualboard/PartesPlaca.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTabWidget>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace vireo {

namespace {

// A pin widget's fixed size: the name above, the drawing, and the 0 or 1 below.
constexpr int kAncho = 40;
constexpr int kAlto = 64;
constexpr int kDibujo = 22; // the LED's or the switch's size

// Gives, for example, "salida 1" or "entrada 0". The same text serves as the accessible
// description and, after the pin's name, as the tooltip.
QString Descripcion(bool salida, bool nivel) {
    return (salida ? QStringLiteral("salida ") : QStringLiteral("entrada ")) +
           (nivel ? QLatin1Char('1') : QLatin1Char('0'));
}

// 4000000 gives "4 MHz" and 32768 gives "32,768 kHz". The 'g' format with 10 digits drops trailing
// zeros.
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
    // mostrada_ makes the first call apply even when the values match the fields' initial values.
    if (mostrada_ && salida == salida_ && nivel == nivel_) return;
    mostrada_ = true;
    salida_ = salida;
    nivel_ = nivel;
    // A checkable button is what a screen reader reads as a switch, with its state.
    setCheckable(!salida);
    // An input's switch is checked when its level is 1. An output is not checkable at all.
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

    // The drawing is centred under the name, 4 pixels below the text line.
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
            // A small light highlight near the top left, drawn only on a lit LED.
            p.drawEllipse(caja.adjusted(5, 4, -11, -12));
        }
    } else {
        // The switch: a slot with its lever up for 1, down for 0.
        const QRect ranura = caja.adjusted(5, 0, -5, 0);
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        p.setBrush(activa ? QColor(0x2b, 0x4f, 0x9e) : QColor(0xb0, 0xb0, 0xb0));
        p.drawRoundedRect(ranura, 3, 3);
        const int alto = ranura.height() / 2;
        // The lever fills the upper half of the slot for 1 and the lower half for 0.
        const QRect palanca(ranura.left() + 2, nivel_ ? ranura.top() + 2 : ranura.bottom() - alto,
                            ranura.width() - 4, alto - 1);
        p.setBrush(QColor(0xf4, 0xf4, 0xf4));
        p.drawRoundedRect(palanca, 2, 2);
    }

    p.setPen(paleta.color(activa ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(QRect(0, caja.bottom() + 3, todo.width(), altoTexto), Qt::AlignCenter,
               nivel_ ? QStringLiteral("1") : QStringLiteral("0"));

    // The widget paints itself, so the focus frame has to be drawn here, or keyboard focus would
    // not show.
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

    auto* todo = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    auto* etiquetaVelocidad = new QLabel(QStringLiteral("&Velocidad:"), this);
    velocidad_ = new QComboBox(this);
    velocidad_->setObjectName(QStringLiteral("Velocidad"));
    velocidad_->setAccessibleName(QStringLiteral("Velocidad"));
    velocidad_->addItems({QStringLiteral("Tiempo real"), QStringLiteral("× 0,1"),
                          QStringLiteral("× 0,01"), QStringLiteral("Lo más rápido posible")});
    etiquetaVelocidad->setBuddy(velocidad_);
    botonConexiones_ = new QPushButton(QStringLiteral("&Conexiones…"), this);
    botonConexiones_->setObjectName(QStringLiteral("Conexiones"));
    botonConexiones_->setAccessibleName(QStringLiteral("Conexiones de la placa"));
    arriba->addWidget(etiquetaVelocidad);
    arriba->addWidget(velocidad_);
    arriba->addStretch(1);
    arriba->addWidget(botonConexiones_);
    todo->addLayout(arriba);
    auto* centro = new QHBoxLayout;
    todo->addLayout(centro, 0);
    auto* columna = new QVBoxLayout;
    centro->addLayout(columna);
    // n runs over all the ports' pins. pins[primera + bit] needs allPins to list each port's pins
    // one after another, in the order pinsOfPort counts them.
    int n = 0;
    const auto& pins = sim::allPins();
    for (int p = 0; p < 5; ++p) {
        const auto puerto = sim::Port(p);
        // The five ports become PORTA to PORTE, each in a titled group.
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
            // The INT button sits only in PORTB's row, after its pins.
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
    // Follows each group's layout items in layout order, skipping spacings and stretches, which
    // hold no widget. This way the INT button comes after RB0.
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
    // The parts panel takes the row's spare width.
    centro->addWidget(CrearPartes(), 1);

    pestanas_ = new QTabWidget(this);
    pestanas_->setAccessibleName(QStringLiteral("Analizador y memoria de la placa"));
    pestanas_->setObjectName(QStringLiteral("Pestanas"));
    analizador_ = new VistaAnalizador(pestanas_);
    pestanas_->addTab(analizador_, QStringLiteral("Analizador lógico"));
    memoria_ = new QTableView(pestanas_);
    memoria_->setObjectName(QStringLiteral("Memoria24LC256"));
    memoria_->setAccessibleName(QStringLiteral("Contenido de la memoria 24LC256"));
    modeloMemoria_ = new ModeloMemoriaSerie(memoria_);
    memoria_->setModel(modeloMemoria_);
    memoria_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    memoria_->horizontalHeader()->setDefaultSectionSize(
        memoria_->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 8);
    memoria_->verticalHeader()->setDefaultSectionSize(memoria_->fontMetrics().height() + 4);
    memoria_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    pestanas_->addTab(memoria_, QStringLiteral("Memoria 24LC256"));
    pestanas_->setMinimumHeight(260);
    todo->addWidget(pestanas_, 1);

    connect(velocidad_, &QComboBox::currentIndexChanged, this,
            &VentanaPlacaVirtual::CambiarVelocidad);
    connect(botonConexiones_, &QPushButton::clicked, this, &VentanaPlacaVirtual::AbrirConexiones);
    connect(analizador_, &VistaAnalizador::ExportarVcd, this, &VentanaPlacaVirtual::ExportarVcd);
    // A new choice of pins is saved and wired into the board. The analyzer is then pointed at the
    // board's record again, since rewiring starts a new one. The clock is invalidated so that the
    // next Actualizar redraws the timing at once.
    connect(analizador_, &VistaAnalizador::PatillasElegidas, this, [this](std::uint64_t patillas) {
        conexiones_.patillasAnalizador = patillas;
        conexiones_.Guardar(archivoConexiones_);
        VirtualBoardTransport* t = placa();
        if (!t) return;
        t->runToNow();
        t->board().wireParts(conexiones_);
        analizador_->Poner(&t->board().parts().analizador()); // a new record
        relojAnalizador_.invalidate();
        Actualizar();
    });
    // Changing tab clears the analyzer's wait, so a tab that just came into view is filled at
    // once.
    connect(pestanas_, &QTabWidget::currentChanged, this, [this] {
        relojAnalizador_.invalidate();
        Actualizar();
    });
    // Must come after CrearPartes and after analizador_ exists, because it pushes the read wiring
    // into the potentiometers and the analyzer.
    UsarArchivoConexiones(ConexionesPlaca::ArchivoPredeterminado());

    temporizador_ = new QTimer(this);
    temporizador_->setInterval(kIntervaloMs);
    connect(temporizador_, &QTimer::timeout, this, &VentanaPlacaVirtual::Actualizar);
    // The timer is not started here. showEvent starts it, and this call fills the window before it
    // is first shown.
    Actualizar();
}

// Indexed by the speed box's index, in the same order as its items.
const std::array<double, 4> VentanaPlacaVirtual::kVelocidades = {
    1.0, 0.1, 0.01, VirtualBoardTransport::kAsFastAsPossible};

VentanaPlacaVirtual::~VentanaPlacaVirtual() = default;

QWidget* VentanaPlacaVirtual::CrearPartes() {
    auto* panel = new QWidget(this);
    auto* columna = new QVBoxLayout(panel);
    columna->setContentsMargins(0, 0, 0, 0);
    auto* grupoLcd = new QGroupBox(QStringLiteral("LCD"), panel);
    auto* filaLcd = new QHBoxLayout(grupoLcd);
    lcd_ = new PantallaLcd(grupoLcd);
    filaLcd->addWidget(lcd_);
    filaLcd->addStretch(1);
    columna->addWidget(grupoLcd);

    auto* fila = new QHBoxLayout;
    auto* grupoDisplays = new QGroupBox(QStringLiteral("Displays de 7 segmentos"), panel);
    auto* filaDisplays = new QHBoxLayout(grupoDisplays);
    displays_ = new DisplaysSieteSegmentos(grupoDisplays);
    filaDisplays->addWidget(displays_);
    fila->addWidget(grupoDisplays);
    auto* grupoTeclado = new QGroupBox(QStringLiteral("Teclado"), panel);
    auto* filaTeclado = new QHBoxLayout(grupoTeclado);
    teclado_ = new TecladoPlaca(grupoTeclado);
    filaTeclado->addWidget(teclado_);
    fila->addWidget(grupoTeclado);
    fila->addStretch(1);
    columna->addLayout(fila);

    auto* grupoAnalogico = new QGroupBox(QStringLiteral("Potenciómetros y PWM"), panel);
    auto* columnaAnalogica = new QVBoxLayout(grupoAnalogico);
    potenciometros_ = new Potenciometros(grupoAnalogico);
    pwm_ = new SalidasPwm(grupoAnalogico);
    columnaAnalogica->addWidget(potenciometros_);
    columnaAnalogica->addWidget(pwm_);
    columna->addWidget(grupoAnalogico);
    columna->addStretch(1);

    connect(teclado_, &TecladoPlaca::Tecla, this, &VentanaPlacaVirtual::Tecla);
    connect(potenciometros_, &Potenciometros::Tension, this, &VentanaPlacaVirtual::Tension);
    connect(potenciometros_, &Potenciometros::CanalesElegidos, this, [this](unsigned canales) {
        conexiones_.canales = canales;
        conexiones_.Guardar(archivoConexiones_);
    });
    return panel;
}

void VentanaPlacaVirtual::UsarArchivoConexiones(const QString& archivo) {
    archivoConexiones_ = archivo;
    ConexionesPlaca leidas;
    // Reads into a fresh object, and then the whole wiring replaces conexiones_.
    leidas.Leer(archivo);
    conexiones_ = leidas;
    // MostrarCanales may emit Tension for channels that changed. That reaches Tension and the open
    // board, since the connection was made in CrearPartes.
    potenciometros_->MostrarCanales(conexiones_.canales);
    analizador_->MostrarPatillas(conexiones_.patillasAnalizador);
    if (VirtualBoardTransport* t = placa()) {
        t->board().wireParts(conexiones_);
        analizador_->Poner(&t->board().parts().analizador());
    }
}

void VentanaPlacaVirtual::SeguirPlaca(VirtualBoardTransport* t) {
    // The parts are the board's; a board the panel had not shown gets the panel's wiring,
    // potentiometers and speed (the port's board after a debugging session on another).
    if (t == placaMostrada_) return;
    placaMostrada_ = t;
    PartesPlaca& partes = t->board().parts();
    t->board().wireParts(conexiones_);
    // Sends only the shown channels' voltages. Hidden channels are left as the board has them.
    for (int c = 0; c < Potenciometros::kCanales; ++c)
        if ((potenciometros_->canales() >> c) & 1)
            partes.PonerTension(c, potenciometros_->voltios(c));
    // currentIndex is -1 when the box has no selection, so it is raised to 0 (real time).
    t->setSpeed(kVelocidades[std::size_t(std::max(0, velocidad_->currentIndex()))]);
    relojAnalizador_.invalidate();
}

void VentanaPlacaVirtual::ChipCambiado() {
    // Forgetting the shown board makes the next Actualizar rewire it and set the voltages and
    // speed again, even if fuente_ returns the same pointer.
    placaMostrada_ = nullptr;
    Actualizar();
}

PartesPlaca* VentanaPlacaVirtual::partes() const {
    VirtualBoardTransport* t = placa();
    return t ? &t->board().parts() : nullptr;
}

void VentanaPlacaVirtual::MostrarPartes(VirtualBoardTransport* t) {
    // The blink of the cursor: about 2.5 times a second, as the controller's.
    const bool fase = QTime::currentTime().msecsSinceStartOfDay() / 400 % 2 == 0;
    PartesPlaca* partes = t ? &t->board().parts() : nullptr;
    const sim::LogicAnalyzer* analizador = partes ? &partes->analizador() : nullptr;
    // The analyzer is pointed at a new record only when the board's record really changed, and
    // becomes null when there is no board.
    if (analizador != analizador_->analizador()) analizador_->Poner(analizador);
    modeloMemoria_->Poner(partes ? partes->memoria() : nullptr);
    if (!partes) {
        lcd_->Mostrar(nullptr, fase);
        displays_->Mostrar({}, false);
        // With no board, both PWM outputs read "no es salida" and the LCD shows a blank glass.
        pwm_->Mostrar(0, std::nullopt);
        pwm_->Mostrar(1, std::nullopt);
        return;
    }
    const std::uint64_t ahora = t->board().pic().cycles();
    lcd_->Mostrar(partes->lcd(), fase);
    std::array<std::uint8_t, 4> segmentos{};
    // Each digit's pattern is taken at the present cycle count. Without displays the array stays
    // zeros, and false tells the widget so.
    if (sim::SevenSegment* d = partes->displays())
        for (int i = 0; i < 4; ++i)
            segmentos[std::size_t(i)] = d->pattern(i, ahora);
    displays_->Mostrar(segmentos, partes->displays() != nullptr);
    pwm_->Mostrar(0, partes->CicloPwm(0));
    pwm_->Mostrar(1, partes->CicloPwm(1));
    // The memory table is only re-read while its tab is current and visible.
    if (pestanas_->currentWidget() == memoria_ && memoria_->isVisible())
        modeloMemoria_->Refrescar();
    // The timing view copies the whole record: a few times a second is enough for the eye,
    // and a long record is read less often, so that the copy never takes much of the time.
    if (pestanas_->currentWidget() == analizador_ &&
        (!relojAnalizador_.isValid() || relojAnalizador_.elapsed() >= esperaAnalizadorMs_)) {
        // The clock is started before the copy so that the elapsed time measures how long
        // Refrescar took.
        relojAnalizador_.start();
        analizador_->Refrescar(ahora);
        // Example: a copy of 50 ms sets a wait of 500 ms, so copying takes at most about 1/11 of
        // the time. The wait is never under 200 ms.
        esperaAnalizadorMs_ = std::max<qint64>(200, 10 * relojAnalizador_.elapsed());
        // Restarts the clock so that the wait counts from the end of the copy.
        relojAnalizador_.start();
    }
}

void VentanaPlacaVirtual::Tecla(int fila, int columna, bool pulsada) {
    // A key held on the PC's keyboard shows as a held button too.
    teclado_->MostrarPulsada(fila, columna, pulsada);
    VirtualBoardTransport* t = placa();
    if (!t) return;
    // The program runs up to now with the old key state, and the new state starts from this
    // instant.
    t->runToNow();
    t->board().parts().Tecla(fila, columna, pulsada);
}

void VentanaPlacaVirtual::Tension(int canal, double voltios, bool visible) {
    VirtualBoardTransport* t = placa();
    if (!t) return;
    t->runToNow();
    // A hidden potentiometer reaches the board as no voltage at all, rather than as its last
    // value.
    t->board().parts().PonerTension(canal, visible ? std::optional<double>(voltios) : std::nullopt);
}

void VentanaPlacaVirtual::CambiarVelocidad(int indice) {
    if (VirtualBoardTransport* t = placa())
        t->setSpeed(kVelocidades[std::size_t(std::clamp(indice, 0, 3))]);
}

void VentanaPlacaVirtual::AbrirConexiones() {
    // Without a dialog service nothing opens.
    if (!dialogos_) return;
    DialogoConexiones dialogo(this);
    dialogo.Poner(conexiones_);
    if (dialogos_->Modal(dialogo) != QDialog::Accepted) return;
    const ConexionesPlaca nuevas = dialogo.conexiones();
    // A wiring that Conflicto reports is dropped silently, and the old wiring stays.
    if (nuevas.Conflicto()) return;
    conexiones_ = nuevas;
    // A failed save is reported, but the new wiring is still applied to the board below.
    if (!conexiones_.Guardar(archivoConexiones_))
        dialogos_->Error(QStringLiteral("No se han podido guardar las conexiones de la placa en "
                                        "%1.")
                             .arg(QDir::toNativeSeparators(archivoConexiones_)));
    if (VirtualBoardTransport* t = placa()) {
        t->runToNow();
        t->board().wireParts(conexiones_);
    }
    Actualizar();
}

void VentanaPlacaVirtual::ExportarVcd() {
    VirtualBoardTransport* t = placa();
    if (!dialogos_ || !t) return;
    t->runToNow();
    // The dump is taken up to the present cycle before the file dialog opens, so it matches the
    // moment the user asked.
    const QByteArray vcd = t->board().parts().analizador().vcd(t->board().pic().cycles());
    OpcionesArchivo opciones{QStringLiteral("Exportar VCD"), QStringLiteral("placa.vcd"),
                             QStringLiteral("vcd"),
                             QStringLiteral("Volcado VCD|*.vcd|Todos los archivos|*.*"), QString()};
    const std::optional<QString> ruta = dialogos_->GuardarArchivo(opciones);
    if (!ruta) return;
    QSaveFile fichero(*ruta);
    // QSaveFile only replaces the target on commit, so a failed write leaves an existing file as
    // it was.
    if (!fichero.open(QIODevice::WriteOnly) || fichero.write(vcd) != vcd.size() ||
        !fichero.commit())
        dialogos_->Error(
            QStringLiteral("No se ha podido escribir %1.").arg(QDir::toNativeSeparators(*ruta)));
}

void VentanaPlacaVirtual::keyPressEvent(QKeyEvent* event) {
    // Only a key with a single character that Keypad::place maps gives a keypad place. Other keys
    // go to QWidget.
    const auto lugar =
        event->text().size() == 1 ? sim::Keypad::place(event->text()[0]) : std::nullopt;
    if (!lugar) return QWidget::keyPressEvent(event);
    // Auto-repeat is ignored, so a held key gives one press and one release, but the event is
    // still accepted.
    if (!event->isAutoRepeat()) Tecla(lugar->first, lugar->second, true);
    event->accept();
}

void VentanaPlacaVirtual::keyReleaseEvent(QKeyEvent* event) {
    const auto lugar =
        event->text().size() == 1 ? sim::Keypad::place(event->text()[0]) : std::nullopt;
    if (!lugar) return QWidget::keyReleaseEvent(event);
    if (!event->isAutoRepeat()) Tecla(lugar->first, lugar->second, false);
    event->accept();
}

PatillaPlaca* VentanaPlacaVirtual::patilla(sim::Pin pin) const {
    for (PatillaPlaca* p : patillas_)
        if (p->pin().port == pin.port && p->pin().bit == pin.bit) return p;
    return nullptr;
}

VirtualBoardTransport* VentanaPlacaVirtual::placa() const {
    // An empty fuente_, a null board and a closed board all count as no board.
    VirtualBoardTransport* t = fuente_ ? fuente_() : nullptr;
    return t && t->isOpen() ? t : nullptr;
}

void VentanaPlacaVirtual::Actualizar() {
    ++refrescos_;
    VirtualBoardTransport* t = placa();
    // Without a board, the pins, keypad, potentiometers and export button are disabled.
    for (PatillaPlaca* p : patillas_)
        p->setEnabled(t != nullptr);
    for (QWidget* w : {static_cast<QWidget*>(teclado_), static_cast<QWidget*>(potenciometros_),
                       static_cast<QWidget*>(analizador_->botonExportar())})
        w->setEnabled(t != nullptr);
    // The chip in the socket, in the title: what the user set the board to.
    setWindowTitle(t ? QStringLiteral("Placa virtual: %1").arg(t->board().part().displayName())
                     : QStringLiteral("Placa virtual"));
    if (!t) {
        MostrarPartes(nullptr);
        pulsador_->setEnabled(false);
        // With no open board, the status says so and the other readings are cleared.
        estado_->setText(QStringLiteral("la placa virtual no es el puerto abierto"));
        desde_->clear();
        reloj_->clear();
        ciclos_->clear();
        return;
    }
    // SeguirPlaca comes before runToNow, so a newly taken-on board runs with the window's wiring
    // and speed.
    SeguirPlaca(t);
    t->runToNow();
    MostrarPartes(t);
    const VirtualBoard& placa = t->board();
    const sim::Pic16F87x& pic = placa.pic();
    for (PatillaPlaca* p : patillas_) {
        const sim::PinState s = sim::pinState(pic, p->pin());
        p->Mostrar(s.output, s.level);
    }
    // The INT button works only while RB0 is an input. This relies on a widget for RB0 existing.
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
    // An output pin's level comes from the program, so clicking it does nothing.
    if (!t || patilla->salida()) return;
    // The program has run up to this moment with the old level; the new one starts now.
    t->runToNow();
    sim::Pic16F87x& pic = t->board().pic();
    const sim::Pin pin = patilla->pin();
    // The new input level is the opposite of the level the pin reads now.
    const bool nivel = sim::pinState(pic, pin).level;
    pic.setInputLevel(pin.port, pin.bit, !nivel);
    Actualizar();
}

void VentanaPlacaVirtual::Pulsar(bool abajo) {
    VirtualBoardTransport* t = placa();
    // A repeated press or release with no change in between is ignored.
    if (!t || abajo == pulsado_) return;
    t->runToNow();
    sim::Pic16F87x& pic = t->board().pic();
    // Remembers RB0's level before the press, so that releasing the button returns to it. If the
    // level was 1, it stays 1.
    if (abajo) nivelAntesDePulsar_ = sim::pinState(pic, {sim::Port::B, 0}).level;
    pulsado_ = abajo;
    // While held, RB0 reads 1. On release it goes back to the remembered level.
    pic.setInputLevel(sim::Port::B, 0, abajo || nivelAntesDePulsar_);
    Actualizar();
}

void VentanaPlacaVirtual::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Fills the window at once instead of waiting for the timer's first tick.
    Actualizar();
    temporizador_->start();
}

void VentanaPlacaVirtual::hideEvent(QHideEvent* event) {
    // The timer stops while the window is hidden, so nothing refreshes or runs the board from
    // here.
    temporizador_->stop();
    QWidget::hideEvent(event);
}

} // namespace vireo

/*
 * Builds the terminal window: status labels over two tabs, one for received text with a send row,
 * the other for the graph page. Recibidos sends every chunk from LineaPrograma three ways:
 * rendered text to the view, lines split by divisor_ to the graph, and a check of the virtual
 * board's framing errors. The prestada, recuperada and perdida signals close the open line and
 * refresh the status, and perdida_ stays set until the line is lent again. Sending encodes the
 * typed text as hex bytes or in the chosen encoding, adds a line ending and keeps a history.
 */
#include "terminal/VentanaTerminal.h"

#include "base/Hex.h"
#include "base/Mensajes.h"
#include "frame/Anfitrion.h"
#include "frame/Dialogos.h"
#include "link/Canal.h"
#include "link/LineaPrograma.h"
#include "terminal/PaginaGrafica.h"
#include "terminal/VistaTerminal.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

namespace vireo {

namespace {

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto,
                   const QString& accesible) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    b->setAccessibleName(accesible);
    return b;
}

QComboBox* Lista(QWidget* padre, const char* nombre, const QString& accesible,
                 const QStringList& opciones) {
    auto* c = new QComboBox(padre);
    c->setObjectName(QLatin1String(nombre));
    c->setAccessibleName(accesible);
    c->addItems(opciones);
    return c;
}

const QString kPrograma = QStringLiteral(
    "El programa tiene la línea: lo que envía se muestra aquí y lo escrito abajo le llega.");

const QString kOtraVelocidad = QStringLiteral(
    "Llegan errores de trama: el programa parece transmitir a otra velocidad que la línea "
    "(38400 baudios 8N1). Revise SPBRG y BRGH: con 20 MHz, SPBRG = 32 y BRGH = 1.");

} // namespace

// Delegates to the main constructor with the main window as parent, then adds the menu command,
// whose Terminal1Click only shows, raises and activates the same window.
VentanaTerminal::VentanaTerminal(Anfitrion& anfitrion)
    : VentanaTerminal(anfitrion.ctx.canal, anfitrion.ctx.dialogos, &anfitrion.ventana()) {
    Terminal1 = anfitrion.menu(QStringLiteral("Ejecucin1"))->addAction(QStringLiteral("Terminal"));
    Terminal1->setObjectName(QStringLiteral("Terminal1"));
    Terminal1->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    connect(Terminal1, &QAction::triggered, this, &VentanaTerminal::Terminal1Click);
}

void VentanaTerminal::Terminal1Click() {
    show();
    raise();
    activateWindow();
}

// linea_ is created first because MostrarEstado and the connections below use it; the window is
// its parent.
VentanaTerminal::VentanaTerminal(Canal& canal, Dialogos& dialogos, QWidget* parent)
    : QWidget(parent, Qt::Window), canal_(canal), dialogos_(dialogos) {
    setObjectName(QStringLiteral("VentanaTerminal"));
    setWindowTitle(QStringLiteral("Terminal"));
    setAccessibleName(QStringLiteral("Terminal"));
    linea_ = new LineaPrograma(canal, this);

    Estado = new QLabel(this);
    Estado->setObjectName(QStringLiteral("Estado"));
    Estado->setWordWrap(true);
    Ajustes = new QLabel(QStringLiteral("Línea: ") + mensajes::kAjustesLinea, this);
    Ajustes->setObjectName(QStringLiteral("Ajustes"));
    // The hint starts hidden; MirarVelocidad shows it and only prestada hides it again.
    pista_ = new QLabel(this);
    pista_->setObjectName(QStringLiteral("PistaVelocidad"));
    pista_->setWordWrap(true);
    pista_->hide();

    // ---- The terminal tab ----
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("PaginaTerminal"));
    Mostrar = Lista(pagina, "Mostrar", QStringLiteral("Mostrar como"),
                    {QStringLiteral("Texto"), QStringLiteral("Hexadecimal")});
    Codificacion1 = Lista(pagina, "Codificacion1", QStringLiteral("Codificación del texto"),
                          {QStringLiteral("UTF-8"), QStringLiteral("Latin-1")});
    MarcaTiempo = new QCheckBox(QStringLiteral("&Hora en cada línea"), pagina);
    MarcaTiempo->setObjectName(QStringLiteral("MarcaTiempo"));
    MarcaTiempo->setAccessibleName(QStringLiteral("Hora en cada línea"));
    Pausa = Boton(pagina, "Pausa", QStringLiteral("&Pausa"), QStringLiteral("Pausa"));
    Pausa->setCheckable(true);
    Limpiar = Boton(pagina, "Limpiar", QStringLiteral("&Limpiar"), QStringLiteral("Limpiar"));
    GuardarTexto = Boton(pagina, "GuardarTexto", QStringLiteral("&Guardar…"),
                         QStringLiteral("Guardar lo recibido"));
    Vista = new VistaTerminal(pagina);
    Vista->setObjectName(QStringLiteral("Vista"));
    Vista->setAccessibleName(QStringLiteral("Recibido del programa"));

    TextoEnviar = new QComboBox(pagina);
    TextoEnviar->setObjectName(QStringLiteral("TextoEnviar"));
    TextoEnviar->setAccessibleName(QStringLiteral("Texto a enviar"));
    TextoEnviar->setEditable(true);
    TextoEnviar->setInsertPolicy(QComboBox::NoInsert);
    TextoEnviar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    TextoEnviar->lineEdit()->setPlaceholderText(QStringLiteral("Texto para el programa"));
    // Item order must match the Final enum and kFinales in EnviarClick, so that index 3 sends
    // CR+LF.
    FinalLinea = Lista(pagina, "FinalLinea", QStringLiteral("Final de línea"),
                       {QStringLiteral("Nada"), QStringLiteral("CR"), QStringLiteral("LF"),
                        QStringLiteral("CR+LF")});
    EnviarHex = new QCheckBox(QStringLiteral("He&x"), pagina);
    EnviarHex->setObjectName(QStringLiteral("EnviarHex"));
    EnviarHex->setAccessibleName(QStringLiteral("Enviar bytes en hexadecimal"));
    EnviarHex->setToolTip(QStringLiteral("Bytes en hexadecimal separados por espacios: 72 0D"));
    Enviar = Boton(pagina, "Enviar", QStringLiteral("&Enviar"), QStringLiteral("Enviar"));
    aviso_ = new QLabel(pagina);
    aviso_->setObjectName(QStringLiteral("AvisoEnvio"));
    aviso_->setWordWrap(true);

    auto* opciones = new QHBoxLayout;
    opciones->addWidget(Mostrar);
    opciones->addWidget(Codificacion1);
    opciones->addWidget(MarcaTiempo);
    opciones->addStretch(1);
    opciones->addWidget(Pausa);
    opciones->addWidget(Limpiar);
    opciones->addWidget(GuardarTexto);
    auto* envio = new QHBoxLayout;
    envio->addWidget(TextoEnviar, 1);
    envio->addWidget(FinalLinea);
    envio->addWidget(EnviarHex);
    envio->addWidget(Enviar);
    auto* columna = new QVBoxLayout(pagina);
    columna->addLayout(opciones);
    columna->addWidget(Vista, 1);
    columna->addLayout(envio);
    columna->addWidget(aviso_);

    // ---- The tabs ----
    Grafica1 = new PaginaGrafica(dialogos, this);
    Pestanas = new QTabWidget(this);
    Pestanas->setAccessibleName(QStringLiteral("Terminal y gráfica"));
    Pestanas->setObjectName(QStringLiteral("Pestanas"));
    Pestanas->addTab(pagina, QStringLiteral("Terminal"));
    Pestanas->addTab(Grafica1, QStringLiteral("Gráfica"));
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Estado);
    todo->addWidget(Ajustes);
    todo->addWidget(pista_);
    todo->addWidget(Pestanas, 1);
    resize(720, 480);

    connect(linea_, &LineaPrograma::recibidos, this, &VentanaTerminal::Recibidos);
    // A new loan of the line starts clean: the lost flag, the send warning and the speed hint are
    // reset, so the hint can appear again in the new run.
    connect(linea_, &LineaPrograma::prestada, this, [this] {
        perdida_ = false;
        Avisar({});
        pista_->clear();
        pista_->hide();
        MostrarEstado();
    });
    connect(linea_, &LineaPrograma::recuperada, this, [this] {
        // A line the program left unfinished ends where the monitor took over.
        Vista->Agregar(texto_.TerminarLinea());
        divisor_.Vaciar();
        MostrarEstado();
    });
    // Unlike recuperada, this does not empty divisor_. The open line is closed, then a marker line
    // follows that already ends in a newline.
    connect(linea_, &LineaPrograma::perdida, this, [this] {
        perdida_ = true;
        Vista->Agregar(texto_.TerminarLinea() + QStringLiteral("— ") + mensajes::kLineaPerdida +
                       QStringLiteral(" —\n"));
        MostrarEstado();
    });
    connect(Mostrar, &QComboBox::currentIndexChanged, this, &VentanaTerminal::OpcionesCambiadas);
    connect(Codificacion1, &QComboBox::currentIndexChanged, this,
            &VentanaTerminal::OpcionesCambiadas);
    connect(MarcaTiempo, &QCheckBox::toggled, this, &VentanaTerminal::OpcionesCambiadas);
    connect(Pausa, &QPushButton::toggled, Vista, &VistaTerminal::Pausar);
    connect(Limpiar, &QPushButton::clicked, Vista, &VistaTerminal::Limpiar);
    connect(GuardarTexto, &QPushButton::clicked, this, &VentanaTerminal::GuardarTextoClick);
    connect(Enviar, &QPushButton::clicked, this, &VentanaTerminal::EnviarClick);
    connect(TextoEnviar->lineEdit(), &QLineEdit::returnPressed, this,
            &VentanaTerminal::EnviarClick);
    MostrarEstado();
}

VentanaTerminal::~VentanaTerminal() = default;

// The time is taken once per chunk, so every line started in the same chunk gets the same stamp.
void VentanaTerminal::Recibidos(const QByteArray& bytes) {
    Vista->Agregar(texto_.Agregar(bytes, QTime::currentTime()));
    Grafica1->AgregarLineas(divisor_.Agregar(bytes));
    MirarVelocidad();
}

// Only the virtual board can tell: its end of the line sees every framing error, where a real
// port would only show the garbage.
void VentanaTerminal::MirarVelocidad() {
    ByteTransport* t = canal_.transporte();
    VirtualBoardTransport* placa = t ? t->virtualBoard() : nullptr;
    // Returns at once when there is no virtual board, when the hint is already showing, or when
    // there are no framing errors, so the text is set only when the hint goes from hidden to
    // shown.
    if (!placa || !pista_->isHidden() || placa->board().lineFramingErrors() == 0) return;
    pista_->setText(kOtraVelocidad);
    pista_->show();
}

QString VentanaTerminal::pistaVelocidad() const {
    return pista_->text();
}

QString VentanaTerminal::estado() const {
    return Estado->text();
}

QString VentanaTerminal::avisoEnvio() const {
    return aviso_->text();
}

void VentanaTerminal::MostrarEstado() {
    // A lost line takes precedence; otherwise the text depends on whether LineaPrograma reports
    // itself active.
    if (perdida_)
        Estado->setText(mensajes::kLineaPerdida);
    else if (linea_->activa())
        Estado->setText(kPrograma);
    else
        Estado->setText(mensajes::kLineaDelMonitor);
}

void VentanaTerminal::Avisar(const QString& texto) {
    aviso_->setText(texto);
}

void VentanaTerminal::OpcionesCambiadas() {
    TextoTerminal::Opciones o;
    // Index 1 means Hexadecimal in Mostrar and Latin-1 in Codificacion1, as in the item order
    // above. The encoding box is disabled in hex view, yet EnviarClick still reads its index.
    o.hex = Mostrar->currentIndex() == 1;
    o.codificacion = Codificacion1->currentIndex() == 1 ? Codificacion::Latin1 : Codificacion::Utf8;
    o.marcaTiempo = MarcaTiempo->isChecked();
    Codificacion1->setEnabled(!o.hex);
    // Cambiar returns "\n" when a line was open, so the next line starts under the new options.
    Vista->Agregar(texto_.Cambiar(o));
}

// Hex mode sends exactly the parsed bytes with no ending; text mode encodes and appends the chosen
// ending. An empty result, such as empty text with ending Nada, sends nothing and leaves the
// warning untouched.
void VentanaTerminal::EnviarClick() {
    const QString escrito = TextoEnviar->currentText();
    QByteArray bytes;
    if (EnviarHex->isChecked()) {
        const std::optional<QByteArray> leidos = LeerBytesHex(escrito);
        if (!leidos) {
            Avisar(QStringLiteral("Escriba bytes en hexadecimal separados por espacios, como "
                                  "«72 0D»."));
            return;
        }
        bytes = *leidos;
    } else {
        bytes = Codificacion1->currentIndex() == 1 ? escrito.toLatin1() : escrito.toUtf8();
        static const char* const kFinales[] = {"", "\r", "\n", "\r\n"};
        // The clamp keeps the index inside kFinales, so -1 from an empty selection sends no
        // ending.
        bytes += kFinales[std::clamp(FinalLinea->currentIndex(), 0, 3)];
    }
    if (bytes.isEmpty()) return;
    QString porque;
    // On refusal the reason becomes the warning and the status is redrawn from the line's current
    // state; the typed text stays in the box.
    if (!linea_->Enviar(bytes, &porque)) {
        Avisar(porque);
        MostrarEstado();
        return;
    }
    Avisar({});
    // The history: the newest first, each text once.
    const int antes = TextoEnviar->findText(escrito, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (antes >= 0) TextoEnviar->removeItem(antes);
    TextoEnviar->insertItem(0, escrito);
    while (TextoEnviar->count() > kHistorialMaximo)
        TextoEnviar->removeItem(TextoEnviar->count() - 1);
    // Index -1 plus clearing leaves the box empty instead of showing the entry just inserted.
    TextoEnviar->setCurrentIndex(-1);
    TextoEnviar->clearEditText();
}

void VentanaTerminal::GuardarTextoClick() {
    // Moves text still waiting for the refresh into the document so the file includes it; while
    // the view is paused Volcar returns without doing so, and that waiting text is not saved.
    Vista->Volcar();
    OpcionesArchivo opciones;
    opciones.titulo = QStringLiteral("Guardar lo recibido");
    opciones.extension = QStringLiteral("txt");
    opciones.filtro = QStringLiteral("Texto|*.txt|Todos los archivos|*.*");
    opciones.directorio = directorio_;
    const std::optional<QString> ruta = dialogos_.GuardarArchivo(opciones);
    if (!ruta) return;
    directorio_ = QFileInfo(*ruta).absolutePath();
    // Saved as UTF-8 whatever the display encoding, with timestamps and control pictures exactly
    // as shown.
    const QByteArray datos = Vista->toPlainText().toUtf8();
    QSaveFile fichero(*ruta);
    if (!fichero.open(QIODevice::WriteOnly) || fichero.write(datos) != datos.size() ||
        !fichero.commit())
        dialogos_.Mensaje(QStringLiteral("No es posible guardar el archivo %1").arg(*ruta));
}

} // namespace vireo

#include "app/TForm1.h"

#include "app/TAboutBox.h"
#include "app/TManualUsuario.h"
#include "app/TSplashScreen1.h"
#include "base/Mensajes.h"
#include "boardwindow/OrdenesPlacaVirtual.h"
#include "debugwindows/ControlDepuracion.h"
#include "debugwindows/SesionDepuracion.h"
#include "link/PortDescription.h"
#include "link/Ports.h"
#include "operations/OrdenesPlaca.h"
#include "operations/TForm2.h"
#include "operations/TForm4.h"
#include "operations/TForm5.h"
#include "portchooser/OrdenElegirPuerto.h"
#include "source/EditorCodigo.h"
#include "source/PaginaEditor.h"
#include "source/TForm3.h"
#include "terminal/VentanaTerminal.h"
#include "views/EdicionCeldas.h"
#include "views/PaginaPrograma.h"
#include "views/PaginasDatos.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace vireo {

namespace {

// The client area the window is laid out for; it may grow, never below what the pages need.
constexpr int kAnchoCliente = 650;
constexpr int kAltoCliente = 414;

// The number the channel opens: PuertoActual, or the virtual board's.
int PuertoEnUso(const Configuracion& config) {
    return config.PlacaVirtual ? kVirtualBoardPort : config.PuertoActual;
}

QString DispositivoEnUso(const Configuracion& config) {
    return deviceForPort(PuertoEnUso(config), config.DispositivoAsignado(PuertoEnUso(config)));
}

// What the title and the status bar call the board in use: "placa virtual", or the device with
// the system's description of it.
QString NombrePlaca(const Configuracion& config) {
    const PortDescription placa = PortDescription::of(DispositivoEnUso(config));
    if (placa.description == QLatin1String("-")) return placa.device;
    if (placa.device.compare(QLatin1String("virtual"), Qt::CaseInsensitive) == 0)
        return placa.description;
    return placa.device + QStringLiteral(", ") + placa.description;
}

} // namespace

TForm1::TForm1(Contexto& contexto, QWidget* parent) : QMainWindow(parent), ctx(contexto) {
    setObjectName(QStringLiteral("Form1"));
    TituloEditor = kPrefijoTitulo;
    TituloPrograma = kPrefijoTitulo;
    ArchivoPuertos = Configuracion::ArchivoPuertosPredeterminado();
    PonerTitulo(kPrefijoTitulo);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel1"));
    setCentralWidget(central);

    CrearMenus();
    CrearBarras();
    CrearPaginas();
    CrearBarraEstado();
    ConectarMenus();
    ConectarBotones();
    ConectarPaginas();
    ConectarCanal();
    // The port and source services the features use.
    Funciones->dispositivoEnUso = [this] { return DispositivoEnUso(ctx.config); };
    Funciones->usarPuerto = [this](int puerto, const QString& dispositivo) {
        UsarPuerto(puerto, dispositivo);
    };
    Funciones->dejarFuente = [this] {
        return !ProyectoAbierto() || !TabSheet1->TextoModificado() || DejarProyecto();
    };
    Funciones->abrirFuente = [this](const QString& ruta) { return AbrirFuente(ruta); };
    Funciones->guardarPuertos = [this] { GuardarPuertos(); };
    CrearFunciones();
    FormCreate();
}

TForm1::~TForm1() {
    // The pins panel leaves the board's pins while the port that holds the board is still there.
    delete Placa;
    Placa = nullptr;
    ctx.canal.alPerderPuerto = nullptr;
    ctx.canal.alFallarTransporte = nullptr;
}

void TForm1::HabilitarPlaca(bool on) {
    TabSheet2->HabilitarPlaca(on);
    TabSheet3->HabilitarPlaca(on);
    TabSheet4->HabilitarPlaca(on);
    LeerMemoria1->menuAction()->setEnabled(on);
    for (QAction* a :
         {TestCARD1, CopiarPICTarjeta1, LeerTarjPIC1, Ejecucin2, Ejecucindesde1, Verificar1})
        a->setEnabled(on);
    for (QToolButton* b : {ToolButton12, ToolButton13, ToolButton14, ToolButton16, ToolButton17})
        b->setEnabled(on);
    emit Funciones->placaHabilitada(on);
}

void TForm1::HabilitarEdicion(bool on) {
    for (QAction* a : {Copiar1, Cortar1, Pegar1, SeleccionarTodo1, Buscar1, Reemplazar1})
        a->setEnabled(on);
    for (QToolButton* b : {ToolButton6, ToolButton7, ToolButton8, ToolButton10, ToolButton11})
        b->setEnabled(on);
    emit Funciones->edicionHabilitada(on);
}

void TForm1::ActualizarEstadoPuerto() {
    const QString dispositivo = DispositivoEnUso(ctx.config);
    const QString nombre = NombrePlaca(ctx.config);
    QString texto =
        ctx.config.PlacaVirtual
            ? QStringLiteral("Placa virtual: ")
            : QStringLiteral("Puerto COM%1 (%2): ").arg(ctx.config.PuertoActual).arg(nombre);
    const ByteTransport* transporte = ctx.canal.transporte();
    if (presencia_ == Presencia::Ausente) {
        texto +=
            QStringLiteral("el dispositivo ha desaparecido (¿se ha desconectado el adaptador?)");
    } else if (presencia_ == Presencia::Vuelto) {
        texto += QStringLiteral("el dispositivo está conectado; pulse F2 para abrirlo");
    } else if (transporte && transporte->isOpen()) {
        texto += ctx.canal.puertoPerdido() ? QStringLiteral("conexión perdida")
                                           : QStringLiteral("abierto");
    } else {
        texto += QStringLiteral("no abierto");
        const QString porque = transporte ? describeOpenFailure(*transporte, dispositivo)
                                          : describeOpenError(OpenError::Other, dispositivo);
        if (!porque.isEmpty()) texto += QStringLiteral(". ") + porque;
    }
    EstadoPuerto->setText(texto);
    // The board the user chose in the window is named in the caption as well.
    placaEnTitulo_ = ctx.config.PlacaVirtual ||
                             !ctx.config.DispositivoAsignado(ctx.config.PuertoActual).isEmpty()
                         ? nombre
                         : QString();
    PonerTitulo(tituloBase_);
    emit Funciones->puertoCambiado();
}

void TForm1::PonerTitulo(const QString& titulo) {
    tituloBase_ = titulo;
    setWindowTitle(
        placaEnTitulo_.isEmpty() ? titulo : titulo + QStringLiteral("  [%1]").arg(placaEnTitulo_));
}

void TForm1::FormCreate() {
    // The font boxes and the column widths are set by the pages that own them; what is left
    // is the window's size, known only now that every page has its contents.
    const int extra = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    resize(QSize(kAnchoCliente, kAltoCliente + extra).expandedTo(minimumSizeHint()));
    if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        QRect marco = frameGeometry();
        marco.moveCenter(pantalla->availableGeometry().center());
        move(marco.topLeft());
    }
}

void TForm1::FormShow() {
    TabSheet1->FijarTabulaciones();
    DirectorioInicial = QDir::currentPath();
    LeerConfiguracion();
    AbrirPuertoEnUso();
    ActualizarEstadoPuerto();
    MarcarPuertoEnUso();
    ctx.esperar(1000);
    if (SplashScreen1) SplashScreen1->hide();
    if (ctx.protocolo.Sincronizar()) {
        HabilitarPlaca(true);
    } else {
        ctx.dialogos.Caja(QStringLiteral("Sincronización inicial fallida"), mensajes::kError);
        HabilitarPlaca(false);
        emit Funciones->sinPlaca();
    }
    ActualizarEstadoPuerto();
    VigiaPuerto->start();
    HabilitarEdicion(false);
    InicializarRejillas(32);
    InicializarRejillas(64);
    InicializarRejillas(80);
    InicializarRejillas(512);
    ctx.memoria.BorrarImagenPrograma();
}

void TForm1::FormClose() {
    ctx.canal.CerrarPuerto();
    if (SplashScreen1) SplashScreen1->Cerrar();
}

void TForm1::BSincroClick() {
    // A port that is not open, or whose device went away and came back, is opened again first:
    // the adapter plugged in after start needs no restart.
    const ByteTransport* transporte = ctx.canal.transporte();
    if (!transporte || !transporte->isOpen() || ctx.canal.puertoPerdido() ||
        presencia_ != Presencia::Presente)
        AbrirPuertoEnUso();
    if (ctx.protocolo.Sincronizar()) {
        HabilitarPlaca(true);
        emit Funciones->placaContesto();
    } else {
        ctx.dialogos.Caja(mensajes::kSincronizacionFallida, mensajes::kError);
    }
    ActualizarEstadoPuerto();
}

void TForm1::AbrirPuertoEnUso() {
    const QString dispositivo = DispositivoEnUso(ctx.config);
    const bool vigilado = dispositivo.startsWith(QLatin1Char('/'));
    presencia_ =
        !vigilado || QFileInfo::exists(dispositivo) ? Presencia::Presente : Presencia::Nunca;
    ctx.canal.AbrirPuerto(PuertoEnUso(ctx.config));
}

void TForm1::MarcarPuertoEnUso() {
    // The virtual board's own action marks itself when the frame tells the port changed.
    if (!ctx.config.PlacaVirtual)
        (ctx.config.PuertoActual == 2 ? COMM21 : COMM11)->setChecked(true);
    emit Funciones->puertoCambiado();
}

void TForm1::VigilarPuerto() {
    const QString dispositivo = DispositivoEnUso(ctx.config);
    // Only a device node can be looked for; the virtual board and COM names cannot go away.
    if (!dispositivo.startsWith(QLatin1Char('/'))) return;
    const bool esta = QFileInfo::exists(dispositivo);
    Presencia ahora = presencia_;
    if (!esta && presencia_ == Presencia::Presente)
        ahora = Presencia::Ausente;
    else if (esta && (presencia_ == Presencia::Ausente || presencia_ == Presencia::Nunca))
        ahora = Presencia::Vuelto;
    if (ahora == presencia_) return;
    presencia_ = ahora;
    ActualizarEstadoPuerto();
}

void TForm1::CambiarPuerto(int puerto) {
    ctx.canal.CerrarPuerto();
    ctx.config.PuertoActual = puerto;
    GuardarConfiguracion();
    if (ctx.config.PlacaVirtual) {
        ctx.config.PlacaVirtual = false;
        GuardarPuertos();
    }
    AbrirPuertoEnUso();
    MarcarPuertoEnUso();
    ActualizarEstadoPuerto();
}

void TForm1::UsarPuerto(int puerto, const QString& dispositivo) {
    if (puerto != kVirtualBoardPort) {
        // The device is kept before the port opens, so that the port opens on it.
        if (!dispositivo.isEmpty()) ctx.config.DispositivoPuerto[puerto - 1] = dispositivo;
        ctx.config.PlacaVirtual = false;
        GuardarPuertos();
        CambiarPuerto(puerto);
        return;
    }
    ctx.canal.CerrarPuerto();
    if (!ctx.config.PlacaVirtual) {
        ctx.config.PlacaVirtual = true;
        GuardarPuertos();
    }
    AbrirPuertoEnUso();
    MarcarPuertoEnUso();
    ActualizarEstadoPuerto();
}

void TForm1::GuardarPuertos() {
    if (ctx.config.GuardarPuertos(ArchivoPuertos) || avisoPuertos_) return;
    avisoPuertos_ = true;
    ctx.dialogos.Mensaje(QStringLiteral("No es posible guardar la elección de puerto en %1")
                             .arg(QDir::toNativeSeparators(ArchivoPuertos)));
}

void TForm1::COMM11Click() {
    CambiarPuerto(1);
}

void TForm1::COMM21Click() {
    CambiarPuerto(2);
}

void TForm1::SeguirHojaVisible() {
    QWidget* ahora = PageControl1->isVisibleTo(this) ? PageControl1->currentWidget() : nullptr;
    if (ahora == hojaVisible_) return;
    QWidget* antes = hojaVisible_;
    hojaVisible_ = ahora;
    if (antes == TabSheet1) TabSheet1Hide();
    if (ahora == TabSheet1)
        TabSheet1Show();
    else if (ahora == TabSheet2)
        TabSheet2Show();
    else if (ahora == TabSheet3)
        TabSheet3Show();
    else if (ahora == TabSheet4)
        TabSheet4Show();
}

void TForm1::TabSheet1Show() {
    Guardar1->setEnabled(true);
    ToolButton3->setEnabled(true);
    EscrRangoMemo1->setEnabled(false);
    if (TabSheet1->EnsamblarHabilitado()) Ensamblar1->setEnabled(true);
    HabilitarEdicion(true);
    PonerTitulo(TituloEditor);
    MostrarPosicionCursor(TabSheet1->Texto->lineaActual(), TabSheet1->Texto->columnaActual());
    PosicionCursor->show();
}

void TForm1::MostrarPosicionCursor(int linea, int columna) {
    PosicionCursor->setText(QStringLiteral("Línea %1, columna %2").arg(linea).arg(columna));
}

void TForm1::TabSheet2Show() {
    Guardar1->setEnabled(true);
    ToolButton3->setEnabled(true);
    EscrRangoMemo1->setEnabled(false);
    PonerTitulo(TituloPrograma);
}

void TForm1::TabSheet3Show() {
    Guardar1->setEnabled(false);
    ToolButton3->setEnabled(false);
    EscrRangoMemo1->setEnabled(true);
}

void TForm1::TabSheet4Show() {
    TabSheet3Show();
}

void TForm1::TabSheet1Hide() {
    PosicionCursor->hide();
    Ensamblar1->setEnabled(false);
    HabilitarEdicion(false);
}

void TForm1::Button1Click() {
    HabilitarPlaca(true);
}

void TForm1::AcercadeVireo1Click() {
    if (AboutBox) ctx.dialogos.Modal(*AboutBox);
}

void TForm1::ManualdeUsuario1Click() {
    if (!ManualUsuario) return;
    ManualUsuario->show();
    ManualUsuario->raise();
    ManualUsuario->activateWindow();
}

void TForm1::InicializarRejillas(int codigo) {
    switch (codigo) {
    case 32:
        TabSheet3->InicializarRejilla();
        break;
    case 64:
    case 80:
        TabSheet4->InicializarRejillas(codigo);
        break;
    case 512:
        TabSheet2->InicializarRejillas();
        break;
    default:
        break;
    }
}

void TForm1::Leerbyte1Click() {
    if (PageControl1->currentWidget() == TabSheet3)
        TabSheet3->Leerbyte1Click();
    else
        TabSheet4->Leerbyte1Click();
}

void TForm1::ToolButton2Click() {
    if (PageControl1->currentWidget() == TabSheet1)
        Abrir1Click();
    else
        TabSheet2->Abrirhex1Click();
}

// Not modal: the dialog disables this window itself while it is shown.
void TForm1::EscrRangoMemo1Click() {
    Form4->show();
    Form4->raise();
    Form4->activateWindow();
}

void TForm1::RutaMpasm1Click() {
    Form3->show();
}

void TForm1::LeerConfiguracion() {
    const bool completa = ctx.config.LeerConfiguracion(DirectorioInicial);
    COMM11->setChecked(ctx.config.PuertoActual == 1);
    COMM21->setChecked(ctx.config.PuertoActual == 2);
    ctx.config.LeerPuertos(ArchivoPuertos);
    if (ctx.config.PlacaVirtual) emit Funciones->puertoCambiado();
    emit Funciones->opcionesLeidas();
    // A directory that is gone leaves the dialog where it was; the setting keeps its text.
    if (completa && Form3) Form3->CambiarDirectorio(ctx.config.RutaEnsamblador);
    if (Form3) Form3->NombrarEnsamblador(ctx.config.NombreEnsamblador);
}

void TForm1::GuardarConfiguracion() {
    if (ctx.config.GuardarConfiguracion(DirectorioInicial) || avisoConfiguracion_) return;
    // Every later change would fail the same way: one word is enough.
    avisoConfiguracion_ = true;
    ctx.dialogos.Mensaje(QStringLiteral("No es posible guardar la configuración en %1")
                             .arg(QDir::toNativeSeparators(
                                 QDir(DirectorioInicial).filePath(QStringLiteral("vireo.cfg")))));
}

void TForm1::FijarEnsamblador(const QString& directorio, const QString& nombre) {
    ctx.config.NombreEnsamblador = nombre;
    ctx.config.RutaEnsamblador = directorio;
    if (Form3) Form3->NombrarEnsamblador(nombre);
    GuardarConfiguracion();
}

void TForm1::MostrarHoja(Hoja hoja) {
    QWidget* const hojas[] = {TabSheet1, TabSheet2, TabSheet3, TabSheet4};
    PageControl1->setCurrentWidget(hojas[static_cast<int>(hoja)]);
}

void TForm1::AbrirPaginas() {
    if (!PageControl1->isHidden()) return;
    PageControl1->show();
    HabilitarGuardar(true);
    Cerrar1->setEnabled(true);
}

void TForm1::MostrarTituloPrograma(const QString& ruta) {
    TituloPrograma = kPrefijoTitulo + ruta;
    PonerTitulo(TituloPrograma);
}

void TForm1::MenuCelda(const QPoint& global) {
    MenuLeerByte->popup(global);
}

void TForm1::MostrarProgreso(const QString& titulo, const QString& texto, int maximo) {
    setEnabled(false);
    Form5->Preparar(titulo, texto, maximo);
    Form5->show();
    ctx.esperar(100);
    // One pass so the window is painted before the transfer blocks the thread.
    QCoreApplication::processEvents();
    setCursor(Qt::WaitCursor);
}

void TForm1::CerrarProgreso() {
    Form5->close();
    unsetCursor();
    setEnabled(true);
}

Progreso TForm1::ProgresoBarra() {
    return Form5->ProgresoBarra();
}

int TForm1::DireccionMaxima() const {
    const QWidget* frente = PageControl1->currentWidget();
    if (frente == TabSheet3) return 0xFF;
    if (frente == TabSheet4) return 0x1FF;
    return -1;
}

void TForm1::MostrarEscrita(int direccion, const QString& texto) {
    if (DireccionMaxima() == 0x1FF)
        TabSheet4->MostrarCeldaRam(direccion, texto);
    else
        TabSheet3->MostrarCelda(direccion, texto);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!mostrado_) {
        mostrado_ = true;
        FormShow();
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!ConfirmarCierre()) {
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

} // namespace vireo

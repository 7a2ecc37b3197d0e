#pragma once
// The main window: the frame the tab pages sit in. It owns the menus, the tool bars, the tab
// control, the status bar, the rules that enable commands, and start-up; each page owns its
// widgets, its state and its handlers, and the frame's actions connect to the pages' slots.
// What a page may ask of the frame is the Marco interface.

#include "frame/Contexto.h"
#include "frame/DestinoRango.h"
#include "frame/Marco.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QFrame;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

namespace vireo {

class ControlDepuracion;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TAboutBox;
class TManualUsuario;
class TSplashScreen1;
class VentanaPlacaVirtual;
class VentanaTerminal;
class DialogoPuerto;
class EdicionCeldas;
class OrdenesPlaca;
class PaginaEditor;
class PaginaEeprom;
class PaginaPrograma;
class PaginaRam;

class TForm1 : public QMainWindow, public Marco, public DestinoRango {
    Q_OBJECT
public:
    explicit TForm1(Contexto& contexto, QWidget* parent = nullptr);
    ~TForm1() override;

    Contexto& ctx;

    // ---- The other windows, created after this one by the application --------------------
    TSplashScreen1* SplashScreen1 = nullptr;
    TForm2* Form2 = nullptr; // run from an address
    TForm3* Form3 = nullptr; // assembler path
    TForm4* Form4 = nullptr; // write a range of memory
    TForm5* Form5 = nullptr; // progress of a transfer
    TAboutBox* AboutBox = nullptr;
    TManualUsuario* ManualUsuario = nullptr;
    VentanaPlacaVirtual* PlacaVirtual = nullptr; // the pins panel, made when first opened
    // The running program's serial line; made at once, as it listens from the first run on.
    VentanaTerminal* Terminal = nullptr;
    DialogoPuerto* DialogoPuerto1 = nullptr; // "Elegir puerto", made when first asked for

    // ---- Titles and the start directory ---------------------------------------------------
    QString TituloEditor;
    QString TituloPrograma;
    QString DirectorioInicial; // where the settings file is kept
    // Where the port choices are kept, beside the settings file (Configuracion::LeerPuertos).
    QString ArchivoPuertos;
    static inline const QString kPrefijoTitulo = QStringLiteral("Vireo  -  ");

    // ---- Menus -----------------------------------------------------------------------------
    QMenu* Archivo1 = nullptr;
    QAction* Nuevo1 = nullptr;
    QAction* Abrir1 = nullptr;
    QAction* Abrirhex1 = nullptr;
    QAction* Cerrar1 = nullptr;
    QAction* Guardar1 = nullptr;
    QAction* Salir1 = nullptr;
    QMenu* Edicion1 = nullptr;
    QAction* Copiar1 = nullptr;
    QAction* Cortar1 = nullptr;
    QAction* Pegar1 = nullptr;
    QAction* SeleccionarTodo1 = nullptr;
    QAction* Buscar1 = nullptr;
    QAction* Reemplazar1 = nullptr;
    QMenu* Herramientas1 = nullptr;
    QAction* Sincronizar1 = nullptr;
    QMenu* LeerMemoria1 = nullptr; // enabled through its menuAction()
    QAction* Programa1 = nullptr;
    QAction* EEPROM1 = nullptr;
    QAction* RAM1 = nullptr;
    QAction* EscrRangoMemo1 = nullptr;
    QAction* Verificar1 = nullptr;
    QAction* Ensamblar1 = nullptr;
    QAction* TestCARD1 = nullptr;
    QAction* CopiarPICTarjeta1 = nullptr;
    QAction* LeerTarjPIC1 = nullptr;
    QMenu* Opciones1 = nullptr;
    QMenu* CambiarPuerto1 = nullptr;
    QAction* COMM11 = nullptr;
    QAction* COMM21 = nullptr;
    QAction* PlacaVirtual2 = nullptr; // the virtual board as the port, beside COMM 1 and 2
    QAction* ElegirPuerto1 = nullptr;
    QAction* RutaMpasm1 = nullptr;
    // The chip in the board's socket, one checkable item per part (the part's number as data).
    QMenu* PicPlaca1 = nullptr;
    QMenu* Ejecucin1 = nullptr;
    QAction* Ejecucin2 = nullptr;
    QAction* Ejecucindesde1 = nullptr;
    QAction* PlacaVirtual1 = nullptr; // enabled while the open port is the virtual board
    QAction* Terminal1 = nullptr;
    QMenu* Depuracion1 = nullptr; // the debugger (app/TForm1Depuracion.cpp)
    QAction* IniciarDepuracion1 = nullptr;
    QAction* Continuar1 = nullptr;
    QAction* Pausa1 = nullptr;
    QAction* PasoAPaso1 = nullptr;
    QAction* PasoPorEncima1 = nullptr;
    QAction* SalirRutina1 = nullptr;
    QAction* HastaCursor1 = nullptr;
    QAction* ReinicioEncendido1 = nullptr;
    QAction* ReinicioMclr1 = nullptr;
    QAction* DetenerDepuracion1 = nullptr;
    QAction* PasoAtras1 = nullptr;
    QAction* Retroceder1 = nullptr;
    QAction* PuntoParada1 = nullptr;
    QAction* Inspeccionar1 = nullptr;
    QAction* VentanasDepuracion1 = nullptr;
    QMenu* Ayuda1 = nullptr;
    QAction* ManualdeUsuario1 = nullptr;
    QAction* AcercadeVireo1 = nullptr;
    QMenu* MenuLeerByte = nullptr; // the data grids' pop-up
    QAction* Leerbyte1 = nullptr;

    // ---- Tool bars -------------------------------------------------------------------------
    QWidget* CoolBar1 = nullptr; // the band holding ToolBar2, ToolBar3 and BSincro
    QToolBar* ToolBar2 = nullptr;
    QToolBar* ToolBar3 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QToolButton* ToolButton4 = nullptr;
    QToolButton* ToolButton6 = nullptr;
    QToolButton* ToolButton7 = nullptr;
    QToolButton* ToolButton8 = nullptr;
    QToolButton* ToolButton10 = nullptr;
    QToolButton* ToolButton11 = nullptr;
    QToolButton* ToolButton12 = nullptr;
    QToolButton* ToolButton13 = nullptr;
    QToolButton* ToolButton14 = nullptr;
    QToolButton* ToolButton16 = nullptr;
    QToolButton* ToolButton17 = nullptr;
    QPushButton* Button1 = nullptr; // "Bórrame", never visible
    QPushButton* BSincro = nullptr;
    QToolBar* BarraDepuracion = nullptr; // a button for each command of Depuracion1

    // ---- Pages -----------------------------------------------------------------------------
    QTabWidget* PageControl1 = nullptr;
    PaginaEditor* TabSheet1 = nullptr;       // "EDITOR" (source/PaginaEditor.h)
    PaginaPrograma* TabSheet2 = nullptr;     // "Mem Programa" (views/ProgramViews.h)
    PaginaEeprom* TabSheet3 = nullptr;       // "Mem EEPROM" (views/DataViews.h)
    PaginaRam* TabSheet4 = nullptr;          // "Mem RAM" (views/DataViews.h)
    EdicionCeldas* Edicion = nullptr;        // typing into the data grids (views/CellEditing.h)
    OrdenesPlaca* Ordenes = nullptr;         // card and run commands (operations/CardRunCommands.h)
    ControlDepuracion* Depuracion = nullptr; // the debugger (depuracion/ControlDepuracion.h)

    // ---- Status bar ------------------------------------------------------------------------
    QLabel* EstadoPuerto = nullptr;     // port, device, open or why not
    QLabel* PosicionCursor = nullptr;   // "Línea 12, columna 5", while the editor is in front
    QLabel* EstadoDepuracion = nullptr; // where the debugger runs and where it stands
    // Shown once, after a failed first handshake: the two ways on.
    QFrame* AvisoSinPlaca = nullptr;
    QPushButton* AvisoElegirPuerto = nullptr;
    QPushButton* AvisoPlacaVirtual = nullptr;
    QPushButton* AvisoCerrar = nullptr;
    // Looks every second whether the port's device is still there (an adapter pulled out).
    QTimer* VigiaPuerto = nullptr;
    static constexpr int kVigiaPuertoMs = 1000;
    // Tells in the status bar which port is in use, its device, and whether it is open.
    void ActualizarEstadoPuerto();

    // ---- Enabling rules --------------------------------------------------------------------
    void HabilitarPlaca(bool on);
    void HabilitarEdicion(bool on);
    void HabilitarGuardar(bool on);
    void HabilitarEnsamblar(bool on);

    // Blank fill of one grid: 32 EEPROM, 64 RAM, 80 register panel, 512 program.
    void InicializarRejillas(int codigo);
    void LeerConfiguracion();
    // The assembler picked in the path dialog, kept in the settings.
    void FijarEnsamblador(const QString& directorio, const QString& nombre);

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void BSincroClick();
    void COMM11Click();
    void COMM21Click();
    void TabSheet1Show();
    void TabSheet2Show();
    void TabSheet3Show();
    void TabSheet4Show();
    void TabSheet1Hide();
    void Button1Click();
    void AcercadeVireo1Click();
    void ManualdeUsuario1Click();
    void ToolButton2Click();
    void Leerbyte1Click();
    void EscrRangoMemo1Click();
    void RutaMpasm1Click();
    // Opens a source in the editor without a dialog; false if it is not done (unsaved text).
    bool AbrirFuente(const QString& ruta);
    void PlacaVirtual1Click();
    void Terminal1Click();
    void PlacaVirtual2Click();
    // The part the user put in the board's socket: kept with the port choices; on the virtual
    // board, a new chip at once.
    void PicPlacaClick(QAction* elegida);
    void MarcarPicPlaca();
    void ElegirPuerto1Click();
    void VigilarPuerto();

public:
    // ---- What the pages may ask (Marco) ----------------------------------------------------
    void MostrarHoja(Hoja hoja) override;
    void AbrirPaginas() override;
    void MostrarTituloPrograma(const QString& ruta) override;
    void MenuCelda(const QPoint& global) override;
    void MostrarProgreso(const QString& titulo, const QString& texto, int maximo) override;
    void CerrarProgreso() override;
    Progreso ProgresoBarra() override;
    void GuardarConfiguracion() override;
    OpcionesArchivo& DialogoAbrir() override { return DialogAbrir1; }

    // ---- Where the range dialog writes (DestinoRango) ---------------------------------------
    int DireccionMaxima() const override;
    void MostrarEscrita(int direccion, const QString& texto) override;

    // ---- Projects (app/TForm1Proyecto.cpp) -------------------------------------------------
    OpcionesArchivo DialogAbrir1;
    OpcionesArchivo DialogSalvar1;
    // Set by Salir1Click once its question is settled, so that closing does not ask again.
    bool SalidaConfirmada = false;
    bool ProyectoAbierto() const;
    QString RutaFuente() const override; // TituloEditor without its prefix
    // Asked before the main window closes by any way: false keeps it open (unsaved source text).
    bool ConfirmarCierre();
public slots:
    void Nuevo1Click();
    void Abrir1Click();
    void Guardar1Click();
    void Cerrar1Click();
    void Salir1Click();

private:
    bool GuardarFuenteComo();
    bool GuardarProyecto();
    bool DejarProyecto();
    void VaciarProyecto();
    void GuardarHexComo();
    QString NombrePropuesto(const QString& mascara, const QString& otraMascara) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool mostrado_ = false;
    bool avisoConfiguracion_ = false; // the settings file's write failure has been told
    QWidget* hojaVisible_ = nullptr;  // the tab sheet the user sees, if any
    void SeguirHojaVisible();
    void CambiarPuerto(int puerto);
    // The number the channel opens: PuertoActual, or the virtual board's.
    int PuertoEnUso() const;
    QString DispositivoEnUso() const;
    // What the title and the status bar call the board in use: "placa virtual", or the device
    // with the system's description of it.
    QString NombrePlaca() const;
    void AbrirPuertoEnUso();
    void GuardarPuertos();
    void MarcarPuertoEnUso();
    // The caption, with the board in use when the user chose it in the window.
    void PonerTitulo(const QString& titulo);
    void MostrarAvisoSinPlaca();
    QString tituloBase_;
    bool avisoSinPlacaMostrado_ = false;
    QString placaEnTitulo_;
    bool avisoPuertos_ = false; // the port choices' write failure has been told
    // Whether the port's device node is there: since the opening, gone since, back since, or
    // not there at the opening.
    enum class Presencia { Presente, Ausente, Vuelto, Nunca };
    Presencia presencia_ = Presencia::Presente;
    // The editor's caret in the status bar.
    void MostrarPosicionCursor(int linea, int columna);

    // ---- The window built in steps (app/TForm1Ventana.cpp) ----------------------------------
    void CrearMenus();
    void CrearMenuArchivo();
    void CrearMenuEdicion();
    void CrearMenuHerramientas();
    void CrearMenuEjecucion();
    void CrearMenuAyuda();
    void CrearMenuDepuracion();
    void CrearDepuracion();
    // While debugging, the board's commands that would disturb the run are off.
    void HabilitarDepuracion(bool depurando, bool enMarcha);
    QList<std::pair<QObject*, bool>> habilitadosAntes_; // the board's commands before debugging
    void CrearBarras();
    void CrearPaginas();
    void CrearBarraEstado();
    void ConectarMenus();
    void ConectarBotones();
    void ConectarPaginas();
    void ConectarCanal();
};

} // namespace vireo

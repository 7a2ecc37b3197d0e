#pragma once
// The main window, the frame the pages sit in: menus, tool bars, tabs, status bar, enabling rules
// and start-up. Pages own their widgets and handlers and ask the frame through Marco; features
// bring their own commands through the Anfitrion (frame/Anfitrion.h), one pointer each here.

#include "frame/Anfitrion.h"
#include "frame/Contexto.h"
#include "frame/DestinoRango.h"
#include "frame/Marco.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace vireo {

class ControlDepuracion;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TAboutBox;
class TManualUsuario;
class TSplashScreen1;
class OrdenElegirPuerto;
class OrdenesEjemplos;
class OrdenesPlacaVirtual;
class OrdenGuia;
class OrdenPicPlaca;
class VentanaTerminal;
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

    // ---- Titles and the start directory ---------------------------------------------------
    QString TituloEditor, TituloPrograma;
    QString DirectorioInicial; // where the settings file is kept
    // Where the port choices are kept, beside the settings file (Configuracion::LeerPuertos).
    QString ArchivoPuertos;
    static inline const QString kPrefijoTitulo = QStringLiteral("Vireo  -  ");

    // ---- Menus, each followed by its items in order ----------------------------------------
    QMenu* Archivo1 = nullptr;
    QAction *Nuevo1 = nullptr, *Abrir1 = nullptr, *Abrirhex1 = nullptr, *Cerrar1 = nullptr,
            *Guardar1 = nullptr, *Salir1 = nullptr;
    QMenu* Edicion1 = nullptr;
    QAction *Copiar1 = nullptr, *Cortar1 = nullptr, *Pegar1 = nullptr, *SeleccionarTodo1 = nullptr,
            *Buscar1 = nullptr, *Reemplazar1 = nullptr;
    QMenu* Herramientas1 = nullptr;
    QAction* Sincronizar1 = nullptr;
    QMenu* LeerMemoria1 = nullptr; // enabled through its menuAction()
    QAction *Programa1 = nullptr, *EEPROM1 = nullptr, *RAM1 = nullptr;
    QAction *EscrRangoMemo1 = nullptr, *Verificar1 = nullptr, *Ensamblar1 = nullptr,
            *TestCARD1 = nullptr, *CopiarPICTarjeta1 = nullptr, *LeerTarjPIC1 = nullptr;
    QMenu *Opciones1 = nullptr, *CambiarPuerto1 = nullptr;
    QAction *COMM11 = nullptr, *COMM21 = nullptr, *RutaMpasm1 = nullptr;
    QMenu* Ejecucin1 = nullptr;
    QAction *Ejecucin2 = nullptr, *Ejecucindesde1 = nullptr;
    QMenu* Ayuda1 = nullptr;
    QAction *ManualdeUsuario1 = nullptr, *AcercadeVireo1 = nullptr;
    QMenu* MenuLeerByte = nullptr; // the data grids' pop-up
    QAction* Leerbyte1 = nullptr;

    // ---- Tool bars -------------------------------------------------------------------------
    QWidget* CoolBar1 = nullptr; // the band holding ToolBar2, ToolBar3 and BSincro
    QToolBar *ToolBar2 = nullptr, *ToolBar3 = nullptr;
    // The file and edit tools, then the card and run tools.
    QToolButton *ToolButton2 = nullptr, *ToolButton3 = nullptr, *ToolButton4 = nullptr,
                *ToolButton6 = nullptr, *ToolButton7 = nullptr, *ToolButton8 = nullptr,
                *ToolButton10 = nullptr, *ToolButton11 = nullptr;
    QToolButton *ToolButton12 = nullptr, *ToolButton13 = nullptr, *ToolButton14 = nullptr,
                *ToolButton16 = nullptr, *ToolButton17 = nullptr;
    QPushButton *Button1 = nullptr, *BSincro = nullptr; // "Bórrame" (never visible), synchronise

    // ---- Pages -----------------------------------------------------------------------------
    QTabWidget* PageControl1 = nullptr;
    PaginaEditor* TabSheet1 = nullptr;   // "EDITOR" (source/PaginaEditor.h)
    PaginaPrograma* TabSheet2 = nullptr; // "Mem Programa" (views/ProgramViews.h)
    PaginaEeprom* TabSheet3 = nullptr;   // "Mem EEPROM" (views/DataViews.h)
    PaginaRam* TabSheet4 = nullptr;      // "Mem RAM" (views/DataViews.h)
    EdicionCeldas* Edicion = nullptr;    // typing into the data grids (views/CellEditing.h)
    OrdenesPlaca* Ordenes = nullptr;     // card and run commands (operations/CardRunCommands.h)

    // ---- Features, each with its own commands (frame/Anfitrion.h) --------------------------
    Anfitrion* Funciones = nullptr;          // what the frame offers them
    OrdenesPlacaVirtual* Placa = nullptr;    // the pins panel and the virtual board as port
    VentanaTerminal* Terminal = nullptr;     // the running program's serial line
    OrdenElegirPuerto* Puertos = nullptr;    // "Elegir puerto..." and the no-board notice
    OrdenPicPlaca* PicPlaca = nullptr;       // the chip in the board's socket
    ControlDepuracion* Depuracion = nullptr; // the debugger
    OrdenesEjemplos* Ejemplos = nullptr;     // "Archivo > Ejemplos" and the first example's notice
    OrdenGuia* Guia = nullptr;               // "Ayuda > Guía de Vireo"

    // ---- Status bar ------------------------------------------------------------------------
    QLabel* EstadoPuerto = nullptr;   // port, device, open or why not
    QLabel* PosicionCursor = nullptr; // "Línea 12, columna 5", while the editor is in front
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
    OpcionesArchivo DialogAbrir1, DialogSalvar1;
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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool GuardarFuenteComo();
    bool GuardarProyecto();
    bool DejarProyecto();
    void VaciarProyecto();
    void GuardarHexComo();
    QString NombrePropuesto(const QString& mascara, const QString& otraMascara) const;
    bool mostrado_ = false;
    bool avisoConfiguracion_ = false; // the settings file's write failure has been told
    QWidget* hojaVisible_ = nullptr;  // the tab sheet the user sees, if any
    void SeguirHojaVisible();
    void CambiarPuerto(int puerto);
    // Makes a port the one in use: 1 or 2 with a device chosen for it, or the virtual board.
    void UsarPuerto(int puerto, const QString& dispositivo);
    void AbrirPuertoEnUso();
    void GuardarPuertos();
    void MarcarPuertoEnUso();
    // The caption, with the board in use when the user chose it in the window.
    void PonerTitulo(const QString& titulo);
    QString tituloBase_, placaEnTitulo_;
    bool avisoPuertos_ = false; // the port choices' write failure has been told
    // The port's device node: there since the opening, gone since, back since, or never there.
    enum class Presencia { Presente, Ausente, Vuelto, Nunca };
    Presencia presencia_ = Presencia::Presente;
    void MostrarPosicionCursor(int linea, int columna); // the editor's caret, in the status bar

    // ---- The window built in steps (app/TForm1Ventana.cpp) ----------------------------------
    void CrearMenus();
    void CrearBarras();
    void CrearPaginas();
    void CrearBarraEstado();
    void ConectarMenus();
    void ConectarBotones();
    void ConectarPaginas();
    void ConectarCanal();
    void CrearFunciones();
};

} // namespace vireo

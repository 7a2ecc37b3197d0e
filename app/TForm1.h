#pragma once
// The main window. Its handlers keep the names of the commands they serve; each subsystem
// defines its own handlers in its own folder (file named beside each group below), so this
// class is the frame they plug into and owns no board or file logic itself.

#include "app/Contexto.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPushButton;
class QRect;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTextEdit;
class QToolBar;
class QToolButton;
class QWidget;

namespace vireo {

class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TAboutBox;
class TManualUsuario;
class TSplashScreen1;
class ProgramGridModel;
class BuscarReemplazar;
enum class Codificacion : int;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(Contexto& contexto, QWidget* parent = nullptr);
    ~TForm1() override;

    Contexto& ctx;

    // The other windows, created after this one by the application (app/Aplicacion.cpp).
    TSplashScreen1* SplashScreen1 = nullptr;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;
    TForm6* Form6 = nullptr;
    TAboutBox* AboutBox = nullptr;
    TManualUsuario* ManualUsuario = nullptr;

    // ---- Frame (app/TForm1.cpp) -------------------------------------------------------
    QString TituloEditor;
    QString TituloPrograma;
    QString DirectorioInicial;
    static inline const QString kPrefijoTitulo = QStringLiteral("Vireo  -  ");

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
    QAction* Ensamblar1 = nullptr;
    QAction* TestCARD1 = nullptr;
    QAction* CopiarPICTarjeta1 = nullptr;
    QAction* LeerTarjPIC1 = nullptr;
    QMenu* Opciones1 = nullptr;
    QMenu* CambiarPuerto1 = nullptr;
    QAction* COMM11 = nullptr;
    QAction* COMM21 = nullptr;
    QAction* RutaMpasm1 = nullptr;
    QMenu* Ejecucin1 = nullptr;
    QAction* Ejecucin2 = nullptr;
    QAction* Ejecucindesde1 = nullptr;
    QMenu* Ayuda1 = nullptr;
    QAction* ManualdeUsuario1 = nullptr;
    QAction* AcercadeVireo1 = nullptr;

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

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "EDITOR"
    QWidget* TabSheet2 = nullptr; // "Mem Programa"
    QWidget* TabSheet3 = nullptr; // "Mem EEPROM"
    QWidget* TabSheet4 = nullptr; // "Mem RAM"

    QMenu* MenuLeerByte = nullptr;
    QAction* Leerbyte1 = nullptr;

    QWidget* CoolBar1 = nullptr;     // the band holding ToolBar2, ToolBar3 and BSincro
    QLabel* EstadoPuerto = nullptr;  // status bar: port, device, open or why not

    void HabilitarPlaca(bool on);
    void HabilitarEdicion(bool on);
    // Tells in the status bar which port is in use, its device, and whether it is open.
    void ActualizarEstadoPuerto();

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

public:
    // ---- Program views (views/ProgramViews.cpp) ----------------------------------------
    QTabWidget* PageControl2 = nullptr; // "Hexadecimal", "Nemónico"
    QTableView* SGProg1 = nullptr;
    QTableView* SGProg2 = nullptr;
    QPushButton* LUsu = nullptr;
    QPushButton* EProg = nullptr;
    ProgramGridModel* ModeloProg1 = nullptr; // what SGProg1 shows
    ProgramGridModel* ModeloProg2 = nullptr; // what SGProg2 shows
    void CrearPaginaPrograma(); // fills TabSheet2
    void InicializarRejillas(int codigo); // 512 here; 32, 64, 80 in views/DataViews.cpp
    void MostrarPrograma();
    void LeerProgramaPlaca();
    void SGProg1DrawCell(QPainter& canvas, const QRect& rect, int columna, int fila);
    void SGProg2DrawCell(QPainter& canvas, const QRect& rect, int columna, int fila);
public slots:
    void Abrirhex1Click();
    void ToolButton2Click();

public:
    // ---- RAM, register and EEPROM views (views/DataViews.cpp) --------------------------
    QTableWidget* SGEprom = nullptr;
    QTableWidget* SGRam = nullptr;
    QWidget* PanelSFR = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QTableWidget* SGSFR = nullptr;
    QPushButton* LEprom = nullptr;
    QPushButton* EsEprom = nullptr; // never visible
    QPushButton* LRam = nullptr;
    QPushButton* ERam = nullptr; // never visible
    void CrearPaginasDatos(); // fills TabSheet3 and TabSheet4
    void InicializarRejillasDatos(int codigo); // the codes 32, 64 and 80 of InicializarRejillas
    void SGEpromDrawCell(QPainter& canvas, const QRect& rect, int columna, int fila);
    void SGRamDrawCell(QPainter& canvas, const QRect& rect, int columna, int fila);
    void SGSFRDrawCell(QPainter& canvas, const QRect& rect, int columna, int fila);
    void LeerRamPlaca();
    void LeerEepromPlaca();
    enum class MemoriaCelda { Ram, Eeprom };
    void LeerCelda(int fila, int columna, MemoriaCelda memoria);
    // Puts a value text into a RAM grid cell and, when the address has one, its panel row.
    void MostrarCeldaRam(int direccion, const QString& texto);

    // ---- Memory commands and progress window (operations/MemoryCommands.cpp) -----------
    void MostrarProgreso(const QString& titulo, const QString& texto, int maximo);
    void CerrarProgreso();
    // The transfer's notifications, moving Form5's bar.
    Progreso ProgresoBarra();
public slots:
    void LRamClick();
    void LEpromClick();
    void LUsuClick();
    void EProgClick();
    void EsEpromClick();
    void ERamClick();
    void Leerbyte1Click();

    // ---- Card and run commands (operations/CardRunCommands.cpp) ------------------------
    void TestCARD1Click();
    void CopiarPICTarjeta1Click();
    void LeerTarjPIC1Click();
    void Ejecucin2Click();
    void Ejecucindesde1Click();

    // ---- Write-range dialog (operations/TForm4.cpp) ------------------------------------
    void EscrRangoMemo1Click();

public:
    // ---- Cell editing (views/CellEditing.cpp) ------------------------------------------
    QString DigitosTecleados;
    int NumDigitos = 0;
    bool ValorNuevo = false;
    int ContadorCambios = 0;
    bool SaltarEnvio = false;
    bool SeleccionHecha = false;
    QTableWidget* RejillaActual = nullptr;
    QString EditX;
    QString Edit2 = QStringLiteral("FF");
    void PrepararEdicionCeldas(); // called once the three grids exist
    void CompletarEdicionActiva();
    // The grids' editing events. Qt's grids have no cell editor here: a key filter and the
    // grids' current-cell, focus and click notifications call these (views/CellEditing.h).
    QString SGRamGetEditMask(int columna, int fila) const;
    void SGRamKeyPress(QChar tecla);
    void SGSFRKeyPress(QChar tecla);
    void SGEpromSetEditText();
    void SGRamSetEditText();
    void SGSFRSetEditText();
    // Run once the grid has moved from the cell (filaDejada, columnaDejada).
    void SGEpromSelectCell(int filaDejada, int columnaDejada);
    void SGRamSelectCell(int filaDejada, int columnaDejada);
    void SGSFRSelectCell(int filaDejada, int columnaDejada);
    void SGEpromEnter();
    void SGRamEnter();
    void SGSFREnter();
    void SGEpromExit();
    void SGRamExit();
    void SGSFRExit();
    void SGRamClick();
    void TeclaCelda(QTableWidget* rejilla, QChar tecla);
    void AvanzarCursor(QTableWidget* rejilla, int columna, int fila);
    void CompletarEdicion(QTableWidget* rejilla, int fila, int columna);
    void EnviarCelda(QTableWidget* rejilla, int fila, int columna);

private:
    void SeleccionarCelda(QTableWidget* rejilla, int filaDejada, int columnaDejada);
    void EntrarRejilla();
    // Completes and sends what is still typed in the grid's cell; the edit is over.
    void TerminarEdicion(QTableWidget* rejilla);
    void SetEditText(QTableWidget* rejilla);
    // The write of one cell's value, with its failure box; true when the board took it.
    bool EscribirCeldaPlaca(QTableWidget* rejilla, int fila, int columna, std::uint8_t valor);
    bool EsCeldaValor(const QTableWidget* rejilla, int fila, int columna) const;
    QString TextoCelda(const QTableWidget* rejilla, int fila, int columna) const;
    // The cell's text and its mirror in the other RAM view.
    void MostrarCeldaEditada(QTableWidget* rejilla, int fila, int columna, const QString& texto);

public:

    // ---- Projects, editor, assembler, settings (source/*.cpp) --------------------------
    QWidget* ToolBar1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* Ensamblar = nullptr;
    QTextEdit* Texto = nullptr;
    OpcionesArchivo DialogAbrir1;
    OpcionesArchivo DialogSalvar1;
    int ContadorBusqueda = 0;
    BuscarReemplazar* Buscador = nullptr;
    void CrearPaginaEditor(); // fills TabSheet1
    void LeerConfiguracion();
    void GuardarConfiguracion();
    void EjecutarEnsamblador();
    // Asked before the main window closes by any way: false keeps it open (unsaved source text).
    bool ConfirmarCierre();
    // The encoding the editor's text was read in, and is saved back in (source/ArchivoFuente.h).
    Codificacion CodificacionFuente{};
    // Set by Salir1Click once its question is settled, so that closing does not ask again.
    bool SalidaConfirmada = false;
    bool ProyectoAbierto() const;
    QString RutaFuente() const; // TituloEditor without its prefix
    void HabilitarGuardar(bool on);
    void HabilitarEnsamblar(bool on);
    // Writes the editor's text to ruta in its encoding; on success the text counts as saved.
    bool EscribirFuente(const QString& ruta);
    int BuscarSiguiente(const QString& buscado);
    void GuardarAntesDeEnsamblar();
    int LanzarProceso(const QString& programa, const QString& ruta);
public slots:
    void Nuevo1Click();
    void Abrir1Click();
    void Guardar1Click();
    void Cerrar1Click();
    void Salir1Click();
    void Copiar1Click();
    void Cortar1Click();
    void Pegar1Click();
    void SeleccionarTodo1Click();
    void Buscar1Click();
    void Reemplazar1Click();
    void ComboBox1Click();
    void ComboBox2Click();
    void EnsamblarClick();
    void Ensamblar1Click();
    void RutaMpasm1Click();
    void DialogBuscar1Find();
    void DialogReemplazar1Find();
    // The replace button (todos false) and the replace-all button (todos true).
    void DialogReemplazar1Replace(bool todos);

private:
    bool GuardarFuenteComo();
    bool GuardarProyecto();
    bool DejarProyecto();
    void VaciarProyecto();
    void GuardarHexComo();
    QString NombrePropuesto(const QString& mascara, const QString& otraMascara) const;
    void PonerTexto(const QString& texto, Codificacion codificacion);
    void CerrarEditor();
    void PasoBuscar(const QString& buscado);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool mostrado_ = false;
    QWidget* hojaVisible_ = nullptr; // the tab sheet the user sees, if any
    void SeguirHojaVisible();
    void CambiarPuerto(int puerto);
};

} // namespace vireo

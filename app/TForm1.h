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
class QPushButton;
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

    void HabilitarPlaca(bool on);
    void HabilitarEdicion(bool on);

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
    void CrearPaginaPrograma(); // fills TabSheet2
    void InicializarRejillas(int codigo); // 512 here; 32, 64, 80 in views/DataViews.cpp
    void MostrarPrograma();
    void LeerProgramaPlaca();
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
    void LeerRamPlaca();
    void LeerEepromPlaca();
    enum class MemoriaCelda { Ram, Eeprom };
    void LeerCelda(int fila, int columna, MemoriaCelda memoria);
    // Puts a value text into a RAM grid cell and, when the address has one, its panel row.
    void MostrarCeldaRam(int direccion, const QString& texto);

    // ---- Memory commands and progress window (operations/MemoryCommands.cpp) -----------
    void MostrarProgreso(const QString& titulo, const QString& texto, int maximo);
    void CerrarProgreso();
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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool mostrado_ = false;
};

} // namespace vireo

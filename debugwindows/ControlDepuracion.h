#pragma once
// The debugger in the main window: a session on the program loaded on the program page, the
// editor's breakpoint marks and current line, the program page's PC row, the dock of the
// debugger's windows, and its own commands: the "Depuración" menu, its tool bar, its status
// label, and the board's commands kept off while a program is being debugged
// (debugwindows/ControlDepuracionOrdenes.cpp). The frame gives it the editor, the program page
// and the frame's paths as callbacks.

#include "debugwindows/ArchivoPuntosParada.h"
#include "device/PicPart.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <utility>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace vireo {

class Anfitrion;
class EditorCodigo;
class PaginaPrograma;
class PanelDepuracion;
class SesionDepuracion;
class VirtualBoardTransport;
struct Memoria;

// A breakpoint set on the program page at an address no line of the source stands for.
struct PuntoDireccion {
    int direccion = 0;
    QString condicion;
    int cuenta = 0;
    bool activa = true;
};

class ControlDepuracion : public QObject {
    Q_OBJECT
public:
    struct Marco {
        std::function<QString()> rutaFuente; // the source in the editor, "" if none
        std::function<QString()> rutaHex;    // the HEX loaded, "" if none
        // The virtual board when it is the open port, null otherwise: the session runs there.
        std::function<VirtualBoardTransport*()> placaVirtual;
        // The chip set for the board: the session's own board carries it.
        std::function<sim::PicModel()> picPlaca;
        std::function<bool(const QString&)> abrirFuente; // opens another source in the editor
    };

    ControlDepuracion(Anfitrion& anfitrion, EditorCodigo& editor, PaginaPrograma& programa,
                      Marco marco);
    ~ControlDepuracion() override;

    // ---- Commands ----------------------------------------------------------------------------
    QMenu* Depuracion1 = nullptr;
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
    QToolBar* BarraDepuracion = nullptr; // a button for each command of Depuracion1
    QLabel* EstadoDepuracion = nullptr;  // where the debugger runs and where it stands

    SesionDepuracion& sesion() { return *sesion_; }
    PanelDepuracion* panel() const { return panel_; }
    bool depurando() const;

    // Breakpoints of the source in the editor (kept in its sidecar file).
    const QList<PuntoLinea>& puntosLinea() const { return lineas_; }
    const QList<PuntoDato>& puntosDato() const { return datos_; }
    // By address, from the program page: those with no line of the source in the editor.
    const QList<PuntoDireccion>& puntosDireccion() const { return direcciones_; }
    void FijarCondicion(int linea, const QString& condicion, int cuenta);
    void FijarActiva(int linea, bool activa);
    void AnadirPuntoDato(const QString& nombre, bool cambio);
    // The source opened in the editor: its breakpoints are read from beside it.
    void FuenteAbierta();
    // The line the PC stands on in the editor's source; 0 when elsewhere or unknown.
    int LineaActual() const;
    // The status text of the last stop.
    const QString& estado() const { return estado_; }

public slots:
    void Iniciar();
    void Detener();
    void Continuar();
    void Pausar();
    void PasoAPaso();
    void PasoPorEncima();
    void SalirDeRutina();
    void HastaCursor();
    void ReinicioEncendido();
    void ReinicioMclr();
    void PasoAtras();
    void Retroceder();
    // On the caret's line, or on the selected row when the program page is in front.
    void AlternarPuntoParada();
    // At a program address: the breakpoint of its line when the source in the editor has one,
    // else one by address.
    void AlternarDireccion(int direccion);
    // The name under the editor's caret to the watches.
    void InspeccionarPalabra();

signals:
    void enMarchaCambiada(bool enMarcha);

private:
    void CrearOrdenes();
    void CrearBarra();
    void ConectarOrdenes();
    // While debugging, the board's commands that would disturb the run are off.
    void HabilitarDepuracion(bool depurando, bool enMarcha);
    void MostrarEstado();
    void Detenida();
    void MarcasCambiadas();
    void Sincronizar();
    void MostrarPuntos();
    void Guardar();
    int IndiceFuente() const;
    int LineaDe(int direccion) const;
    PuntoDireccion* Direccion(int clave);

    EditorCodigo& editor_;
    PaginaPrograma& programa_;
    const Memoria& memoria_;
    Marco marco_;
    SesionDepuracion* sesion_ = nullptr;
    PanelDepuracion* panel_ = nullptr;
    QList<PuntoLinea> lineas_;
    QList<PuntoDato> datos_;
    QList<int> idsLinea_; // the debugger's id of each of lineas_, 0 where it made none
    QList<int> idsDato_;
    QList<PuntoDireccion> direcciones_;
    QList<int> idsDireccion_;
    QString estado_;
    bool sincronizando_ = false;
    Anfitrion& anfitrion_;
    QList<std::pair<QObject*, bool>> habilitadosAntes_; // the board's commands before debugging
};

} // namespace vireo

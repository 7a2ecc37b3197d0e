#pragma once
// The debugger's commands for the main window: a session on the program loaded on the program
// page, the editor's breakpoint marks and current line, the program page's PC row, and the
// dock of the debugger's windows. The frame gives it what it needs as callbacks.

#include "debugwindows/ArchivoPuntosParada.h"
#include "device/PicPart.h"

#include <QObject>
#include <QString>

#include <functional>

namespace vireo {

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
        std::function<void(bool depurando)> depurando;   // to disable the board's commands
        std::function<void(const QString&)> estado;      // the status bar's text
    };

    ControlDepuracion(EditorCodigo& editor, PaginaPrograma& programa, const Memoria& memoria,
                      Marco marco, QWidget* padreVentanas);
    ~ControlDepuracion() override;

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
};

} // namespace vireo

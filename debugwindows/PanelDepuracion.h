#pragma once
// The debugger's windows in one dock beside the pages: watches, breakpoints, history,
// stopwatch and diagnostics, each on a tab.

#include <QDockWidget>

class QTabWidget;
class QTableView;

namespace vireo {

class ModeloHistorial;
class SesionDepuracion;
class VentanaCronometro;
class VentanaDiagnosticos;
class VentanaInspeccion;
class VentanaPuntosParada;

class PanelDepuracion : public QDockWidget {
    Q_OBJECT
public:
    PanelDepuracion(SesionDepuracion& sesion, QWidget* padre = nullptr);

    QTabWidget* pestanas = nullptr;
    VentanaInspeccion* inspeccion = nullptr;
    VentanaPuntosParada* puntos = nullptr;
    QTableView* historial = nullptr;
    ModeloHistorial* modeloHistorial = nullptr;
    VentanaCronometro* cronometro = nullptr;
    VentanaDiagnosticos* diagnosticos = nullptr;

    // Everything shown again after a command stopped.
    void Actualizar();
};

} // namespace vireo

/*
 * Builds the debugger's dock as a tab widget that holds the watches, breakpoints, history table,
 * stopwatch and diagnostics windows. All but the breakpoints window are built on the one session
 * passed in. After a stop, Actualizar redraws every tab except the breakpoints tab.
 */
#include "debugwindows/PanelDepuracion.h"

#include "debugwindows/ModeloHistorial.h"
#include "debugwindows/SesionDepuracion.h"
#include "debugwindows/VentanaCronometro.h"
#include "debugwindows/VentanaDiagnosticos.h"
#include "debugwindows/VentanaInspeccion.h"
#include "debugwindows/VentanaPuntosParada.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>

namespace vireo {

PanelDepuracion::PanelDepuracion(SesionDepuracion& sesion, QWidget* padre)
    : QDockWidget(QStringLiteral("Depuración"), padre) {
    setObjectName(QStringLiteral("PanelDepuracion"));
    setAccessibleName(QStringLiteral("Depuración"));
    pestanas = new QTabWidget(this);
    pestanas->setObjectName(QStringLiteral("PestanasDepuracion"));
    pestanas->setAccessibleName(QStringLiteral("Ventanas de depuración"));
    inspeccion = new VentanaInspeccion(sesion, pestanas);
    puntos = new VentanaPuntosParada(pestanas);
    // The model takes the dock as its parent, so Qt deletes it with the dock.
    modeloHistorial = new ModeloHistorial(sesion, this);
    historial = new QTableView(pestanas);
    historial->setObjectName(QStringLiteral("Historial"));
    historial->setAccessibleName(QStringLiteral("Historial de instrucciones"));
    historial->setModel(modeloHistorial);
    historial->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Each row is one font height plus 4 pixels tall, so more of the history fits.
    historial->verticalHeader()->setDefaultSectionSize(historial->fontMetrics().height() + 4);
    historial->horizontalHeader()->setStretchLastSection(true);
    cronometro = new VentanaCronometro(sesion, pestanas);
    diagnosticos = new VentanaDiagnosticos(sesion, pestanas);
    pestanas->addTab(inspeccion, QStringLiteral("Inspección"));
    pestanas->addTab(puntos, QStringLiteral("Puntos de parada"));
    pestanas->addTab(historial, QStringLiteral("Historial"));
    pestanas->addTab(cronometro, QStringLiteral("Cronómetro"));
    pestanas->addTab(diagnosticos, QStringLiteral("Diagnósticos"));
    setWidget(pestanas);
}

void PanelDepuracion::Actualizar() {
    inspeccion->Actualizar();
    modeloHistorial->Actualizar();
    // Later instructions sit in higher rows, so scrolling to the bottom shows the latest one; this
    // is skipped when the table is empty.
    if (modeloHistorial->rowCount() > 0) historial->scrollToBottom();
    cronometro->Actualizar();
    diagnosticos->Actualizar();
}

} // namespace vireo

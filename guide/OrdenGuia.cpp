/*
 * Adds the guide's command to the help menu and shows a single guide window, made on first use and
 * reused afterwards.
 */
#include "guide/OrdenGuia.h"

#include "frame/Anfitrion.h"
#include "guide/VentanaGuia.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>

namespace vireo {

// Parented to the main window, so the command object lives as long as that window.
OrdenGuia::OrdenGuia(Anfitrion& anfitrion) : QObject(&anfitrion.ventana()), anfitrion_(anfitrion) {
    setObjectName(QStringLiteral("OrdenGuia"));
    QMenu* ayuda = anfitrion.menu(QStringLiteral("Ayuda1"));
    GuiaVireo1 = new QAction(QStringLiteral("Guía de Vireo"), ayuda);
    GuiaVireo1->setObjectName(QStringLiteral("GuiaVireo1"));
    GuiaVireo1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    // Next to the manual it explains further, before "Acerca de".
    ayuda->insertAction(Anfitrion::accion(ayuda, QStringLiteral("AcercadeVireo1")), GuiaVireo1);
    connect(GuiaVireo1, &QAction::triggered, this, &OrdenGuia::GuiaVireo1Click);
}

void OrdenGuia::GuiaVireo1Click() {
    // Later clicks reuse the same window; raise and activateWindow bring it forward even when it
    // was closed or behind.
    if (!Ventana) Ventana = new VentanaGuia(&anfitrion_.ventana());
    Ventana->show();
    Ventana->raise();
    Ventana->activateWindow();
}

} // namespace vireo

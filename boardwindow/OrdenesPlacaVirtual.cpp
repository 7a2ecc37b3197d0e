/*
 * Adds the two virtual-board actions to the host's menus and keeps them in step with its signals.
 * PlacaVirtual1 opens a pins panel made on first use, and PuertoCambiado recomputes its enabled
 * state whenever the port or the debugging state changes. PlacaVirtual2 sits in the host's port
 * group and asks the host to switch to the virtual board port.
 */
#include "boardwindow/OrdenesPlacaVirtual.h"

#include "boardwindow/VentanaPlacaVirtual.h"
#include "frame/Anfitrion.h"
#include "link/ByteTransport.h"
#include "link/Ports.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>

namespace vireo {

OrdenesPlacaVirtual::OrdenesPlacaVirtual(Anfitrion& anfitrion)
    : QObject(&anfitrion.ventana()), anfitrion_(anfitrion) {
    setObjectName(QStringLiteral("OrdenesPlacaVirtual"));
    PlacaVirtual1 =
        anfitrion.menu(QStringLiteral("Ejecucin1"))->addAction(QStringLiteral("Placa virtual"));
    PlacaVirtual1->setObjectName(QStringLiteral("PlacaVirtual1"));
    // Stays disabled until PuertoCambiado first runs.
    PlacaVirtual1->setEnabled(false);
    // Not the pins panel of "Ejecución", which has the same words: this one makes the virtual
    // board the port.
    PlacaVirtual2 = anfitrion.menu(QStringLiteral("CambiarPuerto1"))
                        ->addAction(QStringLiteral("Placa virtual"));
    PlacaVirtual2->setObjectName(QStringLiteral("PlacaVirtualPuerto1"));
    PlacaVirtual2->setShortcut(QKeySequence(QStringLiteral("Ctrl+3")));
    PlacaVirtual2->setCheckable(true);
    // Joins the other port choices in the host's group.
    anfitrion.grupoPuertos()->addAction(PlacaVirtual2);

    connect(PlacaVirtual1, &QAction::triggered, this, &OrdenesPlacaVirtual::PlacaVirtual1Click);
    connect(PlacaVirtual2, &QAction::triggered, this, &OrdenesPlacaVirtual::PlacaVirtual2Click);
    connect(&anfitrion, &Anfitrion::puertoCambiado, this, &OrdenesPlacaVirtual::PuertoCambiado);
    connect(&anfitrion, &Anfitrion::depuracionCambiada, this, [this](bool depurando) {
        // Stored before PuertoCambiado, which reads it.
        depurando_ = depurando;
        PuertoCambiado();
    });
    // The pins panel shows the debugged PIC at every stop (and, from its own timer, while it
    // runs).
    connect(&anfitrion, &Anfitrion::programaDetenido, this, [this] {
        if (PlacaVirtual && PlacaVirtual->isVisible()) PlacaVirtual->Actualizar();
    });
    connect(&anfitrion, &Anfitrion::chipCambiado, this, [this] {
        if (PlacaVirtual) PlacaVirtual->ChipCambiado();
    });
}

OrdenesPlacaVirtual::~OrdenesPlacaVirtual() {
    // Deleted here rather than with its parent window, so the panel goes when this object does.
    delete PlacaVirtual;
}

void OrdenesPlacaVirtual::PuertoCambiado() {
    // Only checks the item; nothing here unchecks it.
    if (anfitrion_.ctx.config.PlacaVirtual) PlacaVirtual2->setChecked(true);
    // The pins panel shows the debugged PIC, whatever the port.
    ByteTransport* abierto = anfitrion_.ctx.canal.transporte();
    PlacaVirtual1->setEnabled(depurando_ ||
                              (abierto && abierto->virtualBoard() && abierto->isOpen()));
}

void OrdenesPlacaVirtual::PlacaVirtual1Click() {
    // The panel gets a function rather than a board, so each call reaches whatever board the host
    // holds at that moment.
    if (!PlacaVirtual)
        PlacaVirtual = new VentanaPlacaVirtual([this] { return anfitrion_.placaVirtual(); },
                                               &anfitrion_.ventana());
    // Passed again on every opening, not only on creation.
    PlacaVirtual->PonerDialogos(&anfitrion_.ctx.dialogos);
    PlacaVirtual->show();
    PlacaVirtual->raise();
    PlacaVirtual->activateWindow();
}

void OrdenesPlacaVirtual::PlacaVirtual2Click() {
    anfitrion_.usarPuerto(kVirtualBoardPort, QString());
}

} // namespace vireo

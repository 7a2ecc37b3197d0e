/*
 * Adds the command that lets the user choose the board's serial port: an "Elegir puerto..." entry
 * in the host's CambiarPuerto1 menu, and a notice bar, hidden at first, that the host's sinPlaca
 * signal shows. Both the menu entry and the notice's first button lead to ElegirPuerto1Click,
 * which shows a DialogoPuerto and passes the accepted choice to the host's usarPuerto; the
 * notice's second button switches to the virtual board instead.
 */
#include "portchooser/OrdenElegirPuerto.h"

#include "frame/Anfitrion.h"
#include "portchooser/DialogoPuerto.h"

#include "link/Ports.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>

namespace vireo {

OrdenElegirPuerto::OrdenElegirPuerto(Anfitrion& anfitrion)
    : QObject(&anfitrion.ventana()), anfitrion_(anfitrion) {
    setObjectName(QStringLiteral("OrdenElegirPuerto"));
    QMenu* puertos = anfitrion.menu(QStringLiteral("CambiarPuerto1"));
    puertos->addSeparator();
    ElegirPuerto1 = puertos->addAction(QStringLiteral("Elegir puerto..."));
    ElegirPuerto1->setObjectName(QStringLiteral("ElegirPuerto1"));
    connect(ElegirPuerto1, &QAction::triggered, this, &OrdenElegirPuerto::ElegirPuerto1Click);
    CrearAviso();
}

void OrdenElegirPuerto::CrearAviso() {
    AvisoSinPlaca = new QFrame(&anfitrion_.ventana());
    AvisoSinPlaca->setObjectName(QStringLiteral("AvisoSinPlaca"));
    AvisoSinPlaca->setFrameShape(QFrame::StyledPanel);
    AvisoSinPlaca->setAccessibleName(QStringLiteral("Aviso: no hay placa"));
    auto* texto = new QLabel(QStringLiteral("No ha contestado ninguna placa. Si la placa está "
                                            "conectada por un adaptador USB-serie, elija su "
                                            "puerto; si no tiene placa, use la placa virtual."),
                             AvisoSinPlaca);
    texto->setWordWrap(true);
    AvisoElegirPuerto = new QPushButton(QStringLiteral("Elegir puerto..."), AvisoSinPlaca);
    AvisoElegirPuerto->setObjectName(QStringLiteral("AvisoElegirPuerto"));
    AvisoElegirPuerto->setAccessibleName(QStringLiteral("Elegir puerto"));
    AvisoPlacaVirtual = new QPushButton(QStringLiteral("Usar la placa virtual"), AvisoSinPlaca);
    AvisoPlacaVirtual->setObjectName(QStringLiteral("AvisoPlacaVirtual"));
    AvisoPlacaVirtual->setAccessibleName(QStringLiteral("Usar la placa virtual"));
    AvisoCerrar = new QPushButton(QStringLiteral("Cerrar"), AvisoSinPlaca);
    AvisoCerrar->setObjectName(QStringLiteral("AvisoCerrar"));
    AvisoCerrar->setAccessibleName(QStringLiteral("Cerrar el aviso"));
    auto* fila = new QHBoxLayout(AvisoSinPlaca);
    fila->setContentsMargins(6, 4, 6, 4);
    fila->addWidget(texto, 1);
    fila->addWidget(AvisoElegirPuerto);
    fila->addWidget(AvisoPlacaVirtual);
    fila->addWidget(AvisoCerrar);
    // Hidden until sinPlaca; hidden again by any of its buttons or when placaContesto arrives.
    AvisoSinPlaca->hide();
    // Under the tool bars, above the pages: seen at once, in the way of nothing.
    anfitrion_.anadirAviso(AvisoSinPlaca);

    connect(AvisoElegirPuerto, &QPushButton::clicked, this, [this] {
        AvisoSinPlaca->hide();
        ElegirPuerto1Click();
    });
    connect(AvisoPlacaVirtual, &QPushButton::clicked, this, [this] {
        AvisoSinPlaca->hide();
        // An empty device string goes with kVirtualBoardPort; placaVirtualDesdeAviso then tells
        // the host's listeners that the switch came from the notice.
        anfitrion_.usarPuerto(kVirtualBoardPort, QString());
        emit anfitrion_.placaVirtualDesdeAviso();
    });
    connect(AvisoCerrar, &QPushButton::clicked, AvisoSinPlaca, &QWidget::hide);
    // Shown once, after a failed first handshake; gone when a board answers.
    connect(&anfitrion_, &Anfitrion::sinPlaca, this, [this] {
        // avisoMostrado_ is never reset, so after the first sinPlaca the notice stays hidden
        // however often the handshake fails again, even once closed.
        if (avisoMostrado_) return;
        avisoMostrado_ = true;
        AvisoSinPlaca->show();
    });
    connect(&anfitrion_, &Anfitrion::placaContesto, AvisoSinPlaca, &QWidget::hide);
}

void OrdenElegirPuerto::ElegirPuerto1Click() {
    Contexto& ctx = anfitrion_.ctx;
    // The dialog is built on first use and kept; Preparar clears its field and tries before every
    // showing, so each showing starts from the ports present then.
    if (!DialogoPuerto1) DialogoPuerto1 = new DialogoPuerto(&anfitrion_.ventana());
    DialogoPuerto1->Preparar(ctx.config.PuertoActual, anfitrion_.dispositivoEnUso());
    // Shown through the context's Modal; anything but acceptance leaves the port as it is.
    if (ctx.dialogos.Modal(*DialogoPuerto1) != QDialog::Accepted) return;
    const EleccionPuerto eleccion = DialogoPuerto1->Eleccion();
    // An empty path changes nothing.
    if (eleccion.dispositivo.isEmpty()) return;
    anfitrion_.usarPuerto(eleccion.puerto, eleccion.dispositivo);
}

} // namespace vireo

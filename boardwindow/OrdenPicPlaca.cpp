#include "boardwindow/OrdenPicPlaca.h"

#include "device/PicPart.h"
#include "frame/Anfitrion.h"
#include "link/ByteTransport.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>

namespace vireo {

OrdenPicPlaca::OrdenPicPlaca(Anfitrion& anfitrion)
    : QObject(&anfitrion.ventana()), anfitrion_(anfitrion) {
    setObjectName(QStringLiteral("OrdenPicPlaca"));
    QMenu* opciones = anfitrion.menu(QStringLiteral("Opciones1"));
    PicPlaca1 = new QMenu(QStringLiteral("Microcontrolador de la placa"), opciones);
    PicPlaca1->setObjectName(QStringLiteral("PicPlaca1"));
    GrupoPicPlaca = new QActionGroup(this);
    GrupoPicPlaca->setObjectName(QStringLiteral("GrupoPicPlaca"));
    GrupoPicPlaca->setExclusive(true);
    for (const sim::PicPart& parte : sim::picParts()) {
        QAction* a = PicPlaca1->addAction(parte.displayName());
        a->setObjectName(QStringLiteral("Pic") + parte.displayName().mid(3));
        a->setCheckable(true);
        a->setData(int(parte.model));
        a->setChecked(parte.model == sim::PicModel::F877);
        GrupoPicPlaca->addAction(a);
    }
    // After the ports, before the assembler's path: both are about the board and its link.
    QAction* despues = nullptr;
    for (QAction* a : opciones->actions())
        if (a->objectName() == QStringLiteral("RutaMpasm1")) despues = a;
    opciones->insertMenu(despues, PicPlaca1);

    connect(GrupoPicPlaca, &QActionGroup::triggered, this, &OrdenPicPlaca::PicPlacaClick);
    connect(&anfitrion, &Anfitrion::opcionesLeidas, this, &OrdenPicPlaca::MarcarPicPlaca);
    // A new chip under a program being debugged would pull the program from under it.
    anfitrion.registrarOrdenPlaca(PicPlaca1->menuAction());
}

void OrdenPicPlaca::PicPlacaClick(QAction* elegida) {
    Contexto& ctx = anfitrion_.ctx;
    const auto modelo = sim::PicModel(elegida->data().toInt());
    const QString nombre = sim::picPart(modelo).displayName();
    if (ctx.config.PicPlaca != nombre) {
        ctx.config.PicPlaca = nombre;
        anfitrion_.guardarPuertos();
    }
    // The virtual board as the port takes it at once, open or not: a power-on of a new chip.
    ByteTransport* transporte = ctx.canal.transporte();
    if (VirtualBoardTransport* placa = transporte ? transporte->virtualBoard() : nullptr)
        placa->setPart(modelo);
    emit anfitrion_.chipCambiado();
}

void OrdenPicPlaca::MarcarPicPlaca() {
    const sim::PicModel modelo = anfitrion_.picPlaca();
    for (QAction* a : PicPlaca1->actions())
        if (a->data().toInt() == int(modelo)) a->setChecked(true);
}

} // namespace vireo

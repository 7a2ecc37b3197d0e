/*
 * Lets features reach the frame's window. It finds menus and the ports' action group by object
 * name, inserts into the menu bar, band and status bar it was given, and picks the board to talk
 * to. It is parented to the window, so it lives as long as the window does.
 */
#include "frame/Anfitrion.h"

#include "link/ByteTransport.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace vireo {

Anfitrion::Anfitrion(Contexto& contexto, QMainWindow& ventana, QBoxLayout& banda, QMenu& ultimoMenu)
    : QObject(&ventana), ctx(contexto), ventana_(ventana), banda_(banda), ultimoMenu_(ultimoMenu) {
    setObjectName(QStringLiteral("Anfitrion"));
}

QMenu* Anfitrion::menu(const QString& nombre) const {
    return ventana_.findChild<QMenu*>(nombre);
}

void Anfitrion::anadirMenu(QMenu* menu) {
    // Inserting before the last menu's action keeps each feature's menu ahead of it, in the order
    // the features add them.
    ventana_.menuBar()->insertMenu(ultimoMenu_.menuAction(), menu);
}

void Anfitrion::anadirBarra(QWidget* barra) {
    banda_.addWidget(barra);
}

void Anfitrion::anadirAviso(QWidget* aviso) {
    auto* columna = qobject_cast<QBoxLayout*>(ventana_.centralWidget()->layout());
    // The notice goes one place after the band's widget in the central widget's column, so it sits
    // right under the tool bars.
    columna->insertWidget(columna->indexOf(banda_.parentWidget()) + 1, aviso);
}

void Anfitrion::anadirEstado(QWidget* widget, int estiramiento) {
    ventana_.statusBar()->addWidget(widget, estiramiento);
}

QActionGroup* Anfitrion::grupoPuertos() const {
    return ventana_.findChild<QActionGroup*>(QStringLiteral("GrupoPuertos"));
}

QAction* Anfitrion::accion(const QMenu* menu, const QString& nombre) {
    // Only the menu's direct actions are searched; the first with that name wins.
    for (QAction* a : menu->actions())
        if (a->objectName() == nombre) return a;
    return nullptr;
}

VirtualBoardTransport* Anfitrion::placaVirtual() const {
    // While the debugger reports a board, that board wins over the port's.
    if (VirtualBoardTransport* depurada = placaDepurada ? placaDepurada() : nullptr)
        return depurada;
    ByteTransport* transporte = ctx.canal.transporte();
    VirtualBoardTransport* placa = transporte ? transporte->virtualBoard() : nullptr;
    // A virtual board that is not open counts as none.
    return placa && placa->isOpen() ? placa : nullptr;
}

sim::PicModel Anfitrion::picPlaca() const {
    // A chip name the settings hold that matches no known part falls back to F877.
    return sim::findPicPart(ctx.config.PicPlaca).value_or(sim::PicModel::F877);
}

} // namespace vireo

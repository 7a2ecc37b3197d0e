#pragma once
// What the main window offers a feature that brings its own commands: its menus by name, a
// place on the menu bar, a row of the tool bar band, the status bar, the port services, and
// the rules that enable commands as signals. The frame keeps its own menus and actions; a
// feature (the debugger, the terminal, the board window, the port chooser...) is made once
// with the Anfitrion, after the frame's menus and bars exist, and in its constructor adds
// what it shows:
//
//     MiFuncion::MiFuncion(Anfitrion& anfitrion) : QObject(&anfitrion.ventana()) {
//         Orden1 = anfitrion.menu("Archivo1")->addAction(QStringLiteral("Orden..."));
//         Orden1->setObjectName(QStringLiteral("Orden1"));
//         connect(Orden1, &QAction::triggered, this, &MiFuncion::Orden1Click);
//         connect(&anfitrion, &Anfitrion::placaHabilitada, Orden1, &QAction::setEnabled);
//     }
//
// The frame keeps one pointer to it. Entries land in the order the features are made, after
// the frame's own; a menu of a feature goes before "Ayuda". A command that talks to the board
// registers in ordenesPlaca(), so that debugging keeps it off.

#include "device/PicPart.h"
#include "frame/Contexto.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QActionGroup;
class QBoxLayout;
class QMainWindow;
class QMenu;
class QWidget;

namespace vireo {

class VirtualBoardTransport;

class Anfitrion : public QObject {
    Q_OBJECT
public:
    // The frame's window, its band of tool bars (rows top to bottom), and the menu that
    // features' menus go before.
    Anfitrion(Contexto& contexto, QMainWindow& ventana, QBoxLayout& banda, QMenu& ultimoMenu);

    Contexto& ctx;
    // The parent of a feature's windows and dialogs.
    QMainWindow& ventana() const { return ventana_; }
    // A menu of the frame by its object name ("Archivo1", "Herramientas1", "CambiarPuerto1",
    // "Ejecucin1", "Ayuda1"...); null if there is none.
    QMenu* menu(const QString& nombre) const;
    // A feature's own menu on the menu bar, before the help menu.
    void anadirMenu(QMenu* menu);
    // A row of its own in the tool bar band, under the frame's tool bars.
    void anadirBarra(QWidget* barra);
    // A notice across the window under the tool bars, above the pages.
    void anadirAviso(QWidget* aviso);
    // A label or control in the status bar, after the frame's; stretch as QStatusBar's.
    void anadirEstado(QWidget* widget, int estiramiento = 0);
    // The exclusive group of the ports' checkable actions in "Cambiar Puerto".
    QActionGroup* grupoPuertos() const;
    // An item of a menu by its object name, for a feature's entry to go before it with
    // QMenu::insertAction; null (the end of the menu) if there is none.
    static QAction* accion(const QMenu* menu, const QString& nombre);

    // Actions and widgets that talk to the board or change its program, in the frame's order.
    const QList<QObject*>& ordenesPlaca() const { return ordenesPlaca_; }
    void registrarOrdenPlaca(QObject* orden) { ordenesPlaca_.append(orden); }

    // ---- Services the frame fills in -------------------------------------------------------
    // The device the open port stands for.
    std::function<QString()> dispositivoEnUso;
    // Makes a port the one in use and opens it: 1 or 2 with the device chosen for it (empty:
    // the one kept), or kVirtualBoardPort.
    std::function<void(int puerto, const QString& dispositivo)> usarPuerto;
    // Asks about the unsaved text of the source open, if any: false to stay with it.
    std::function<bool()> dejarFuente;
    // Opens a source in the editor without a dialog; false if it could not be read.
    std::function<bool(const QString& ruta)> abrirFuente;
    // Keeps the port choices (and the board's chip with them), telling once if it cannot.
    std::function<void()> guardarPuertos;
    // The board a program is being debugged on; null while none is. Set by the debugger.
    std::function<VirtualBoardTransport*()> placaDepurada;

    // The virtual board of the open port, if it is one and open; else the debugged one.
    VirtualBoardTransport* placaVirtual() const;
    // The chip the settings put in the board's socket.
    sim::PicModel picPlaca() const;

signals:
    // The enabling rules: the board answered or not; a source is open in the editor or not.
    void placaHabilitada(bool on);
    void edicionHabilitada(bool on);
    // The port in use changed, opened, closed or its device came or went.
    void puertoCambiado();
    // No board answered the handshake at start; a board answered a handshake.
    void sinPlaca();
    void placaContesto();
    // The virtual board was taken from the no-board notice: a user without a board starting.
    void placaVirtualDesdeAviso();
    // A debugging session started or ended; the debugged program stopped.
    void depuracionCambiada(bool depurando);
    void programaDetenido();
    // The settings were read (at start); the user put another chip in the board's socket.
    void opcionesLeidas();
    void chipCambiado();

private:
    QMainWindow& ventana_;
    QBoxLayout& banda_;
    QMenu& ultimoMenu_;
    QList<QObject*> ordenesPlaca_;
};

} // namespace vireo

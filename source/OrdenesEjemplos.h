#pragma once
// "Archivo > Ejemplos": a submenu per topic and an item per example, each opened as the student's
// copy in CatalogoEjemplos::CarpetaUsuario(); and, once the virtual board is taken from the
// no-board notice, a notice offering the first example.

#include <QObject>
#include <QString>

#include <memory>

class QFrame;
class QMenu;
class QPushButton;

namespace vireo {

class Anfitrion;
class CatalogoEjemplos;

class OrdenesEjemplos : public QObject {
    Q_OBJECT
public:
    explicit OrdenesEjemplos(Anfitrion& anfitrion);
    ~OrdenesEjemplos() override;

    QMenu* Ejemplos1 = nullptr; // "Ejemplos": a submenu per topic, an item per example
    QFrame* AvisoEjemplo = nullptr;
    QPushButton* AvisoAbrirEjemplo = nullptr;
    QPushButton* AvisoCerrarEjemplo = nullptr;
    static const QString kPrimerEjemplo; // "pantallas/lcd_hola"

    // Opens the example "tema/nombre" as the student's copy, made on first use; when a copy is
    // there already, asks whether to open it or a fresh one beside it. False when nothing was
    // opened.
    bool AbrirEjemplo(const QString& temaYNombre);

private:
    void CrearMenu();
    void CrearAviso();
    Anfitrion& anfitrion_;
    std::unique_ptr<CatalogoEjemplos> catalogo_;
};

} // namespace vireo

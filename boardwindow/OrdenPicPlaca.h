#pragma once
// "Opciones > Microcontrolador de la placa": the chip in the board's socket, one checkable item
// per part of the family. The choice is kept with the port choices and holds for the real
// board (register names, memory sizes) and the virtual one, which takes a new chip at once.

#include <QObject>

class QAction;
class QActionGroup;
class QMenu;

namespace vireo {

class Anfitrion;

class OrdenPicPlaca : public QObject {
    Q_OBJECT
public:
    explicit OrdenPicPlaca(Anfitrion& anfitrion);

    QMenu* PicPlaca1 = nullptr; // the part's number as each item's data
    QActionGroup* GrupoPicPlaca = nullptr;

public slots:
    void PicPlacaClick(QAction* elegida);
    // Checks the item of the part the settings name.
    void MarcarPicPlaca();

private:
    Anfitrion& anfitrion_;
};

} // namespace vireo

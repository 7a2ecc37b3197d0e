#pragma once
// The "Mem EEPROM" and "Mem RAM" tabs. Each page owns its grids and buttons, fills them from a
// dump, reads single cells and shows what a command wrote. Typing into the grids is the cell
// editing engine's (views/CellEditing.h), which serves both pages.

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRect;
class QTableWidget;

namespace vireo {

struct Contexto;
class Marco;

class PaginaEeprom : public QWidget {
    Q_OBJECT
public:
    PaginaEeprom(Contexto& contexto, Marco& marco, QWidget* padre = nullptr);

    QTableWidget* SGEprom = nullptr;
    QPushButton* LEprom = nullptr;
    QPushButton* EsEprom = nullptr; // never visible

    void HabilitarPlaca(bool on);
    // Every value cell "FF".
    void InicializarRejilla();
    void LeerEepromPlaca();
    // Reads the cell at (fila, columna) from the board, if it is a value cell.
    void LeerCelda(int fila, int columna);
    void MostrarCelda(int direccion, const QString& texto);
    void SGEpromDrawCell(QPainter& canvas, const QRect& rect, int columna, int fila);

public slots:
    void LEpromClick();
    void EsEpromClick();
    // Reads the current cell.
    void Leerbyte1Click();

private:
    Contexto& ctx;
    Marco& marco_;
};

class PaginaRam : public QWidget {
    Q_OBJECT
public:
    PaginaRam(Contexto& contexto, Marco& marco, QWidget* padre = nullptr);

    QTableWidget* SGRam = nullptr;
    QWidget* PanelSFR = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit1 = nullptr; // W
    QTableWidget* SGSFR = nullptr;
    QPushButton* LRam = nullptr;
    QPushButton* ERam = nullptr; // never visible

    void HabilitarPlaca(bool on);
    // The RAM grid's value cells "00" (codigo 64) or the panel's value column "00" (codigo 80).
    void InicializarRejillas(int codigo);
    void LeerRamPlaca();
    void LeerCelda(int fila, int columna);
    // Puts a value text into a RAM grid cell and, when the address has one, its panel row.
    void MostrarCeldaRam(int direccion, const QString& texto);
    void SGRamDrawCell(QPainter& canvas, const QRect& rect, int columna, int fila);
    void SGSFRDrawCell(QPainter& canvas, const QRect& rect, int columna, int fila);

public slots:
    void LRamClick();
    void ERamClick();
    // Reads the current cell.
    void Leerbyte1Click();

private:
    Contexto& ctx;
    Marco& marco_;
};

} // namespace vireo

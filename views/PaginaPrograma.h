#pragma once
// The "Mem Programa" tab: the program memory shown as hexadecimal words and as mnemonics, the
// commands that read and write it on the board, and the HEX file load.

#include "memory/ArchivoCod.h"

#include <QSet>
#include <QWidget>

class QCheckBox;
class QPainter;
class QPushButton;
class QRect;
class QTabWidget;
class QTableView;

namespace vireo {

struct Contexto;
class Marco;
class ModeloPrograma;
class VentanaVerificacion;

class PaginaPrograma : public QWidget {
    Q_OBJECT
public:
    PaginaPrograma(Contexto& contexto, Marco& marco, QWidget* padre = nullptr);

    QTabWidget* PageControl2 = nullptr; // "Hexadecimal", "Nemónico"
    QTableView* SGProg1 = nullptr;
    QTableView* SGProg2 = nullptr;
    QPushButton* LUsu = nullptr;
    QPushButton* EProg = nullptr;
    QPushButton* VerificarProg = nullptr; // "VERIFICAR"
    // "Nombres del programa": the mnemonic grid by the .cod beside the HEX opened, when there
    // is one.
    QCheckBox* NombresPrograma = nullptr;
    VentanaVerificacion* Diferencias = nullptr; // made the first time words differ
    ModeloPrograma* ModeloProg1 = nullptr;      // what SGProg1 shows
    ModeloPrograma* ModeloProg2 = nullptr;      // what SGProg2 shows

    void HabilitarPlaca(bool on);
    // Both grids blank.
    void InicializarRejillas();
    // Both grids from the program image.
    void MostrarPrograma();
    void LeerProgramaPlaca();
    // The debugger's PC: its row selected in the mnemonic grid, shown and tinted; -1 for none.
    void MostrarPc(int direccion);
    // Breakpoints by address: a red mark at the start of their rows in the mnemonic grid.
    void MostrarPuntosParada(const QSet<int>& direcciones);
    const QSet<int>& puntosParada() const { return puntos_; }
    // The address of the mnemonic grid's current row; -1 when none.
    int DireccionSeleccionada() const;
    void SGProg1DrawCell(QPainter& canvas, const QRect& rect, int columna, int fila);
    void SGProg2DrawCell(QPainter& canvas, const QRect& rect, int columna, int fila);

signals:
    // A double click on the hexadecimal grid, which asks for a single cell's read.
    void Leerbyte1Pedido();

public slots:
    void Abrirhex1Click();
    // Loads the HEX file at ruta as "Abrir .hex" does once a file is chosen.
    void AbrirHex(const QString& ruta);
    // Reads the user area back from the board and compares it with the program loaded.
    void VerificarClick();
    void LUsuClick();
    void EProgClick();

private:
    // A program built for another part than the board carries: said once; it runs on the
    // board's part.
    void AvisarPicDistinto(const QString& rutaHex);
    QString picDistintoDicho_;
    Contexto& ctx;
    Marco& marco_;
    void LeerNombres(const QString& rutaHex);
    void MostrarNombres();

    ArchivoCod cod_;
    QSet<int> puntos_;
    int pc_ = -1;
};

} // namespace vireo

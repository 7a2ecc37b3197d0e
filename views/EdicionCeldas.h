#pragma once
// Typing values into the EEPROM grid, the RAM grid and the register panel. One engine serves the
// three grids: it keeps the one editing state they share, sees their keys, focus changes, moves
// and clicks, and sends each value to the board. The grids never open Qt's own cell editor: a
// typed value is written straight into the cell, so each key is seen exactly once.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QTableWidget;

namespace vireo {

struct Contexto;

// The data tab in front, as far as the editing cares.
enum class HojaDatos { Ninguna, Eeprom, Ram };

// Everything an edit carries from one event to the next. The transitions are the only places
// that change several fields at once, so the edit's phases keep one meaning in every grid.
struct EstadoEdicion {
    QString DigitosTecleados;              // the hexadecimal digits typed into the cell
    int NumDigitos = 0;                    // how many of them
    bool ValorNuevo = false;               // the next key starts a new value
    int ContadorCambios = 0;               // an edit-text notification is expected while above 0
    bool SaltarEnvio = false;              // the next change of selection sends nothing
    bool SeleccionHecha = false;           // a cell has been selected since a grid got the focus
    QTableWidget* RejillaActual = nullptr; // the grid the last key or send concerned
    QString EditX;                         // the cell's text when it was selected
    QString Edit2 = QStringLiteral("FF");  // what the cell being edited is to show

    // A new cell is selected, showing texto: nothing typed into it yet.
    void CeldaNueva(const QString& texto);
    // The value being typed starts again; what the cell shows stays.
    void TecleoOlvidado();
    // A grid got the focus: the next key or move takes the cell's text afresh.
    void RejillaEntrada();
    // The edit is over (the grid lost the focus): nothing is pending.
    void EdicionTerminada();
};

class EdicionCeldas : public QObject {
    Q_OBJECT
public:
    using MostrarRam = std::function<void(int direccion, const QString& texto)>;

    // ram and panel mirror each other through mostrarRam (a RAM address's text in both);
    // hojaDelante tells which data tab the user sees.
    EdicionCeldas(Contexto& contexto, QTableWidget& eeprom, QTableWidget& ram, QTableWidget& panel,
                  MostrarRam mostrarRam, std::function<HojaDatos()> hojaDelante,
                  QObject* padre = nullptr);

    const EstadoEdicion& Estado() const { return estado_; }

    // Completes the front tab's pending edit before a board command, so the board has the
    // value the grid shows.
    void CompletarEdicionActiva();

    // The grids' editing events, named as the handlers they stand for.
    QString SGRamGetEditMask(int columna, int fila) const;
    void SGRamKeyPress(QChar tecla);
    void SGSFRKeyPress(QChar tecla);
    void SGEpromSetEditText();
    void SGRamSetEditText();
    void SGSFRSetEditText();
    // Run once the grid has moved from the cell (filaDejada, columnaDejada).
    void SGEpromSelectCell(int filaDejada, int columnaDejada);
    void SGRamSelectCell(int filaDejada, int columnaDejada);
    void SGSFRSelectCell(int filaDejada, int columnaDejada);
    void SGEpromEnter();
    void SGRamEnter();
    void SGSFREnter();
    void SGEpromExit();
    void SGRamExit();
    void SGSFRExit();
    void SGRamClick();

    void TeclaCelda(QTableWidget& rejilla, QChar tecla);
    void AvanzarCursor(QTableWidget& rejilla, int columna, int fila);
    void CompletarEdicion(QTableWidget& rejilla, int fila, int columna);
    void EnviarCelda(QTableWidget& rejilla, int fila, int columna);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void SetEditText(QTableWidget& rejilla);
    void SeleccionarCelda(QTableWidget& rejilla, int filaDejada, int columnaDejada);
    // Completes and sends what is still typed in the grid's cell; the edit is over.
    void TerminarEdicion(QTableWidget& rejilla);
    // The write of one cell's value, with its failure box; true when the board took it.
    bool EscribirCeldaPlaca(QTableWidget& rejilla, int fila, int columna, std::uint8_t valor);
    bool EsCeldaValor(const QTableWidget& rejilla, int fila, int columna) const;
    // The cell's text and its mirror in the other RAM view.
    void MostrarCeldaEditada(QTableWidget& rejilla, int fila, int columna, const QString& texto);

    Contexto& ctx_;
    QTableWidget& eeprom_;
    QTableWidget& ram_;
    QTableWidget& panel_;
    MostrarRam mostrarRam_;
    std::function<HojaDatos()> hojaDelante_;
    EstadoEdicion estado_;
};

} // namespace vireo

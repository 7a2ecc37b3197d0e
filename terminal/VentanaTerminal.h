#pragma once
// "Terminal": what the user's program says on the serial line and what the user types to it,
// beside the main window. It receives from the moment a run command starts the program until
// a board command takes the line back (link/LineaPrograma), whether shown or not, and shows
// the received bytes as text or hexadecimal (the "Terminal" tab) and their numbers as curves
// (the "Gráfica" tab).

#include "base/DivisorLineas.h"
#include "terminal/TextoTerminal.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace vireo {

class Anfitrion;
class Canal;
class Dialogos;
class LineaPrograma;
class PaginaGrafica;
class VistaTerminal;

class VentanaTerminal : public QWidget {
    Q_OBJECT
public:
    // Line endings offered for a typed line, in the order of the Final box.
    enum class Final { Nada, Cr, Lf, CrLf };
    static constexpr int kHistorialMaximo = 50;

    VentanaTerminal(Canal& canal, Dialogos& dialogos, QWidget* parent = nullptr);
    // Beside the main window, opened by its own command, "Ejecución > Terminal". Made at once:
    // it listens from the first run on.
    explicit VentanaTerminal(Anfitrion& anfitrion);
    ~VentanaTerminal() override;

    LineaPrograma& linea() const { return *linea_; }
    VistaTerminal* vista() const { return Vista; }
    PaginaGrafica* paginaGrafica() const { return Grafica1; }
    // The line's state as the window tells it: who has the line, or that it was lost.
    QString estado() const;
    // The answer to the last send: empty after a good one, the reason after a refused one.
    QString avisoEnvio() const;
    // The hint shown when the PC's end of the virtual board's line gets framing errors (the
    // program's baud rate is not the line's); empty when there is none.
    QString pistaVelocidad() const;

    QAction* Terminal1 = nullptr; // "Ejecución > Terminal", when made by the main window

    // ---- Controls --------------------------------------------------------------------------
    QTabWidget* Pestanas = nullptr;
    QLabel* Estado = nullptr;
    QLabel* Ajustes = nullptr;
    QComboBox* Mostrar = nullptr; // Texto / Hexadecimal
    QComboBox* Codificacion1 = nullptr;
    QCheckBox* MarcaTiempo = nullptr;
    QPushButton* Pausa = nullptr;
    QPushButton* Limpiar = nullptr;
    QPushButton* GuardarTexto = nullptr;
    VistaTerminal* Vista = nullptr;
    QComboBox* TextoEnviar = nullptr; // editable; its list is the history of sent lines
    QComboBox* FinalLinea = nullptr;
    QCheckBox* EnviarHex = nullptr;
    QPushButton* Enviar = nullptr;
    PaginaGrafica* Grafica1 = nullptr;

public slots:
    void Terminal1Click();
    void EnviarClick();
    void GuardarTextoClick();
    void OpcionesCambiadas();

private:
    void Recibidos(const QByteArray& bytes);
    void MostrarEstado();
    void Avisar(const QString& texto);
    void MirarVelocidad();

    Canal& canal_;
    Dialogos& dialogos_;
    LineaPrograma* linea_ = nullptr;
    TextoTerminal texto_;
    DivisorLineas divisor_;
    QLabel* aviso_ = nullptr;
    QLabel* pista_ = nullptr;
    bool perdida_ = false;
    QString directorio_;
};

} // namespace vireo

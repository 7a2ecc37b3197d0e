#pragma once
// The logic analyzer's timing view: a row per recorded pin with its waveform (a let-go pin at
// mid height), zoom and pan over the record, two cursors (A with the left button, B with the
// right one) and the time between them, and for the pin selected (a click on its name) its
// frequency, period and duty cycle measured from its edges. "Seguir" keeps the present at the
// right edge while the program runs.

#include "parts/LogicAnalyzer.h"

#include <QWidget>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace vireo {

class VistaAnalizador : public QWidget {
    Q_OBJECT
public:
    explicit VistaAnalizador(QWidget* parent = nullptr);

    // The analyzer shown (null: none); its record is read again by Refrescar.
    void Poner(const sim::LogicAnalyzer* analizador);
    const sim::LogicAnalyzer* analizador() const { return analizador_; }
    // Reads the record up to `ahora` (the board's present cycle).
    void Refrescar(std::uint64_t ahora);

    // The cycles one pixel stands for, and the view's right edge.
    double ciclosPorPixel() const { return ciclosPorPixel_; }
    std::uint64_t fin() const { return fin_; }
    void Acercar();
    void Alejar();
    void Desplazar(std::int64_t ciclos);
    void PonerCursor(int cursor, std::uint64_t ciclo); // 0: A, 1: B
    void Seleccionar(int patilla);                     // an index into the analyzer's pins
    int seleccion() const { return seleccion_; }
    QString textoCursores() const;
    QString textoMedida() const;
    QPushButton* botonExportar() const { return exportar_; }
    // The pins offered for recording checked as `patillas` says (bit n: the n-th of allPins()).
    void MostrarPatillas(std::uint64_t patillas);
    QToolButton* botonPatillas() const { return patillas_; }

    // A time in seconds as "1,250 ms".
    static QString Tiempo(double segundos);

signals:
    void ExportarVcd();
    void PatillasElegidas(std::uint64_t patillas);

private:
    friend class TrazasAnalizador;
    void Actualizar();
    std::uint64_t inicio() const;
    void AjustarBarra();

    const sim::LogicAnalyzer* analizador_ = nullptr;
    std::vector<std::vector<sim::LogicAnalyzer::Edge>> flancos_;
    std::vector<sim::LogicAnalyzer::Value> iniciales_;
    std::uint64_t origen_ = 0;
    std::uint64_t ahora_ = 0;
    std::uint64_t fin_ = 0;
    double ciclosPorPixel_ = 50;
    std::optional<std::uint64_t> cursores_[2];
    int seleccion_ = -1;

    QWidget* trazas_ = nullptr;
    QScrollBar* barra_ = nullptr;
    QCheckBox* seguir_ = nullptr;
    QPushButton* exportar_ = nullptr;
    QToolButton* patillas_ = nullptr;
    std::uint64_t elegidas_ = 0;
    QLabel* cursoresTexto_ = nullptr;
    QLabel* medida_ = nullptr;
};

} // namespace vireo

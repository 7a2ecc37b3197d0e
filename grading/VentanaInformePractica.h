#pragma once
// The report of a practical checked from the window: one row per graded step with its mark
// (✔ or ✘, read as "correcto" or "fallido"), the step, its points, what was expected and what
// came, and the board time; then the points earned of the total and the full text report.

#include "practicals/Grading.h"
#include "practicals/Scenario.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vireo {

class VentanaInformePractica : public QDialog {
    Q_OBJECT
public:
    explicit VentanaInformePractica(QWidget* parent = nullptr);

    void mostrar(const practicals::Scenario& escenario, const practicals::ProgramGrade& nota);

    enum Columna { Marca, Paso, Puntos, Esperado, Obtenido, Tiempo, Columnas };

    QLabel* Escenario = nullptr; // the scenario's name and the program graded
    QLabel* Error = nullptr;     // why the program could not be had; hidden otherwise
    QTableWidget* Pasos = nullptr;
    QLabel* Total = nullptr; // "3 de 5 puntos"
    QPlainTextEdit* Texto = nullptr;
    QPushButton* Cerrar = nullptr;
};

} // namespace vireo

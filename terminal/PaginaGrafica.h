#pragma once
// The "Gráfica" tab: the plot and its controls (automatic or fixed range, pause, clear, save
// as PNG or CSV). It takes the lines the terminal splits off and ignores those that are text.

#include <QByteArray>
#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace vireo {

class Dialogos;
class Grafica;

class PaginaGrafica : public QWidget {
    Q_OBJECT
public:
    PaginaGrafica(Dialogos& dialogos, QWidget* parent = nullptr);

    Grafica* grafica() const { return grafica_; }
    // Lines the program printed, in order, without their ends.
    void AgregarLineas(const QList<QByteArray>& lineas);

    QCheckBox* Automatica = nullptr;
    QDoubleSpinBox* Minimo = nullptr;
    QDoubleSpinBox* Maximo = nullptr;
    QPushButton* Pausa = nullptr;
    QPushButton* Limpiar = nullptr;
    QPushButton* GuardarPng = nullptr;
    QPushButton* GuardarCsv = nullptr;

public slots:
    void EscalaCambiada();
    void GuardarPngClick();
    void GuardarCsvClick();

private:
    bool Guardar(const QString& titulo, const QString& extension, const QString& filtro,
                 const QByteArray& datos);

    Dialogos& dialogos_;
    Grafica* grafica_ = nullptr;
    QLabel* aviso_ = nullptr;
    QString directorio_;
};

} // namespace vireo

#pragma once
// Every breakpoint in one list: the source's (by line, with a condition and a hit count) and
// the data breakpoints (a register written, or changed); each can be disabled or removed.
// The list shows what ControlDepuracion gives it and asks it for every change.

#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vireo {

class VentanaPuntosParada : public QWidget {
    Q_OBJECT
public:
    enum Columna { Lugar, Condicion, Cuenta, Aciertos };

    struct Fila {
        bool dato = false; // a data breakpoint
        int clave = 0;     // the line of a source breakpoint, the index of a data one
        QString lugar;     // "retardo.asm:12" or "contador (escritura)"
        QString condicion;
        int cuenta = 0;
        int aciertos = 0;
        bool activa = true;
    };

    explicit VentanaPuntosParada(QWidget* padre = nullptr);

    void Mostrar(const QList<Fila>& filas);
    QTreeWidget* lista() const { return lista_; }
    QLineEdit* nombreDato() const { return nombreDato_; }
    QComboBox* tipoDato() const { return tipoDato_; }
    QPushButton* anadirDato() const { return anadirDato_; }
    QPushButton* quitar() const { return quitar_; }

signals:
    void activaCambiada(bool dato, int clave, bool activa);
    void condicionCambiada(int linea, const QString& condicion, int cuenta);
    void quitarPedido(bool dato, int clave);
    // tipo 0: written, 1: changed
    void datoPedido(const QString& nombre, int tipo);

private:
    void Cambiada(QTreeWidgetItem* fila, int columna);

    QTreeWidget* lista_ = nullptr;
    QLineEdit* nombreDato_ = nullptr;
    QComboBox* tipoDato_ = nullptr;
    QPushButton* anadirDato_ = nullptr;
    QPushButton* quitar_ = nullptr;
    bool mostrando_ = false;
};

} // namespace vireo

#pragma once
// The watches: W, PC, the bank and the stack always, then the names and registers the student
// adds, each in hexadecimal, decimal, binary and as a character, SFRs broken into their named
// bits. A value the last command changed is shown in another colour; while paused the
// hexadecimal column can be edited.

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vireo {

class SesionDepuracion;

class VentanaInspeccion : public QWidget {
    Q_OBJECT
public:
    enum Columna { Nombre, Hex, Decimal, Binario, Caracter, Columnas };

    explicit VentanaInspeccion(SesionDepuracion& sesion, QWidget* padre = nullptr);

    // Adds a name, an SFR or an address (0x20, 20h); false, with nothing added, when unknown.
    bool Anadir(const QString& nombre);
    void Quitar(const QString& nombre);
    QStringList Nombres() const;

    // The row of a watch, or of one of an SFR's bits ("STATUS.Z"); nullptr when not shown.
    QTreeWidgetItem* Fila(const QString& nombre) const;
    QTreeWidget* arbol() const { return arbol_; }

public slots:
    void Actualizar();

private:
    void Editado(QTreeWidgetItem* fila, int columna);
    void PonerValor(QTreeWidgetItem* fila, int valor, int bitsAncho, bool cambiado);

    SesionDepuracion& sesion_;
    QTreeWidget* arbol_ = nullptr;
    QLineEdit* nombre_ = nullptr;
    QPushButton* anadir_ = nullptr;
    QPushButton* quitar_ = nullptr;
    QTreeWidgetItem* w_ = nullptr;
    QTreeWidgetItem* pc_ = nullptr;
    QTreeWidgetItem* banco_ = nullptr;
    QTreeWidgetItem* pila_ = nullptr;
    QStringList nombres_;
    bool actualizando_ = false;
};

} // namespace vireo

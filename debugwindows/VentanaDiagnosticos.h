#pragma once
// The diagnostics found while the program ran, each once per place with its source line and a
// one-line explanation, and the kinds: each can be silenced or made to stop the program.

#include <QWidget>

class QTreeWidget;

namespace vireo {

class SesionDepuracion;

class VentanaDiagnosticos : public QWidget {
    Q_OBJECT
public:
    enum Columna { Linea, Direccion, Explicacion };

    explicit VentanaDiagnosticos(SesionDepuracion& sesion, QWidget* padre = nullptr);

    QTreeWidget* lista() const { return lista_; }
    QTreeWidget* tipos() const { return tipos_; }

    // The kinds' settings go to a new session as the student left them.
    void Aplicar();

signals:
    // A diagnostic's line was activated.
    void irALinea(int direccion);

public slots:
    void Actualizar();

private:
    SesionDepuracion& sesion_;
    QTreeWidget* lista_ = nullptr;
    QTreeWidget* tipos_ = nullptr;
};

} // namespace vireo

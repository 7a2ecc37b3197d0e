#pragma once
// "Comprobar práctica..." (Herramientas, Ctrl+Mayús+P): grades the program in the editor
// against a teacher's scenario, on a simulated board of its own, and shows the report. The
// source is saved first when it changed, then assembled on its own as vireoctl grade does;
// the scenario last used for each source is offered again (practicas.conf, beside the port
// choices).

#include <QObject>
#include <QString>

#include <functional>

class QAction;

namespace vireo {

class Anfitrion;
class Marco;
class PaginaEditor;
class VentanaInformePractica;

class ComprobarPractica : public QObject {
    Q_OBJECT
public:
    // `archivoPuertos` gives where the port choices are kept: the remembered scenarios sit
    // beside them.
    ComprobarPractica(Anfitrion& anfitrion, Marco& marco, PaginaEditor& editor,
                      std::function<QString()> archivoPuertos);

    QAction* ComprobarPractica1 = nullptr;
    // The last report shown; null before the first.
    VentanaInformePractica* informe() const { return informe_; }

    // The scenario last used for a source; empty when none is kept.
    QString escenarioRecordado(const QString& fuente) const;

public slots:
    void ComprobarPractica1Click();

private:
    QString archivoRecuerdos() const;
    void recordarEscenario(const QString& fuente, const QString& escenario);

    Anfitrion& anfitrion_;
    Marco& marco_;
    PaginaEditor& editor_;
    std::function<QString()> archivoPuertos_;
    VentanaInformePractica* informe_ = nullptr;
};

} // namespace vireo

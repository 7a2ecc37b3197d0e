#pragma once
// "Se han detectado errores...": the assembler's error file after a run, as a list of its
// messages (counted at the top, a double click or Enter on one that names a line of the source
// asks to go there) above the file's own text.

#include <QDialog>
#include <QString>

#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace vireo {

class ListaMensajes;

class TForm6 : public QDialog {
    Q_OBJECT
public:
    TForm6();

    ListaMensajes* Mensajes = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // the error file as it was read
    QPushButton* Button1 = nullptr;  // "OK"

    // A line of the source that a message took the user to.
    struct Destino {
        QString fichero;
        int linea = 0;
    };

    // Shows texto, the error file of the run on fuente, replacing what was shown; forgets the
    // last destination.
    void MostrarErrores(const QString& texto, const QString& fuente);
    // Where the user asked to go while the window was shown, if anywhere.
    const std::optional<Destino>& destino() const { return destino_; }

public slots:
    void Button1Click();

private:
    void MensajeActivado(const QString& fichero, int linea);

    QString fuente_;
    std::optional<Destino> destino_;
};

} // namespace vireo

#pragma once
// The received text: it follows the output (unless the user scrolled up to read), keeps the
// last kLineasMaximas lines and drops the oldest. Text is gathered and put on screen a few
// times a second, so that a full line (3 840 bytes/s) costs a few layouts a second, not one a
// byte. Paused, it still takes everything and shows it on resuming.

#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

namespace vireo {

class VistaTerminal : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kLineasMaximas = 100000;
    static constexpr int kRefrescoMs = 50;

    explicit VistaTerminal(QWidget* parent = nullptr);

    void Agregar(const QString& texto);
    void Pausar(bool pausa);
    bool pausada() const { return pausada_; }
    void Limpiar();
    // Puts what is waiting on screen now (tests and saving call it).
    void Volcar();
    // The lines the view holds, waiting ones included.
    int lineas() const;

private:
    QString pendiente_;
    int lineasPendientes_ = 0;
    bool pausada_ = false;
    QTimer refresco_;
};

} // namespace vireo

#pragma once
// The serial line while the user's program has it: from the run command until the monitor
// takes it back. Reading never waits: the event loop calls it when the transport says bytes
// came (a real port) and on a short poll otherwise (the virtual board), and hands on what
// arrived at once. The terminal window and vireoctl's monitor listen to it.

#include "link/Canal.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

namespace vireo {

class LineaPrograma : public QObject {
    Q_OBJECT
public:
    // How often the line is looked at when the transport cannot tell that bytes came; also
    // the most a lost port can go unnoticed.
    static constexpr int kSondeoMs = 20;

    // Listens to the canal's lending from now on; only one listener per canal.
    explicit LineaPrograma(Canal& canal, QObject* parent = nullptr);
    ~LineaPrograma() override;

    // True while the line is the program's and has not been lost.
    bool activa() const { return activa_; }
    // The bytes to the running program. False, with the reason in *porque, when the monitor
    // has the line or the port is gone.
    bool Enviar(const QByteArray& bytes, QString* porque = nullptr);

public slots:
    // Takes what has arrived and hands it on; harmless when the line is not lent.
    void Leer();

signals:
    // The program started: what it says comes from now on.
    void prestada();
    void recibidos(const QByteArray& bytes);
    // The monitor has the line again (a board command, a port change, the end).
    void recuperada();
    // The port went away while the program had it.
    void perdida();

private:
    void Empezar();
    void Terminar();

    Canal& canal_;
    QTimer sondeo_;
    bool activa_ = false;
    bool leyendo_ = false;
};

} // namespace vireo

/*
 * Follows the canal's lending. The constructor installs the canal's two callbacks, so Empezar
 * starts reading when the line is lent and Terminar drains it and stops when the monitor takes it
 * back. Leer pulls what has arrived without waiting, called by the poll timer or by the
 * transport's arrival notice, and emits it. A failed pull ends the session with perdida.
 */
#include "link/LineaPrograma.h"

#include "base/Mensajes.h"

namespace vireo {

LineaPrograma::LineaPrograma(Canal& canal, QObject* parent) : QObject(parent), canal_(canal) {
    sondeo_.setInterval(kSondeoMs);
    connect(&sondeo_, &QTimer::timeout, this, &LineaPrograma::Leer);
    canal_.alPrestarLinea = [this] { Empezar(); };
    canal_.alRecuperarLinea = [this] { Terminar(); };
    // A line already lent when this listener is made starts at once.
    if (canal_.lineaPrestada()) Empezar();
}

LineaPrograma::~LineaPrograma() {
    // The notifier and both callbacks capture this, so they are cleared before it goes away.
    if (ByteTransport* t = canal_.transporte()) t->setArrivalNotifier({});
    canal_.alPrestarLinea = nullptr;
    canal_.alRecuperarLinea = nullptr;
}

void LineaPrograma::Empezar() {
    activa_ = true;
    if (ByteTransport* t = canal_.transporte()) t->setArrivalNotifier([this] { Leer(); });
    sondeo_.start();
    emit prestada();
    // What came with the run command's last byte is the program's already.
    Leer();
}

void LineaPrograma::Terminar() {
    // Already stopped, because the line was never lent or was lost earlier: there is nothing to
    // drain and no recuperada to emit.
    if (!activa_) {
        sondeo_.stop();
        return;
    }
    // The bytes the program sent before the monitor takes over are still its own.
    Leer();
    activa_ = false;
    sondeo_.stop();
    if (ByteTransport* t = canal_.transporte()) t->setArrivalNotifier({});
    emit recuperada();
}

void LineaPrograma::Leer() {
    // leyendo_ turns away a nested call made while a read is under way.
    if (!activa_ || leyendo_) return;
    leyendo_ = true;
    QByteArray llegados;
    const bool sigue = canal_.RecibirLlegados(llegados);
    leyendo_ = false;
    if (!llegados.isEmpty()) emit recibidos(llegados);
    if (sigue) return;
    activa_ = false;
    sondeo_.stop();
    if (ByteTransport* t = canal_.transporte()) t->setArrivalNotifier({});
    emit perdida();
}

bool LineaPrograma::Enviar(const QByteArray& bytes, QString* porque) {
    const auto no = [porque](const QString& texto) {
        if (porque) *porque = texto;
        return false;
    };
    if (!canal_.lineaPrestada()) return no(mensajes::kLineaDelMonitor);
    if (!activa_) return no(mensajes::kLineaPerdida);
    if (!canal_.EnviarAlPrograma(bytes)) {
        // A failed send may mean the port is gone; Leer checks, and when it is, ends the session
        // with perdida.
        Leer();
        return no(mensajes::kLineaPerdida);
    }
    return true;
}

} // namespace vireo

/*
 * Carries single bytes between the board routines and a ByteTransport that the factory makes for
 * the chosen port number. Every monitor operation first takes back a line lent to the running
 * program, so its listener drains it before the monitor's bytes flow. Failures are split into
 * time-outs and a lost port. perdido_ records a loss, and alPerderPuerto hears of it once per
 * loss; a read that merely times out or a new AbrirPuerto clears it. Problems the transport
 * reports apart from the line are passed on after each successful exchange and on close.
 */
#include "link/Canal.h"

#include <chrono>
#include <thread>

namespace vireo {

Canal::Canal(TransportFactory factory) : factory_(std::move(factory)) {}

Canal::~Canal() {
    CerrarPuerto();
}

int Canal::AbrirPuerto(int n) {
    RecuperarLinea();
    // The old port goes first: the new one may be the same device, which opens only once.
    CerrarPuerto();
    // Dropped before the factory runs, so a missing factory or a factory that returns nothing
    // leaves transporte() null rather than the old port.
    transporte_.reset();
    perdido_ = false;
    if (factory_) transporte_ = factory_(n);
    // 0 with no transport or a failed open; a transport that failed to open is kept, so its
    // lastOpenError can still be read.
    if (!transporte_ || !transporte_->open()) return 0;
    // RTS starts low; PulsoRts raises it only briefly.
    transporte_->setRts(false);
    return 1;
}

void Canal::CerrarPuerto() {
    RecuperarLinea();
    if (!transporte_) return;
    transporte_->close();
    avisarProblemas();
}

void Canal::avisarProblemas() {
    if (!transporte_) return;
    const QString problema = transporte_->takeProblem();
    if (problema.isEmpty()) return;
    // Sent to the listener when one is set, otherwise to the log.
    if (alFallarTransporte)
        alFallarTransporte(problema);
    else
        qWarning("%s", qPrintable(problema));
}

bool Canal::nadaPorLlegar() const {
    return transporte_ && transporte_->isOpen() && transporte_->silentUntilSpokenTo();
}

int Canal::EnviarByte(std::uint8_t b) {
    RecuperarLinea();
    if (transporte_ && transporte_->isOpen() && transporte_->writeByte(b)) {
        avisarProblemas();
        return 1;
    }
    // Writes have no time-out: a write that fails means the port is gone.
    marcarPerdido();
    return 0;
}

bool Canal::leer(std::uint8_t& b) {
    if (!transporte_ || !transporte_->isOpen()) {
        marcarPerdido();
        return false;
    }
    switch (transporte_->readByte(b, kTiempoLecturaMs)) {
    case ReadResult::Byte:
        return true;
    case ReadResult::Timeout:
        // A time-out shows the port still answers, so an earlier loss is forgotten and the next
        // loss is told again.
        perdido_ = false;
        return false;
    case ReadResult::Lost:
        break;
    }
    marcarPerdido();
    return false;
}

void Canal::marcarPerdido() {
    const bool nuevo = !perdido_;
    perdido_ = true;
    // Only the change from present to lost is told, so repeated failures on a gone port call
    // alPerderPuerto once.
    if (nuevo && alPerderPuerto) alPerderPuerto();
}

int Canal::RecibirByte(std::uint8_t& b) {
    RecuperarLinea();
    // Cleared first so that a failed read never keeps the flag of the byte before.
    EscapeRecibido = false;
    std::uint8_t leido = 0;
    if (!leer(leido)) return 0;
    b = leido;
    // Byte 27 is the escape: the byte after it is delivered in its place with EscapeRecibido set,
    // so 27 followed by 5 gives b = 5 and the flag true. If that second read fails, b is left at
    // 27 and 0 is returned.
    if (b != 27) return 1;
    EscapeRecibido = true;
    if (!leer(leido)) return 0;
    b = leido;
    return 1;
}

int Canal::PulsoRts() {
    RecuperarLinea();
    if (!transporte_ || !transporte_->isOpen() || !transporte_->setRts(true)) return 0;
    // Blocks the caller for kPulsoRtsMs, 100 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(kPulsoRtsMs));
    const bool bajado = transporte_->setRts(false);
    avisarProblemas();
    // 1 only when RTS went back low; a line left high counts as a failure.
    return bajado ? 1 : 0;
}

void Canal::VaciarRecepcion() {
    RecuperarLinea();
    if (transporte_ && transporte_->isOpen()) transporte_->purgeInput();
}

void Canal::PrestarLinea() {
    // Lending twice, or lending with no open port, does nothing.
    if (prestada_ || !transporte_ || !transporte_->isOpen()) return;
    prestada_ = true;
    if (alPrestarLinea) alPrestarLinea();
}

void Canal::RecuperarLinea() {
    if (!prestada_) return;
    // The listener still reads what is left: the line is lent until it has let go.
    if (alRecuperarLinea) alRecuperarLinea();
    // Cleared only after the callback, since the listener's last read goes through
    // RecibirLlegados, which returns 0 unless the line is still lent.
    prestada_ = false;
}

int Canal::RecibirLlegados(QByteArray& bytes) {
    if (!prestada_) return 0;
    if (!transporte_ || !transporte_->isOpen()) {
        marcarPerdido();
        return 0;
    }
    // Only Lost ends the line; Byte or Timeout both mean it is still there, with or without bytes.
    if (transporte_->readArrived(bytes) == ReadResult::Lost) {
        marcarPerdido();
        return 0;
    }
    avisarProblemas();
    return 1;
}

int Canal::EnviarAlPrograma(const QByteArray& bytes) {
    if (!prestada_) return 0;
    // Sent raw with no escaping; the first byte that fails stops the rest and marks the port lost,
    // though the bytes before it have already gone out.
    for (char c : bytes) {
        if (!transporte_ || !transporte_->isOpen() || !transporte_->writeByte(std::uint8_t(c))) {
            marcarPerdido();
            return 0;
        }
    }
    avisarProblemas();
    return 1;
}

} // namespace vireo

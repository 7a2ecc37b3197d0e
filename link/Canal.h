#pragma once
// The serial channel: one port, single bytes, the board's escape rule, the RTS pulse.
// Operations return 1 for success and 0 for failure, as the board routines above expect.

#include "link/ByteTransport.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace vireo {

class Canal {
public:
    // Makes the transport for port number 1 or 2 (see link/Ports.h for the default).
    using TransportFactory = std::function<std::unique_ptr<ByteTransport>(int puerto)>;

    explicit Canal(TransportFactory factory);
    ~Canal();

    int AbrirPuerto(int n);
    void CerrarPuerto();
    int EnviarByte(std::uint8_t b);
    int RecibirByte(std::uint8_t& b);
    int PulsoRts();
    void VaciarRecepcion();

    // True when the byte last delivered by RecibirByte came after an escape byte 27.
    bool EscapeRecibido = false;

    // True when the last failed read or write failed because the port is gone, not a time-out.
    bool puertoPerdido() const { return perdido_; }
    // Told once each time the port is found gone, so that the window can say so at once.
    std::function<void()> alPerderPuerto;
    // Told of each problem of the transport that is not the line's (the virtual board could not
    // keep its state), in Spanish; without a listener it goes to the log.
    std::function<void(const QString&)> alFallarTransporte;
    // True when nothing can come from the port before the next byte or pulse is sent.
    bool nadaPorLlegar() const;
    // The transport of the port opened last (open or not); null before the first AbrirPuerto.
    ByteTransport* transporte() const { return transporte_.get(); }

    // ---- The line lent to the running program ----
    // Once a run command has started the user's program, the port carries what the program
    // says and reads, until the monitor takes the line back: every operation above does so
    // first, telling alRecuperarLinea, so that whoever listened (the terminal) takes what is
    // left and lets go before the monitor's bytes flow.
    void PrestarLinea();
    void RecuperarLinea();
    bool lineaPrestada() const { return prestada_; }
    std::function<void()> alPrestarLinea;
    std::function<void()> alRecuperarLinea;
    // While the line is lent: appends what has arrived, without waiting. 1 when the line is
    // still there (bytes or none), 0 when it is not lent or the port is gone.
    int RecibirLlegados(QByteArray& bytes);
    // While the line is lent: the bytes to the program, as they are (no escapes).
    int EnviarAlPrograma(const QByteArray& bytes);

    static constexpr int kTiempoLecturaMs = 100;
    static constexpr int kPulsoRtsMs = 100;

private:
    void marcarPerdido();
    void avisarProblemas();
    // One byte from the transport; records whether a failure was a lost port.
    bool leer(std::uint8_t& b);

    TransportFactory factory_;
    std::unique_ptr<ByteTransport> transporte_;
    bool perdido_ = false;
    bool prestada_ = false;
};

} // namespace vireo

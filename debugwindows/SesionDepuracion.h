#pragma once
// A debugging session for the windows: the program loaded on a virtual board's PIC (the open
// port's when it is the virtual board, else one of the session's own, so that a real board is
// never touched), the debugger on it, the program's .cod, and the long commands run in slices
// from the event loop so that the window stays alive and Pausa can end them.

#include "debugger/Debugger.h"
#include "device/Pic16F87x.h"
#include "memory/ArchivoCod.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

namespace vireo {

class VirtualBoardTransport;

class SesionDepuracion : public QObject {
    Q_OBJECT
public:
    // Instruction cycles one slice of a long command runs before the window gets a turn.
    static constexpr std::uint64_t kCiclosPorTramo = 1'000'000;

    explicit SesionDepuracion(QObject* padre = nullptr);
    ~SesionDepuracion() override;

    // Loads the words (-1 where none), resets at power-on and stops at the first instruction,
    // at inicio.
    // rutaCod may be empty; aviso() then says why there are no names. placa: the virtual
    // board when it is the open port (a program running there is held in reset until the
    // session ends); null for a board of the session's own, with the chip set for the board.
    void Iniciar(const std::array<int, sim::Pic16F87x::kProgramWords>& palabras,
                 const QString& rutaCod, const QString& rutaHex, int inicio,
                 VirtualBoardTransport* placa = nullptr,
                 sim::PicModel picPropia = sim::PicModel::F877);
    void Terminar();
    bool activa() const { return debugger_ != nullptr; }
    bool enMarcha() const { return debugger_ && debugger_->busy(); }

    sim::Debugger& debugger() { return *debugger_; }
    const sim::Debugger& debugger() const { return *debugger_; }
    sim::Pic16F87x& pic() { return *pic_; }
    // The board the program runs on while a session is open (for the pins panel), else null.
    VirtualBoardTransport* placa() const { return placa_; }
    // The board is the session's own, not the open port's.
    bool placaPropia() const { return propia_ != nullptr; }
    const ArchivoCod* cod() const { return cod_.Vacio() ? nullptr : &cod_; }
    // Why the .cod is missing, stale or damaged; "" when it describes the program.
    const QString& aviso() const { return aviso_; }
    // The reason the last command stopped, in Spanish, for the status bar.
    const QString& motivo() const { return motivo_; }

    // The commands. Each emits detenida() once it has stopped (at once, or after its slices).
    void PasoAPaso();
    void PasoPorEncima();
    void SalirDeRutina();
    void HastaDireccion(int direccion);
    void Continuar();
    void Pausar();
    void PasoAtras();
    void Retroceder();
    void ReinicioEncendido();
    void ReinicioMclr();

signals:
    // A command stopped: where it stands and what changed are to be shown again.
    void detenida();
    void enMarchaCambiada(bool enMarcha);

private:
    void Atender(const sim::Stop& parada);
    void Tramo();
    QString Motivo(const sim::Stop& parada) const;

    std::unique_ptr<VirtualBoardTransport> propia_;
    VirtualBoardTransport* placa_ = nullptr;
    bool retenida_ = false; // the port's board held in reset by the session
    sim::Pic16F87x* pic_ = nullptr;
    std::unique_ptr<sim::Debugger> debugger_;
    ArchivoCod cod_;
    QString aviso_;
    QString motivo_;
    QTimer* tramos_ = nullptr;
    int inicio_ = 0;
};

} // namespace vireo

#pragma once
// A debugging session for the windows: a PIC of its own with the program loaded, the debugger
// on it, the program's .cod, and the long commands run in slices from the event loop so that
// the window stays alive and Pausa can end them.

#include "memory/ArchivoCod.h"
#include "sim/Debugger.h"
#include "sim/Pic16F877.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

namespace vireo {

class SesionDepuracion : public QObject {
    Q_OBJECT
public:
    // Instruction cycles one slice of a long command runs before the window gets a turn.
    static constexpr std::uint64_t kCiclosPorTramo = 200'000;

    explicit SesionDepuracion(QObject* padre = nullptr);
    ~SesionDepuracion() override;

    // Loads the words (-1 where none), resets at power-on and stops at the first instruction,
    // at inicio.
    // rutaCod may be empty; aviso() then says why there are no names.
    void Iniciar(const std::array<int, sim::Pic16F877::kProgramWords>& palabras,
                 const QString& rutaCod, const QString& rutaHex, int inicio);
    void Terminar();
    bool activa() const { return debugger_ != nullptr; }
    bool enMarcha() const { return debugger_ && debugger_->busy(); }

    sim::Debugger& debugger() { return *debugger_; }
    const sim::Debugger& debugger() const { return *debugger_; }
    sim::Pic16F877& pic() { return *pic_; }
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

    std::unique_ptr<sim::Pic16F877> pic_;
    std::unique_ptr<sim::Debugger> debugger_;
    ArchivoCod cod_;
    QString aviso_;
    QString motivo_;
    QTimer* tramos_ = nullptr;
    int inicio_ = 0;
};

} // namespace vireo

/*
 * Runs one debugging session. Iniciar picks the board, loads the words into its PIC, resets it,
 * sets the PC and builds a debugger on it, then checks the .cod against the program. Each command
 * hands its stop to Atender: a budget stop while the debugger is still busy starts a zero-interval
 * timer whose Tramo resumes the next slice, and any other stop ends the run and emits detenida.
 * Terminar undoes Iniciar; it also runs before each new session and on destruction.
 */
#include "debugwindows/SesionDepuracion.h"

#include "base/Mensajes.h"
#include "device/PicPart.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QFileInfo>
#include <QTimer>

#include <optional>

namespace vireo {

SesionDepuracion::SesionDepuracion(QObject* padre) : QObject(padre) {
    tramos_ = new QTimer(this);
    // With interval 0 the timer fires each time the event loop is free, so slices take turns with
    // pending window events.
    tramos_->setInterval(0);
    connect(tramos_, &QTimer::timeout, this, &SesionDepuracion::Tramo);
}

SesionDepuracion::~SesionDepuracion() {
    Terminar();
}

void SesionDepuracion::Iniciar(const std::array<int, sim::Pic16F87x::kProgramWords>& palabras,
                               const QString& rutaCod, const QString& rutaHex, int inicio,
                               VirtualBoardTransport* placa, sim::PicModel picPropia) {
    Terminar();
    if (!placa) {
        // No state file, no wire time: a board that lives as long as the session.
        VirtualBoardOptions opciones;
        opciones.paced = false;
        propia_ = std::make_unique<VirtualBoardTransport>(opciones);
        propia_->open();
        propia_->setPart(picPropia);
        placa = propia_.get();
    } else if (placa->board().running()) {
        // Its program stops where it is; the debugger alone runs the PIC until the end.
        placa->setRts(true);
        retenida_ = true;
    }
    placa_ = placa;
    pic_ = &placa->board().pic();
    // An empty address (-1) becomes 0x3FFF, an erased word; a word such as 0x2805 stays as it is.
    for (int a = 0; a < sim::Pic16F87x::kProgramWords; ++a)
        pic_->setProgramWord(
            a, palabras[std::size_t(a)] < 0 ? 0x3FFF : std::uint16_t(palabras[std::size_t(a)]));
    pic_->powerOnReset();
    inicio_ = inicio;
    // The PC is set after the reset, which puts it at 0, so the first stop is at inicio.
    pic_->setPc(std::uint16_t(inicio));
    debugger_ = std::make_unique<sim::Debugger>(*pic_);
    aviso_.clear();
    cod_ = ArchivoCod();
    if (!rutaCod.isEmpty()) {
        if (cod_.Leer(rutaCod) != ArchivoCod::Lectura::Leido) {
            aviso_ = cod_.Error();
        } else {
            // Built for another part, it runs on the board's: said once, with the program.
            const std::optional<sim::PicModel> delPrograma = sim::findPicPart(cod_.Procesador());
            const QString distinto =
                delPrograma && *delPrograma != pic_->part().model
                    ? mensajes::TextoPicDistinto(sim::picPart(*delPrograma).displayName(),
                                                 pic_->part().displayName())
                    : QString();
            // A non-empty answer from Desfase drops the .cod, so no names come from it; a
            // different part only adds its warning and keeps the names.
            aviso_ = cod_.Desfase(
                rutaHex, [&](int a) { return palabras[std::size_t(a)]; }, inicio,
                sim::Pic16F87x::kProgramWords - 1);
            if (!aviso_.isEmpty()) cod_ = ArchivoCod();
            if (!distinto.isEmpty())
                aviso_ = aviso_.isEmpty() ? distinto : aviso_ + QStringLiteral(" ") + distinto;
        }
    }
    // cod() is null unless a .cod was read and matched the program.
    debugger_->setSymbols(cod());
    debugger_->begin(true);
    motivo_ = QStringLiteral("Detenido en la primera instrucción");
    emit detenida();
}

void SesionDepuracion::Terminar() {
    // The timer stops first so that no Tramo reaches the debugger once it is gone.
    tramos_->stop();
    // The debugger first: it takes its marks off the PIC.
    debugger_.reset();
    // Only a board the session itself held is let out of reset; a second Terminar does nothing
    // more.
    if (retenida_ && placa_) placa_->setRts(false);
    retenida_ = false;
    pic_ = nullptr;
    placa_ = nullptr;
    propia_.reset();
}

void SesionDepuracion::PasoAPaso() {
    // Every command is ignored when there is no session or a long command is running; the stepping
    // ones get one slice of kCiclosPorTramo cycles.
    if (activa() && !enMarcha()) Atender(debugger_->stepInto());
}

void SesionDepuracion::PasoPorEncima() {
    if (activa() && !enMarcha()) Atender(debugger_->stepOver(kCiclosPorTramo));
}

void SesionDepuracion::SalirDeRutina() {
    if (activa() && !enMarcha()) Atender(debugger_->stepOut(kCiclosPorTramo));
}

void SesionDepuracion::HastaDireccion(int direccion) {
    if (activa() && !enMarcha()) Atender(debugger_->runTo(direccion, kCiclosPorTramo));
}

void SesionDepuracion::Continuar() {
    if (activa() && !enMarcha()) Atender(debugger_->continueRun(kCiclosPorTramo));
}

void SesionDepuracion::Pausar() {
    if (!activa() || !enMarcha()) return;
    debugger_->pause();
    // The command ends here, where its last slice left it.
    Atender(debugger_->resume(1));
}

void SesionDepuracion::PasoAtras() {
    if (activa() && !enMarcha()) Atender(debugger_->stepBack());
}

void SesionDepuracion::Retroceder() {
    if (activa() && !enMarcha()) Atender(debugger_->reverseContinue());
}

void SesionDepuracion::ReinicioEncendido() {
    if (!activa()) return;
    // Pausar first ends a running command and emits detenida for it, so listeners see two stops
    // here.
    if (enMarcha()) Pausar();
    debugger_->resetPowerOn(std::uint16_t(inicio_));
    motivo_ = QStringLiteral("Reinicio de encendido");
    emit detenida();
}

void SesionDepuracion::ReinicioMclr() {
    if (!activa()) return;
    if (enMarcha()) Pausar();
    debugger_->resetMclr();
    motivo_ = QStringLiteral("Reinicio por MCLR");
    emit detenida();
}

void SesionDepuracion::Atender(const sim::Stop& parada) {
    // Example: Continuar on a loop with no breakpoint spends its million cycles and returns Budget
    // while busy. The timer starts and enMarchaCambiada(true) is emitted once; later slices find
    // the timer active and only return. A breakpoint then stops the timer and emits
    // enMarchaCambiada(false) and detenida.
    if (parada.reason == sim::Stop::Reason::Budget && debugger_->busy()) {
        if (!tramos_->isActive()) {
            motivo_ = QStringLiteral("En marcha");
            tramos_->start();
            emit enMarchaCambiada(true);
        }
        return;
    }
    const bool estabaEnMarcha = tramos_->isActive();
    tramos_->stop();
    motivo_ = Motivo(parada);
    if (estabaEnMarcha) emit enMarchaCambiada(false);
    emit detenida();
}

void SesionDepuracion::Tramo() {
    // The session may have ended, or the run stopped, between two timer ticks.
    if (!activa() || !debugger_->busy()) {
        tramos_->stop();
        return;
    }
    Atender(debugger_->resume(kCiclosPorTramo));
}

QString SesionDepuracion::Motivo(const sim::Stop& parada) const {
    using R = sim::Stop::Reason;
    switch (parada.reason) {
    case R::Step:
        return QStringLiteral("Paso hecho");
    case R::Breakpoint:
        return QStringLiteral("Parada en un punto de parada");
    case R::DataBreakpoint:
        return QStringLiteral("Parada en un punto de parada de datos");
    case R::Reached:
        return QStringLiteral("Destino alcanzado");
    case R::Budget:
        return QStringLiteral("Detenido");
    case R::Paused:
        return QStringLiteral("En pausa");
    case R::Diagnostic:
        return QStringLiteral("Parada por un diagnóstico");
    case R::HistoryStart:
        return QStringLiteral("No se puede retroceder más");
    }
    return {};
}

} // namespace vireo

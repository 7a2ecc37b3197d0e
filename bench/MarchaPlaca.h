#pragma once
// The virtual board running a program against the wall clock, as the board benchmarks measure
// it: a paced board with its state file in a temporary folder, and one measuring loop that
// lets the event loop run for some seconds and tells the share of one core the whole process
// used and the cycles run over those the wall time allows.

#include "virtualboard/VirtualBoardTransport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <ctime>

namespace vireo::bench {

inline double SegundosCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The environment's board (VIREO_VIRTUAL_CLOCK), paced, without faults, its state in carpeta.
inline VirtualBoardOptions OpcionesPlaca(const QTemporaryDir& carpeta) {
    VirtualBoardOptions opciones = virtualBoardOptionsFromEnvironment();
    opciones.statePath = carpeta.filePath(QStringLiteral("placa.estado"));
    opciones.paced = true;
    opciones.faults = {};
    return opciones;
}

struct Marcha {
    double segundos;   // of wall time
    double cuotaCpu;   // of one core
    double tiempoReal; // cycles run / cycles the wall time allows
};

inline Marcha MedirMarcha(VirtualBoardTransport& placa, double segundos) {
    placa.runToNow();
    const std::uint64_t ciclos0 = placa.programCycles();
    QElapsedTimer reloj;
    reloj.start();
    const double cpu0 = SegundosCpu();
    QEventLoop bucle;
    QTimer::singleShot(int(segundos * 1000), &bucle, &QEventLoop::quit);
    bucle.exec();
    placa.runToNow();
    const double transcurrido = double(reloj.nsecsElapsed()) / 1e9;
    const double cpu = SegundosCpu() - cpu0;
    const double permitidos = transcurrido * placa.board().pic().clockHz() / 4.0;
    return {transcurrido, cpu / transcurrido, double(placa.programCycles() - ciclos0) / permitidos};
}

} // namespace vireo::bench

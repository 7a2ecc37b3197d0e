// The virtual board's panel while a program runs against the wall clock: the share of one core
// the whole process uses with the panel closed and open (its switches toggled ten times a
// second), whether the program still gets the cycles of real time, and how often the panel
// follows it. The program copies PORTA to PORTB and counts on PORTD, as a student's first
// program does. Goals: real time held (99.9 % of the cycles or more), at least 30 refreshes a
// second with no gap over 100 ms, and a small share of one core for the panel (under 10 %).
//
// bench_placa [SECONDS]   (5 by default; VIREO_VIRTUAL_CLOCK sets the board's clock)

#include "bench/MarchaPlaca.h"
#include "boardwindow/VentanaPlacaVirtual.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace vireo;

namespace {

// PORTA digital and copied to PORTB all the time, PORTD counting (tests/data/tools/patillas.asm).
constexpr std::uint16_t kPrograma[] = {0x1683, 0x3006, 0x009F, 0x303F, 0x0085, 0x0186, 0x0188,
                                       0x1283, 0x0188, 0x3002, 0x00A2, 0x0805, 0x0086, 0x0BA0,
                                       0x280F, 0x0BA1, 0x280F, 0x0BA2, 0x280F, 0x0A88, 0x280D};

struct Figures {
    double cpuShare;  // of one core
    double realTime;  // cycles run / cycles the wall time allows
    double refreshHz; // 0 with the panel closed
    double worstGapMs;
};

Figures measure(VirtualBoardTransport& board, VentanaPlacaVirtual* panel, double seconds) {
    QElapsedTimer gapClock;
    double worstGap = 0;
    std::uint64_t ticks = 0;
    QMetaObject::Connection follow;
    QTimer toggler;
    int toggles = 0;
    if (panel) {
        panel->show();
        // The panel's own timer: each of its ticks is one refresh (a click makes one more).
        if (auto* timer = panel->findChild<QTimer*>())
            follow = QObject::connect(timer, &QTimer::timeout, [&] {
                ++ticks;
                if (gapClock.isValid())
                    worstGap = std::max(worstGap, double(gapClock.nsecsElapsed()) / 1e6);
                gapClock.start();
            });
        // A user at the switches: RA0–RA5 in turn, ten clicks a second.
        toggler.setInterval(100);
        QObject::connect(&toggler, &QTimer::timeout, [&] {
            panel->patilla({sim::Port::A, toggles++ % 6})->click();
        });
        toggler.start();
    }
    const bench::Marcha marcha = bench::MedirMarcha(board, seconds);
    Figures f{marcha.cuotaCpu, marcha.tiempoReal, 0, 0};
    if (panel) {
        f.refreshHz = double(ticks) / marcha.segundos;
        f.worstGapMs = worstGap;
        QObject::disconnect(follow);
        panel->hide();
    }
    return f;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5.0;

    QTemporaryDir dir;
    VirtualBoardTransport board(bench::OpcionesPlaca(dir));
    if (!board.open()) {
        std::fprintf(stderr, "bench_placa: the virtual board does not open\n");
        return 1;
    }
    int address = VirtualBoard::kUserFirst;
    for (std::uint16_t word : kPrograma)
        board.board().setProgramWord(address++, word);
    board.writeByte('G');

    VentanaPlacaVirtual panel([&board] { return &board; });
    std::printf("clock %.3f MHz, %.0f s a phase\n", board.board().pic().clockHz() / 1e6, seconds);
    const Figures closed = measure(board, nullptr, seconds);
    const Figures open = measure(board, &panel, seconds);
    std::printf("panel closed: %5.2f %% of one core, real time %.4f\n", 100 * closed.cpuShare,
                closed.realTime);
    std::printf("panel open:   %5.2f %% of one core, real time %.4f, %.1f refreshes/s, "
                "worst gap %.1f ms\n",
                100 * open.cpuShare, open.realTime, open.refreshHz, open.worstGapMs);
    const double panelShare = open.cpuShare - closed.cpuShare;
    const bool met = open.realTime >= 0.999 && open.refreshHz >= 30 && open.worstGapMs <= 100 &&
                     panelShare < 0.10;
    std::printf("panel's own share %.2f %% of one core; goals (real time >= 0.999, >= 30/s, gap "
                "<= 100 ms, panel < 10 %%): %s\n",
                100 * panelShare, met ? "met" : "MISSED");
    board.close();
    return 0;
}

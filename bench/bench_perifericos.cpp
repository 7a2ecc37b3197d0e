// A program that keeps the peripherals busy, as a course program does: Timer 1 counting the
// instruction clock, a PWM on CCP1 from Timer 2, and the A/D converting AN0 over and over, each
// reading written to the PWM's duty. Measured twice: the device alone (instruction cycles per
// second of processor time), and the virtual board running it against the wall clock at its
// oscillator's rate, as the share of one core the whole process uses. Goal: under 5 % of one
// core at 20 MHz, with real time held.
//
// bench_perifericos [SECONDS]   (5 by default; VIREO_VIRTUAL_CLOCK sets the board's clock)

#include "bench/MarchaPlaca.h"
#include "device/Pic16F87x.h"
#include "virtualboard/VirtualBoardTransport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace vireo;

namespace {

// From 0x0004: AN0 analog, PWM on RC2 with PR2 = 0xFF, Timer 2 on, Timer 1 on at 1:1, the A/D
// at Fosc/32; then GO, a count while it converts, ADRESH to CCPR1L, TMR1L to 0x21, again.
constexpr std::uint16_t kPrograma[] = {
    0x1683, 0x300E, 0x009F, 0x1107, 0x30FF, 0x0092, 0x1283, 0x300C, 0x0097, 0x3004, 0x0092, 0x3001,
    0x0090, 0x3081, 0x009F, 0x151F, 0x0AA0, 0x191F, 0x2814, 0x081E, 0x0095, 0x080E, 0x00A1, 0x2813};

double deviceRate(std::uint64_t cycles) {
    sim::Pic16F87x pic;
    int address = VirtualBoard::kUserFirst;
    for (std::uint16_t word : kPrograma)
        pic.setProgramWord(address++, word);
    pic.pinBus().setVoltage({sim::Port::A, 0}, 2.5);
    pic.setPc(std::uint16_t(VirtualBoard::kUserFirst));
    pic.run(1'000'000);
    const double cpu0 = bench::SegundosCpu();
    const std::uint64_t done = pic.run(cycles);
    return double(done) / (bench::SegundosCpu() - cpu0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5.0;

    const double rate = deviceRate(100'000'000);
    std::printf("device alone: %.0f cycles per processor second (%.1f x real time at 20 MHz)\n",
                rate, rate / 5e6);

    QTemporaryDir dir;
    VirtualBoardTransport board(bench::OpcionesPlaca(dir));
    if (!board.open()) {
        std::fprintf(stderr, "bench_perifericos: the virtual board does not open\n");
        return 1;
    }
    int address = VirtualBoard::kUserFirst;
    for (std::uint16_t word : kPrograma)
        board.board().setProgramWord(address++, word);
    board.board().pic().pinBus().setVoltage({sim::Port::A, 0}, 2.5);
    board.writeByte('G');

    const bench::Marcha marcha = bench::MedirMarcha(board, seconds);
    const double share = marcha.cuotaCpu;
    const double realTime = marcha.tiempoReal;
    std::printf("virtual board at %.3f MHz for %.0f s: %.2f %% of one core, real time %.4f\n",
                board.board().pic().clockHz() / 1e6, seconds, 100 * share, realTime);
    std::printf("goal (under 5 %% of one core, real time >= 0.999): %s\n",
                share < 0.05 && realTime >= 0.999 ? "met" : "MISSED");
    board.close();
    return 0;
}

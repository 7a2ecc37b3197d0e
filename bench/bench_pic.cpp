// The PIC16F877 core on its own: instruction cycles simulated per second of this machine, for a
// tight loop and for a mixed program (calls, a table, indirect addressing, bank switching and
// a TMR0 interrupt). At 20 MHz the device runs 5 million instruction cycles a second.

#include "device/Pic16F87x.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

using vireo::sim::Pic16F87x;

namespace {

void load(Pic16F87x& pic, int origin, std::initializer_list<std::uint16_t> words) {
    for (std::uint16_t w : words)
        pic.setProgramWord(origin++, w);
}

void tightLoop(Pic16F87x& pic) {
    load(pic, 0x0000,
         {
             0x0AA0, // loop: incf  0x20,F
             0x0BA1, //       decfsz 0x21,F
             0x2800, //       goto  loop
             0x2800, //       goto  loop
         });
}

void mixedProgram(Pic16F87x& pic) {
    load(pic, 0x0000, {0x2820}); // goto main
    load(pic, 0x0004,
         {
             0x00F0, // isr:  movwf 0x70
             0x0E03, //       swapf STATUS,W
             0x00F1, //       movwf 0x71
             0x110B, //       bcf   INTCON,T0IF
             0x0AF2, //       incf  0x72,F
             0x0E71, //       swapf 0x71,W
             0x0083, //       movwf STATUS
             0x0EF0, //       swapf 0x70,F
             0x0E70, //       swapf 0x70,W
             0x0009, //       retfie
         });
    load(pic, 0x0020,
         {
             0x1683, // main:  bsf   STATUS,RP0
             0x3000, //        movlw 0x00        ; TMR0 internal, 1:2
             0x0081, //        movwf OPTION_REG
             0x1283, //        bcf   STATUS,RP0
             0x30A0, //        movlw 0xA0        ; GIE, T0IE
             0x008B, //        movwf INTCON
             0x3020, // loop:  movlw 0x20
             0x0084, //        movwf FSR
             0x0800, // inner: movf  INDF,W
             0x3E01, //        addlw 1
             0x0080, //        movwf INDF
             0x0A84, //        incf  FSR,F
             0x2040, //        call  sub
             0x1F04, //        btfss FSR,6
             0x2828, //        goto  inner
             0x3003, //        movlw 3
             0x2043, //        call  table
             0x07D0, //        addwf 0x50,F
             0x1703, //        bsf   STATUS,RP1
             0x0AA0, //        incf  0x120,F
             0x1303, //        bcf   STATUS,RP1
             0x2826, //        goto  loop
         });
    load(pic, 0x0040,
         {
             0x0DE0, // sub:   rlf   0x60,F
             0x03E1, //        decf  0x61,F
             0x0008, //        return
             0x0782, // table: addwf PCL,F
             0x3401, //        retlw 1
             0x3402, //        retlw 2
             0x3403, //        retlw 3
             0x3404, //        retlw 4
         });
}

double measure(const char* name, void (*program)(Pic16F87x&), std::uint64_t cycles) {
    Pic16F87x pic;
    program(pic);
    pic.run(1'000'000); // warm up
    // Processor time as well as wall time: on a busy machine the wall clock measures the
    // scheduler as much as the simulator.
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t done = pic.run(cycles);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double rate = double(done) / cpuSeconds;
    std::printf("%-14s %12.0f cycles per processor second  %6.1fx real time at 20 MHz"
                "  (%llu cycles: %.3f s processor, %.3f s wall)\n",
                name, rate, rate / 5e6, static_cast<unsigned long long>(done), cpuSeconds, seconds);
    return rate;
}

} // namespace

int main(int argc, char** argv) {
    const std::uint64_t cycles = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000'000;
    measure("tight loop", tightLoop, cycles);
    measure("mixed program", mixedProgram, cycles);
    return 0;
}

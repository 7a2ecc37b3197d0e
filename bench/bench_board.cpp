// The classroom board at 20 MHz: CPU time per second of board time for a program that keeps
// every part busy (PORTD counting on the LCD's data lines with E strobed, the keypad's rows
// stepping with a key held, RC3/RC4 under the 24LC256), with and without the parts attached
// and the logic analyzer recording all 33 pins. Real time needs well under 1 s per second.

#include "device/Pic16F87x.h"
#include "parts/BoardWiring.h"
#include "parts/Eeprom24lc256.h"
#include "parts/Hd44780.h"
#include "parts/Keypad.h"
#include "parts/LogicAnalyzer.h"

#include <cstdio>
#include <ctime>
#include <initializer_list>

using namespace vireo::sim;

namespace {

constexpr std::uint64_t kBoardSecond = 5'000'000; // instruction cycles at 20 MHz

void loadBusyProgram(Pic16F87x& pic) {
    const std::initializer_list<std::uint16_t> words = {
        0x1683, // bsf   STATUS,RP0
        0x30F0, // movlw 0xF0
        0x0086, // movwf TRISB        ; rows out, columns in
        0x0188, // clrf  TRISD
        0x0189, // clrf  TRISE
        0x3006, // movlw 0x06
        0x009F, // movwf ADCON1
        0x1381, // bcf   OPTION_REG,7 ; PORTB pull-ups
        0x1283, // bcf   STATUS,RP0
        0x0A88, // loop: incf PORTD,F
        0x0806, //       movf PORTB,W
        0x1509, //       bsf  PORTE,2
        0x1109, //       bcf  PORTE,2
        0x0A86, //       incf PORTB,F
        0x2809, //       goto loop
    };
    int address = 0;
    for (std::uint16_t w : words)
        pic.setProgramWord(address++, w);
}

double cpuSecondsPerBoardSecond(bool parts, std::size_t* edges, bool withAnalyzer = true) {
    Pic16F87x pic;
    loadBusyProgram(pic);
    const BoardWiring wiring = BoardWiring::defaults();
    Hd44780 lcd(pic.clockHz(), wiring.lcd, wiring.lcdSize);
    Keypad keypad(wiring.keypad);
    Eeprom24lc256 memory(pic.clockHz(), wiring.scl, wiring.sda);
    LogicAnalyzer analyzer(pic.clockHz());
    if (parts) {
        if (withAnalyzer) analyzer.attach(pic.pinBus());
        lcd.attach(pic.pinBus());
        keypad.attach(pic.pinBus());
        keypad.setPressed(1, 2, true, &pic.pinBus());
        memory.attach(pic.pinBus());
    }
    const std::clock_t start = std::clock();
    pic.run(kBoardSecond);
    const double cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
    if (edges) *edges = analyzer.edgeCount();
    if (parts) {
        analyzer.detach(pic.pinBus());
        lcd.detach(pic.pinBus());
        keypad.detach(pic.pinBus());
        memory.detach(pic.pinBus());
    }
    return cpu;
}

} // namespace

int main() {
    const double bare = cpuSecondsPerBoardSecond(false, nullptr);
    std::size_t edges = 0;
    const double board = cpuSecondsPerBoardSecond(true, &edges);
    const double noAnalyzer = cpuSecondsPerBoardSecond(true, nullptr, false);
    std::printf("piezas sin analizador:       %.3f s de CPU por segundo de placa (%.1f %%)\n",
                noAnalyzer, 100 * noAnalyzer);
    std::printf("placa sin piezas:            %.3f s de CPU por segundo de placa (%.1f %%)\n", bare,
                100 * bare);
    std::printf("placa con todas las piezas:  %.3f s de CPU por segundo de placa (%.1f %%)\n",
                board, 100 * board);
    std::printf("flancos guardados en 1 s:    %zu (%.1f MB)\n", edges, double(edges) * 8 / 1e6);
    return 0;
}

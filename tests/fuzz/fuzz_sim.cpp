// Runs arbitrary programs on the virtual board: random program memory, registers, W and start
// address, for a bounded number of cycles. Whatever the program does (run off the end of memory,
// into the monitor's words, through erased words, past the stack), the board must not crash,
// must run the cycles it was given, must save a state that loads back the same, and the next
// RTS pulse must bring the monitor back.
//
// Input: start address (2 bytes, big-endian), cycles (2 bytes, 14 bits kept), W, a count n of
// register writes, n times (address high, address low, value) sent as 'B' commands (the
// peripherals' registers among them), the input levels to set on eight pins the peripherals
// listen to while the program runs (1 byte, also sent to the program on the serial line), then
// program words (2 bytes each, low byte first) from the start address on; the rest stays
// erased.

#include "virtualboard/VirtualBoard.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool more() const { return at_ < size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void check(bool condition) {
    if (!condition) std::abort();
}

void send(vireo::VirtualBoard& board, std::initializer_list<int> bytes) {
    for (int b : bytes)
        board.receive(std::uint8_t(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const int start = ((in.byte() << 8) | in.byte()) & 0x1FFF;
    const std::uint64_t cycles = (std::uint64_t(in.byte()) << 8 | in.byte()) & 0x3FFF;
    const std::uint8_t w = in.byte();
    const int writes = in.byte();

    vireo::VirtualBoard board;
    for (int i = 0; i < writes && in.more(); ++i) {
        const int high = in.byte();
        const int low = in.byte();
        send(board, {'B', high, low, in.byte()});
        check(board.takeOutput() == QByteArray(1, char(6)));
    }
    board.setW(w);
    const std::uint8_t toggles = in.byte();
    for (int address = start; in.more(); address = (address + 1) & 0x1FFF) {
        const std::uint8_t low = in.byte();
        board.setProgramWord(address, std::uint16_t(in.byte() << 8 | low));
    }

    send(board, {'H', start >> 8, start & 0xFF});
    check(board.running() && board.startAddress() == start);
    // The run in slices, with the outside driving the pins that the peripherals listen to
    // (T0CKI, T1CKI, the capture inputs, INT, the change inputs) between them.
    static constexpr vireo::sim::Pin kInputs[] = {
        {vireo::sim::Port::A, 4}, {vireo::sim::Port::C, 0}, {vireo::sim::Port::C, 1},
        {vireo::sim::Port::C, 2}, {vireo::sim::Port::B, 0}, {vireo::sim::Port::B, 4},
        {vireo::sim::Port::B, 7}, {vireo::sim::Port::C, 7}};
    std::uint64_t ran = 0;
    for (int i = 0; i < 8; ++i) {
        const std::uint64_t slice = i == 7 ? cycles - std::min(cycles, ran) : cycles / 8;
        // The PC sends the running program a byte now and then, on RX.
        if (i == 2) board.receive(toggles);
        if (slice) ran += board.runProgram(slice);
        const vireo::sim::Pin pin = kInputs[i];
        board.pic().setInputLevel(pin.port, pin.bit, (toggles >> i) & 1);
        // The MSSP's clock, data and slave select, as a partner on the bus would move them.
        for (int line = 0; line < 3; ++line) {
            const vireo::sim::Pin serial = line == 2
                                               ? vireo::sim::Pin{vireo::sim::Port::A, 5}
                                               : vireo::sim::Pin{vireo::sim::Port::C, 3 + line};
            board.pic().setInputLevel(serial.port, serial.bit, (toggles >> ((i + line) % 8)) & 1);
        }
    }
    check(ran >= cycles && ran <= cycles + 8);
    check(board.pic().pc() < vireo::VirtualBoard::kProgramWords);
    // A running program is no monitor: what reaches the PC is what its USART sent, decoded at
    // 38400 baud, so at most a byte every 9.5 bits of the line (1237 cycles at 20 MHz).
    check(board.takeOutput().size() <= qsizetype(ran / 1237 + 1));

    const QByteArray saved = board.saveState("registro");
    vireo::VirtualBoard again;
    QByteArray record;
    check(again.loadState(saved, &record) && record == "registro" && again.running());
    check(again.saveState("registro") == saved);

    board.setRts(true);
    board.setRts(false);
    const QByteArray hello = board.takeOutput();
    check(hello.size() == 3 && hello[0] == 'R');
    send(board, {hello[1], hello[2]});
    check(board.takeOutput() == QByteArray(1, char(6)) && board.idle());
    send(board, {'D'});
    const QByteArray dump = board.takeOutput();
    check(dump.size() >= 1 + 1 + 512 + 1 && dump.startsWith('D') && dump.endsWith(char(6)));
    return 0;
}

#pragma once
// The USART: TXSTA, RCSTA, SPBRG, TXREG, RCREG and the TXIF/RCIF flags of PIR1.
//
//   asynchronous  8 or 9 data bits at the baud rate of SPBRG and BRGH (Fosc/(64(X+1)) or
//                 Fosc/(16(X+1))): TXREG moves into the shift register one cycle after it is
//                 written when that is empty (TXIF set again, TRMT clear), and the frame (start
//                 bit, data LSB first, ninth bit, stop bit) starts at the next tick of the baud
//                 rate generator; a byte waiting in TXREG follows the stop bit back to back.
//                 The receiver takes the start bit from a falling edge of RC7, samples each bit
//                 in its middle, and moves the byte into the two-deep RCREG FIFO at the stop
//                 bit (FERR when that is 0; with ADDEN and nine bits, only bytes whose ninth bit
//                 is set). A third byte that finds the FIFO full sets OERR and is lost; the
//                 receiver then stops until CREN is cleared.
//   synchronous   master: the clock (Fosc/(4(X+1))) on RC6, data on RC7 changing as the clock
//                 rises and sampled as it falls, for TXREG or for a single (SREN) or continuous
//                 (CREN) reception; slave: the same driven by the clock that comes in on RC6.
// The USART drives its pins with TRISC<7:6> set, as the data sheet asks. Every bit is a timed
// event in the core's schedule: nothing happens between them.

#include "device/Peripheral.h"
#include "device/Pin.h"

#include <array>
#include <cstdint>

namespace vireo::sim {

class DeviceCore;
class IoPorts;

class Usart : public Peripheral {
public:
    static constexpr Pin kTxPin{Port::C, 6}; // TX, CK
    static constexpr Pin kRxPin{Port::C, 7}; // RX, DT

    Usart(DeviceCore& pic, IoPorts& ports);

    // The instruction cycles a bit takes with the present SPBRG, BRGH and SYNC.
    std::uint64_t bitCycles() const;

    std::uint8_t peek(unsigned address) const override;
    std::uint8_t read(unsigned address) override;
    void write(unsigned address, std::uint8_t value) override;
    void poke(unsigned address, std::uint8_t value) override;
    void reset(bool powerOn) override;
    void event(int tag, std::uint64_t cycle) override;
    void pinChanged(Pin pin, bool level) override;
    void save(EscritorEstado& out) const override;
    bool load(LectorEstado& in) override;

private:
    enum Tag { TxLoad, TxBit, RxSample };
    struct Received {
        std::uint8_t data;
        bool ninth;
        bool framingError;
    };

    bool enabled() const;
    bool synchronous() const;
    bool master() const;
    bool nineBits() const;   // transmitted (TX9)
    bool nineBitsIn() const; // received (RX9)
    bool receiving() const;  // the receiver may take a byte
    std::uint64_t nextTick(std::uint64_t cycle) const;

    void settingsChanged(std::uint8_t txstaBefore, std::uint8_t rcstaBefore);
    void restartBaudGenerator(std::uint64_t cycle);
    void scheduleLoad(std::uint64_t cycle);
    void loadShiftRegister(std::uint64_t cycle);
    void transmitBit(std::uint64_t cycle);
    void stopTransmitter();
    void stopReceiver();
    void startSyncReception(std::uint64_t cycle);
    void receiveSample(std::uint64_t cycle);
    void syncClockEdge(bool rising);
    void deliver(std::uint16_t word, bool framingError);
    void popFifo();
    void showStatus();
    void drivePins();
    void setTxif(bool on);

    DeviceCore& pic_;
    IoPorts& ports_;
    int loadSlot_;
    int txSlot_;
    int rxSlot_;

    std::uint64_t brgStart_ = 0; // a tick of the baud rate generator
    // Transmitter
    std::uint8_t txreg_ = 0;
    bool txregFull_ = false;
    std::uint16_t tsr_ = 0;   // the frame's bits still to go out, the next one lowest
    int txBits_ = 0;          // bits of the frame still to go out
    bool txBusy_ = false;     // TSR holds a frame (TRMT clear)
    bool txLevel_ = true;     // what the transmitter puts on its data pin
    bool clockLevel_ = false; // synchronous: the clock the master puts on RC6
    bool clockRisingNext_ = true;
    // Receiver
    bool rxActive_ = false; // inside a frame (asynchronous) or a reception (synchronous)
    int rxBit_ = 0;         // asynchronous: the sample taken next, 0 the start bit
    std::uint16_t rsr_ = 0;
    bool overrun_ = false;
    std::array<Received, 2> fifo_{};
    int fifoCount_ = 0;
    bool statusFerr_ = false;
    bool statusRx9d_ = false;
};

} // namespace vireo::sim

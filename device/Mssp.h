#pragma once
// The master synchronous serial port: SSPBUF, SSPADD, SSPSTAT, SSPCON, SSPCON2, and the
// SSPIF and BCLIF flags, on RC3/SCK/SCL, RC4/SDI/SDA, RC5/SDO and RA5/SS.
//
//   SPI master  a write to SSPBUF shifts SSPSR out on SDO and in from SDI, eight clocks on SCK
//               at Fosc/4, /16, /64 or half TMR2's match rate; CKP is the clock's idle level,
//               CKE=1 puts a bit out on the active-to-idle edge (the first one at the write),
//               CKE=0 on the idle-to-active edge; SMP samples SDI in the middle or at the end
//               of the bit. BF and SSPIF at the end of the eighth bit.
//   SPI slave   the same shift register clocked by SCK from outside, with or without SS (RA5
//               high lets SDO float and restarts the byte); a byte received while BF is still
//               set sets SSPOV and is lost.
//   I2C master  SEN, RSEN, PEN, RCEN and ACKEN each run their sequence on the baud-rate
//               generator (TBRG = SSPADD<6:0> + 1 half instruction cycles, the data sheet's
//               Fosc / (4 (SSPADD + 1)) clock), a write to SSPBUF sends a byte and reads the
//               acknowledge into ACKSTAT; SSPIF at the end of each. The generator waits while
//               another device holds SCL low (clock arbitration); a line read low where the
//               master let it go high (a START on a busy bus, a 1 bit, a repeated START or a
//               STOP) is a bus collision: BCLIF, both lines let go, the module idle.
//   I2C slave   7- or 10-bit address in SSPADD (UA asks for the other half), general call with
//               GCEN, R/W and D/A, acknowledge unless BF or SSPOV says no, SSPIF on the ninth
//               clock's falling edge; a read holds SCL low (CKP cleared) until the program
//               loads SSPBUF and sets CKP. Modes 1110/1111 also interrupt on START and STOP.
// Both I2C lines are open drain whatever TRISC says: the module pulls a line low or lets it
// go, and the line is low when anyone pulls it low. S and P follow the bus in every I2C mode.
//
// Times are kept in half instruction cycles (the generator counts on Q2 and Q4); each step is
// one event of the core's schedule, due at the first cycle boundary at or after its time.

#include "device/Peripheral.h"
#include "device/Pin.h"

#include <cstdint>

namespace vireo::sim {

class DeviceCore;
class IoPorts;
class Timer2;

class Mssp : public Peripheral {
public:
    static constexpr Pin kSck{Port::C, 3}; // SCK / SCL
    static constexpr Pin kSdi{Port::C, 4}; // SDI / SDA
    static constexpr Pin kSdo{Port::C, 5};
    static constexpr Pin kSs{Port::A, 5};

    Mssp(DeviceCore& pic, IoPorts& ports, Timer2& timer2);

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
    enum class Op : std::uint8_t { None, Spi, Start, Restart, Stop, Transmit, Receive, Ack };
    enum class Slave : std::uint8_t { Idle, Receiving, Transmitting };
    enum class Stage : std::uint8_t { Address, AddressLow, Data };

    unsigned mode() const;
    bool enabled() const;
    bool spiMaster() const { return enabled() && mode() <= 3; }
    bool spiSlave() const { return enabled() && (mode() == 4 || mode() == 5); }
    bool i2c() const;
    bool i2cMaster() const { return enabled() && mode() == 8; }
    bool i2cSlave() const;
    bool tenBit() const { return mode() == 7 || mode() == 0xF; }
    bool ssHigh() const;

    void applyPins();
    void setStatus(std::uint8_t mask, bool on);
    void raise();

    // SPI
    void startSpi(std::uint64_t cycle);
    std::uint64_t spiEdgeTick(int edge) const;
    void spiEdge(int edge);
    void spiSample();
    void spiOutput();
    void spiByteDone();
    void slaveClock(bool level);
    void setSck(bool level);

    // I2C master
    void beginOp(Op op, std::uint64_t cycle);
    void masterStep();
    void releaseSclThenWait(int nextStep);
    void finishOp(std::uint8_t sspcon2Clear);
    void collision();
    void at(std::uint64_t tick);
    void after(int nextStep) {
        step_ = nextStep;
        at(tick_ + brg());
    }
    std::uint64_t brg() const;
    void pullScl(bool low);
    void pullSda(bool low);
    bool scl() const;
    bool sda() const;

    // I2C slave and the bus's START/STOP
    void busStart();
    void busStop();
    void slaveSclRises();
    void slaveSclFalls();
    bool slaveByte(std::uint8_t byte);
    bool take(std::uint8_t byte);

    DeviceCore& pic_;
    IoPorts& ports_;
    Timer2& timer2_;
    int slot_;

    std::uint8_t buffer_ = 0; // SSPBUF
    std::uint8_t shift_ = 0;  // SSPSR
    Op op_ = Op::None;
    int step_ = 0;           // of the master's sequence; an SPI master's next clock edge
    int bits_ = 0;           // bits shifted in this byte
    std::uint64_t tick_ = 0; // when the present step is (half cycles)
    std::uint64_t base_ = 0; // SPI master: the first clock edge
    std::uint64_t half_ = 1; // and the time from one edge to the next
    bool waitScl_ = false;   // the generator waits for SCL to go high
    bool sck_ = false;       // SPI: the level on SCK
    bool sdo_ = false;       // SPI: the level on SDO
    bool sclLow_ = false;    // I2C: the module pulls SCL low
    bool sdaLow_ = false;    // and SDA
    bool sclLine_ = true;    // the lines as the module last saw them
    bool sdaLine_ = true;
    Slave slave_ = Slave::Idle;
    Stage stage_ = Stage::Address;
    bool acking_ = false;    // the slave acknowledges the byte just received
    bool took_ = false;      // and the byte was for it (SSPIF on the ninth clock)
    bool reading_ = false;   // the master asked to read from this slave
    bool masterAck_ = false; // the master acknowledged the byte the slave sent
    bool tenBitMatched_ = false;
};

} // namespace vireo::sim

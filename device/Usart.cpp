/*
 * Models the USART as event-driven state machines on three schedule slots. A TXREG write marks a
 * byte pending and asks for a TxLoad event one cycle later. loadShiftRegister lays the frame into
 * tsr_, and TxBit events shift it out on baud generator ticks counted from brgStart_; in
 * synchronous master mode they instead step the clock in half periods that also time reception.
 * Asynchronous reception starts at a falling RX edge and samples each bit in RxSample events,
 * while synchronous reception samples on falling clock edges in syncClockEdge. Received words
 * queue in a two-entry FIFO that RCREG reads drain. TXSTA and RCSTA writes pass through
 * settingsChanged, which stops or starts each half before drivePins sets the pins.
 */
#include "device/Usart.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"
#include "device/DeviceCore.h"
#include "device/IoPorts.h"

namespace vireo::sim {

namespace {

// Register addresses. The writable masks below leave out TRMT and RCSTA's low three bits (FERR,
// OERR, RX9D), which peek() builds from the USART's state.
enum : unsigned {
    PIR1 = 0x00C,
    RCSTA = 0x018,
    TXREG = 0x019,
    RCREG = 0x01A,
    TXSTA = 0x098,
    SPBRG = 0x099
};
// TXSTA
constexpr std::uint8_t kCSRC = 0x80, kTX9 = 0x40, kTXEN = 0x20, kSYNC = 0x10, kBRGH = 0x04,
                       kTRMT = 0x02, kTX9D = 0x01, kTxstaWritable = 0xF5;
// RCSTA
constexpr std::uint8_t kSPEN = 0x80, kRX9 = 0x40, kSREN = 0x20, kCREN = 0x10, kADDEN = 0x08,
                       kRcstaWritable = 0xF8;
// PIR1
constexpr std::uint8_t kRCIF = 0x20, kTXIF = 0x10;

constexpr std::uint64_t kNever = DeviceCore::kNever;

} // namespace

// Each slot carries the tag that event() switches on. The TxBit slot also times a synchronous
// master's clock while it only receives.
Usart::Usart(DeviceCore& pic, IoPorts& ports)
    : pic_(pic), ports_(ports), loadSlot_(pic.addEvent(*this, TxLoad)),
      txSlot_(pic.addEvent(*this, TxBit)), rxSlot_(pic.addEvent(*this, RxSample)) {
    // TRMT and the receive status read from the USART's own state, and a read of RCREG takes
    // a byte from the FIFO; TXREG and SPBRG read as stored.
    for (unsigned a : {RCSTA, RCREG, TXSTA})
        pic_.claim(a, *this);
    for (unsigned a : {TXREG, SPBRG})
        pic_.claimWrites(a, *this);
    ports_.watchPin(kTxPin, *this); // the clock of a synchronous slave
    ports_.watchPin(kRxPin, *this); // the start bit
}

bool Usart::enabled() const {
    return pic_.sfr(RCSTA) & kSPEN;
}
bool Usart::synchronous() const {
    return pic_.sfr(TXSTA) & kSYNC;
}
bool Usart::master() const {
    return pic_.sfr(TXSTA) & kCSRC;
}
bool Usart::nineBits() const {
    return pic_.sfr(TXSTA) & kTX9;
}
bool Usart::nineBitsIn() const {
    return pic_.sfr(RCSTA) & kRX9;
}

bool Usart::receiving() const {
    const std::uint8_t rcsta = pic_.sfr(RCSTA);
    // An overrun keeps the receiver off until CREN is cleared, which clears overrun_ in
    // settingsChanged.
    if (!(rcsta & kSPEN) || overrun_) return false;
    // Asynchronous reception needs CREN; synchronous reception takes either CREN (continuous) or
    // SREN (single).
    if (!synchronous()) return rcsta & kCREN;
    return rcsta & (kCREN | kSREN);
}

// Instruction cycles per bit, or per synchronous clock period. SPBRG = 25 gives 26 synchronous,
// 104 asynchronous with BRGH set, and 416 without it.
std::uint64_t Usart::bitCycles() const {
    const std::uint64_t n = std::uint64_t(pic_.sfr(SPBRG)) + 1;
    if (synchronous()) return n;                       // Fosc / (4 (X+1))
    return (pic_.sfr(TXSTA) & kBRGH) ? 4 * n : 16 * n; // Fosc / (16 or 64 (X+1))
}

std::uint64_t Usart::nextTick(std::uint64_t cycle) const {
    if (cycle <= brgStart_) return brgStart_;
    const std::uint64_t p = bitCycles();
    // The first tick at or after `cycle` on a grid of bitCycles() from brgStart_. With a start of
    // 100 and 104 cycles per bit, cycle 150 gives 204, and cycle 204 also gives 204.
    return brgStart_ + (cycle - brgStart_ + p - 1) / p * p;
}

void Usart::restartBaudGenerator(std::uint64_t cycle) {
    brgStart_ = cycle;
}

// ---------------------------------------------------------------------------------------------
// Registers

std::uint8_t Usart::peek(unsigned address) const {
    switch (address) {
    case TXSTA:
        // TRMT reads 1 only while the shift register is idle.
        return std::uint8_t((pic_.sfr(TXSTA) & ~kTRMT) | (txBusy_ ? 0 : kTRMT));
    case RCSTA:
        return std::uint8_t((pic_.sfr(RCSTA) & kRcstaWritable) | (statusFerr_ ? 0x04 : 0) |
                            (overrun_ ? 0x02 : 0) | (statusRx9d_ ? 0x01 : 0));
    case RCREG:
        // The FIFO's head; when the FIFO is empty, the byte last popped, which popFifo left in the
        // SFR.
        return fifoCount_ ? fifo_[0].data : pic_.sfr(RCREG);
    default:
        return pic_.sfr(address);
    }
}

std::uint8_t Usart::read(unsigned address) {
    const std::uint8_t value = peek(address);
    // The value is taken before the pop, so the read returns the byte it removes.
    if (address == RCREG) popFifo();
    return value;
}

void Usart::write(unsigned address, std::uint8_t value) {
    const std::uint64_t now = pic_.now();
    switch (address) {
    case TXSTA: {
        const std::uint8_t before = pic_.sfr(TXSTA);
        // Read-only bits keep their stored value.
        pic_.sfr(TXSTA) = std::uint8_t((before & ~kTxstaWritable) | (value & kTxstaWritable));
        settingsChanged(before, pic_.sfr(RCSTA));
        break;
    }
    case RCSTA: {
        const std::uint8_t before = pic_.sfr(RCSTA);
        pic_.sfr(RCSTA) = std::uint8_t((before & ~kRcstaWritable) | (value & kRcstaWritable));
        settingsChanged(pic_.sfr(TXSTA), before);
        break;
    }
    case SPBRG:
        // A write restarts the baud rate generator.
        pic_.sfr(SPBRG) = value;
        restartBaudGenerator(now);
        break;
    case TXREG:
        pic_.sfr(TXREG) = value;
        txreg_ = value;
        txregFull_ = true;
        setTxif(false);
        // While a frame is going out the byte waits, and the transmitter takes it as that frame
        // ends.
        if (!txBusy_) scheduleLoad(now + 1);
        break;
    default:
        break; // RCREG is the receiver's
    }
}

// A poked TXREG is not marked full, so nothing is sent.
void Usart::poke(unsigned address, std::uint8_t value) {
    // The monitor sets the port up as a program would; TXREG and RCREG only change their byte.
    if (address == TXREG)
        pic_.sfr(TXREG) = txreg_ = value;
    else if (address != RCREG)
        write(address, value);
}

void Usart::settingsChanged(std::uint8_t txstaBefore, std::uint8_t rcstaBefore) {
    const std::uint64_t now = pic_.now();
    const std::uint8_t txsta = pic_.sfr(TXSTA), rcsta = pic_.sfr(RCSTA);
    const std::uint8_t txChanged = txsta ^ txstaBefore, rcChanged = rcsta ^ rcstaBefore;
    // The stops and the baud restart come first, so the enabling steps below start from idle
    // state.
    if ((rcChanged & kSPEN) || (txChanged & (kSYNC | kCSRC))) {
        // The port switched on or off, or to another mode: both halves start over.
        stopTransmitter();
        stopReceiver();
        restartBaudGenerator(now);
        // With SPEN off, TXIF is cleared.
        if (!(rcsta & kSPEN)) setTxif(false);
    }
    if (!(rcsta & kCREN)) overrun_ = false; // clearing CREN clears OERR
    if ((txChanged & kTXEN) && !(txsta & kTXEN)) stopTransmitter();
    if ((rcsta & kSPEN) && (txsta & kTXEN)) {
        // TXIF rises when the transmitter or the port is newly enabled with nothing pending.
        if (!txregFull_ && !txBusy_ && ((txChanged & kTXEN) || (rcChanged & kSPEN))) setTxif(true);
        // A byte written while disabled is loaded now, unless a load is already scheduled.
        if (txregFull_ && !txBusy_ && pic_.scheduled(loadSlot_) == kNever) scheduleLoad(now + 1);
    }
    // The receiver: stopped when it may no longer take bytes; a synchronous master starts its
    // clock when a reception is asked for.
    if (!receiving()) {
        stopReceiver();
    } else if (synchronous() && master() && !rxActive_ && !txBusy_) {
        startSyncReception(now);
    } else if (synchronous() && !master()) {
        // A synchronous slave waits for the master's clock edges.
        rxActive_ = true;
    }
    drivePins();
}

void Usart::setTxif(bool on) {
    // TXIF is raised through the core at the present cycle, but cleared directly in PIR1.
    if (on)
        pic_.raiseFlag(PIR1, kTXIF, pic_.now());
    else
        pic_.sfr(PIR1) &= std::uint8_t(~kTXIF);
}

// ---------------------------------------------------------------------------------------------
// Transmitter

void Usart::scheduleLoad(std::uint64_t cycle) {
    // While the port or TXEN is off nothing is scheduled, and settingsChanged loads the pending
    // byte once both are on.
    if (!enabled() || !(pic_.sfr(TXSTA) & kTXEN)) return;
    pic_.schedule(loadSlot_, cycle);
}

// TXREG into the shift register: TXIF set, TRMT clear, the frame's bits lined up.
void Usart::loadShiftRegister(std::uint64_t cycle) {
    txregFull_ = false;
    txBusy_ = true;
    const bool ninth = pic_.sfr(TXSTA) & kTX9D;
    if (synchronous()) {
        // Synchronous frames carry only the 8 or 9 data bits, with no start or stop bit.
        tsr_ = std::uint16_t(txreg_ | (ninth ? 0x100 : 0));
        txBits_ = nineBits() ? 9 : 8;
    } else if (nineBits()) {
        // Asynchronous frames shift out LSB first: a start 0 in bit 0, data in bits 1 to 8, an
        // optional ninth bit, then the stop 1. For example, 0x41 in eight bits gives 0x282, ten
        // bits.
        tsr_ = std::uint16_t((txreg_ << 1) | (ninth ? 0x200 : 0) | 0x400);
        txBits_ = 11;
    } else {
        tsr_ = std::uint16_t((txreg_ << 1) | 0x200);
        txBits_ = 10;
    }
    setTxif(true);
    if (synchronous() && !master()) {
        drivePins(); // the master's clock shifts it out
        return;
    }
    if (synchronous()) clockRisingNext_ = true;
    // The first bit waits for the next baud generator tick.
    pic_.schedule(txSlot_, nextTick(cycle));
}

void Usart::stopTransmitter() {
    pic_.schedule(loadSlot_, kNever);
    // The TxBit slot is shared with a synchronous reception's clock, so it keeps running while one
    // is active.
    if (!rxActive_ || !synchronous()) pic_.schedule(txSlot_, kNever);
    txBusy_ = false;
    txBits_ = 0;
    // The data line rests high and the clock rests low.
    txLevel_ = true;
    clockLevel_ = false;
}

// One edge of the transmitter's clock: an asynchronous bit, or half a synchronous clock.
void Usart::transmitBit(std::uint64_t cycle) {
    const std::uint64_t p = bitCycles();
    if (synchronous()) {
        // The high half is rounded up, so 5 cycles per period give 3 high and 2 low.
        const std::uint64_t high = (p + 1) / 2;
        if (clockRisingNext_) {
            if (txBusy_ && txBits_ == 0) {
                // The last bit went out: the next byte, or the line rests.
                txBusy_ = false;
                if (txregFull_) {
                    loadShiftRegister(cycle);
                    return;
                }
                if (receiving() && master()) {
                    startSyncReception(cycle);
                    return;
                }
                clockLevel_ = false;
                drivePins();
                return;
            }
            // With neither a transmission nor a reception running, the clock stops without
            // scheduling another edge.
            if (!txBusy_ && !rxActive_) return;
            clockLevel_ = true;
            if (txBusy_) {
                txLevel_ = tsr_ & 1;
                tsr_ >>= 1;
                --txBits_;
            }
            clockRisingNext_ = false;
            pic_.schedule(txSlot_, cycle + high);
        } else {
            clockLevel_ = false;
            clockRisingNext_ = true;
            // A master samples incoming data on the falling edge, but only while it is not
            // transmitting.
            if (rxActive_ && !txBusy_) syncClockEdge(false);
            pic_.schedule(txSlot_, (rxActive_ || txBusy_) ? cycle + (p - high) : kNever);
        }
        drivePins();
        return;
    }
    if (txBits_ > 0) {
        txLevel_ = tsr_ & 1;
        tsr_ >>= 1;
        --txBits_;
        drivePins();
        // Each asynchronous bit lasts one full period. After the last bit one more event ends the
        // frame, so the stop bit also gets a full period.
        pic_.schedule(txSlot_, cycle + p);
        return;
    }
    // The stop bit has gone out: a byte waiting in TXREG follows at once.
    txBusy_ = false;
    if (txregFull_ && enabled() && (pic_.sfr(TXSTA) & kTXEN)) {
        loadShiftRegister(cycle);
        // The event loadShiftRegister scheduled is cancelled and the start bit goes out this same
        // cycle, so frames follow each other without a gap.
        pic_.schedule(txSlot_, kNever);
        transmitBit(cycle);
    }
}

// ---------------------------------------------------------------------------------------------
// Receiver

void Usart::stopReceiver() {
    pic_.schedule(rxSlot_, kNever);
    // A synchronous master's clock slot stops here only when no transmission is using it.
    if (synchronous() && master() && !txBusy_) {
        pic_.schedule(txSlot_, kNever);
        clockLevel_ = false;
    }
    rxActive_ = false;
    rxBit_ = 0;
    rsr_ = 0;
}

void Usart::startSyncReception(std::uint64_t cycle) {
    rxActive_ = true;
    rxBit_ = 0;
    rsr_ = 0;
    clockRisingNext_ = true;
    // The master's clock starts at the next baud generator tick.
    pic_.schedule(txSlot_, nextTick(cycle));
    drivePins();
}

void Usart::pinChanged(Pin pin, bool level) {
    if (!enabled()) return;
    if (pin == kRxPin) {
        // A falling edge while idle is a start bit; its middle is looked at half a bit later.
        if (synchronous() || level || rxActive_ || !receiving()) return;
        rxActive_ = true;
        rxBit_ = 0;
        rsr_ = 0;
        // Half a bit later lands in the middle of the start bit: 52 cycles at 104 per bit.
        pic_.schedule(rxSlot_, pic_.now() + bitCycles() / 2);
        return;
    }
    // For a synchronous slave the TX pin carries the master's clock.
    if (synchronous() && !master()) syncClockEdge(level);
}

// A synchronous clock edge: data out as it rises (a slave's), data in as it falls.
void Usart::syncClockEdge(bool rising) {
    if (rising) {
        // A slave puts out its next bit on the rising edge; a master's transmitter shifts in
        // transmitBit instead.
        if (txBusy_ && txBits_ > 0 && !master()) {
            txLevel_ = tsr_ & 1;
            tsr_ >>= 1;
            --txBits_;
            drivePins();
        }
        return;
    }
    // A slave that is transmitting does not receive at the same time.
    if (rxActive_ && receiving() && !(txBusy_ && !master())) {
        const int bits = nineBitsIn() ? 9 : 8;
        // Bits arrive LSB first into rsr_.
        if (ports_.pinLevel(kRxPin)) rsr_ |= std::uint16_t(1u << rxBit_);
        if (++rxBit_ == bits) {
            deliver(rsr_, false);
            rxBit_ = 0;
            rsr_ = 0;
            // A single reception ends here; SREN clears.
            if (!(pic_.sfr(RCSTA) & kCREN)) {
                pic_.sfr(RCSTA) &= std::uint8_t(~kSREN);
                rxActive_ = false;
            }
            if (overrun_) rxActive_ = false;
        }
    }
    // A slave's frame ends at the falling edge after its last bit, and a pending byte follows it.
    if (!master() && txBusy_ && txBits_ == 0) {
        txBusy_ = false;
        if (txregFull_) loadShiftRegister(pic_.now());
    }
}

// rxBit_ 0 samples the middle of the start bit, 1 to dataBits sample the data, and the next sample
// reads the stop bit. Eight data bits therefore take ten samples, one bit period apart.
void Usart::receiveSample(std::uint64_t cycle) {
    const bool level = ports_.pinLevel(kRxPin);
    const int dataBits = nineBitsIn() ? 9 : 8;
    if (rxBit_ == 0 && level) {
        rxActive_ = false; // a glitch, not a start bit
        return;
    }
    if (rxBit_ >= 1 && rxBit_ <= dataBits && level) rsr_ |= std::uint16_t(1u << (rxBit_ - 1));
    if (rxBit_ <= dataBits) {
        ++rxBit_;
        pic_.schedule(rxSlot_, cycle + bitCycles());
        return;
    }
    rxActive_ = false;
    // A low stop bit is a framing error.
    deliver(rsr_, !level);
}

// A received byte into the FIFO, or the overrun that stops the receiver.
void Usart::deliver(std::uint16_t word, bool framingError) {
    const bool ninth = word & 0x100;
    // In asynchronous nine-bit address mode, words with the ninth bit clear are dropped.
    if (!synchronous() && nineBitsIn() && (pic_.sfr(RCSTA) & kADDEN) && !ninth) return;
    // The FIFO holds two words. A third is lost, sets the overrun and stops the receiver.
    if (fifoCount_ == int(fifo_.size())) {
        overrun_ = true;
        stopReceiver();
        return;
    }
    fifo_[std::size_t(fifoCount_++)] = {std::uint8_t(word), ninth, framingError};
    // FERR and RX9D follow the head, so they change only when the new word is the head.
    if (fifoCount_ == 1) showStatus();
    pic_.raiseFlag(PIR1, kRCIF, pic_.now());
}

void Usart::popFifo() {
    if (fifoCount_ == 0) return;
    // The SFR keeps the popped byte, so reads of an empty FIFO return it.
    pic_.sfr(RCREG) = fifo_[0].data;
    fifo_[0] = fifo_[1];
    if (--fifoCount_ > 0)
        showStatus();
    else
        pic_.sfr(PIR1) &= std::uint8_t(~kRCIF);
}

// FERR and RX9D tell of the byte RCREG gives next.
void Usart::showStatus() {
    statusFerr_ = fifo_[0].framingError;
    statusRx9d_ = fifo_[0].ninth;
}

// ---------------------------------------------------------------------------------------------
// Pins, reset, events, state

void Usart::drivePins() {
    // Each call sets both pins from the present settings. With the port off both pins are
    // released; in asynchronous mode TX is driven while TXEN is set and RX stays an input.
    const std::uint8_t txsta = pic_.sfr(TXSTA), rcsta = pic_.sfr(RCSTA);
    const bool on = rcsta & kSPEN;
    const bool txen = txsta & kTXEN;
    if (!on) {
        ports_.setPeripheralDrive(kTxPin, false, false);
        ports_.setPeripheralDrive(kRxPin, false, false);
        return;
    }
    if (!synchronous()) {
        ports_.setPeripheralDrive(kTxPin, txen, txLevel_);
        ports_.setPeripheralDrive(kRxPin, false, false);
        return;
    }
    // Synchronous: the master drives the clock; whoever transmits drives the data.
    const bool transmits = txen && !(rcsta & (kSREN | kCREN));
    ports_.setPeripheralDrive(kTxPin, master(), clockLevel_);
    ports_.setPeripheralDrive(kRxPin, transmits, txLevel_);
}

void Usart::reset(bool powerOn) {
    (void)powerOn;
    pic_.schedule(loadSlot_, kNever);
    pic_.schedule(txSlot_, kNever);
    pic_.schedule(rxSlot_, kNever);
    // The baud generator restarts at the reset cycle, all transfer state clears, and the lines
    // return to idle.
    brgStart_ = pic_.cycles();
    txreg_ = 0;
    txregFull_ = false;
    tsr_ = 0;
    txBits_ = 0;
    txBusy_ = false;
    txLevel_ = true;
    clockLevel_ = false;
    clockRisingNext_ = true;
    rxActive_ = false;
    rxBit_ = 0;
    rsr_ = 0;
    overrun_ = false;
    fifo_ = {};
    fifoCount_ = 0;
    statusFerr_ = false;
    statusRx9d_ = false;
    drivePins();
}

void Usart::event(int tag, std::uint64_t cycle) {
    switch (tag) {
    case TxLoad:
        if (!txBusy_ && txregFull_) loadShiftRegister(cycle);
        break;
    case TxBit:
        transmitBit(cycle);
        break;
    case RxSample:
        receiveSample(cycle);
        break;
    default:
        break;
    }
}

void Usart::save(EscritorEstado& out) const {
    out.u64(brgStart_);
    out.u8(txreg_);
    out.booleano(txregFull_);
    out.u16(tsr_);
    out.u8(std::uint8_t(txBits_));
    out.booleano(txBusy_);
    out.booleano(txLevel_);
    out.booleano(clockLevel_);
    out.booleano(clockRisingNext_);
    out.booleano(rxActive_);
    out.u8(std::uint8_t(rxBit_));
    out.u16(rsr_);
    out.booleano(overrun_);
    out.u8(std::uint8_t(fifoCount_));
    for (const Received& r : fifo_) {
        out.u8(r.data);
        out.booleano(r.ninth);
        out.booleano(r.framingError);
    }
    out.booleano(statusFerr_);
    out.booleano(statusRx9d_);
    // The cycles at which the three events are due are saved, so a restore resumes them where they
    // stood.
    for (int slot : {loadSlot_, txSlot_, rxSlot_})
        out.u64(pic_.scheduled(slot));
}

bool Usart::load(LectorEstado& in) {
    const std::uint64_t brg = in.u64();
    const std::uint8_t txreg = in.u8();
    const bool full = in.booleano();
    const std::uint16_t tsr = in.u16();
    const int txBits = in.u8();
    const bool busy = in.booleano();
    const bool txLevel = in.booleano();
    const bool clock = in.booleano();
    const bool rising = in.booleano();
    const bool rxActive = in.booleano();
    const int rxBit = in.u8();
    const std::uint16_t rsr = in.u16();
    const bool overrun = in.booleano();
    const int count = in.u8();
    std::array<Received, 2> fifo{};
    for (Received& r : fifo) {
        r.data = in.u8();
        r.ninth = in.booleano();
        r.framingError = in.booleano();
    }
    const bool ferr = in.booleano();
    const bool rx9d = in.booleano();
    std::array<std::uint64_t, 3> due{};
    for (std::uint64_t& d : due)
        d = in.u64();
    // 11 bits is the longest frame, rxBit_ reaches at most 10 (start, nine data, stop), and the
    // FIFO holds two entries.
    if (!in.valido() || txBits > 11 || rxBit > 10 || count > 2) return false;
    brgStart_ = brg;
    txreg_ = txreg;
    txregFull_ = full;
    tsr_ = tsr;
    txBits_ = txBits;
    txBusy_ = busy;
    txLevel_ = txLevel;
    clockLevel_ = clock;
    clockRisingNext_ = rising;
    rxActive_ = rxActive;
    rxBit_ = rxBit;
    rsr_ = rsr;
    overrun_ = overrun;
    fifoCount_ = count;
    fifo_ = fifo;
    statusFerr_ = ferr;
    statusRx9d_ = rx9d;
    pic_.schedule(loadSlot_, due[0]);
    pic_.schedule(txSlot_, due[1]);
    pic_.schedule(rxSlot_, due[2]);
    drivePins();
    return true;
}

} // namespace vireo::sim

#pragma once
// The built-in virtual board: the development board and its monitor, behind a ByteTransport.
//
// VirtualBoard is the board alone: its PIC16F877, the memory card and the monitor's answers,
// byte in, bytes out, with no notion of time. VirtualBoardTransport (link/VirtualBoardTransport.h)
// puts it on a simulated 38400 baud line, lets the user's program run for the wall time that
// passes, and keeps the board's state in a state file.

#include "device/Pic16F87x.h"
#include "link/ByteTransport.h"
#include "memory/AreaUsuario.h"
#include "parts/Eeprom24lc256.h"
#include "parts/SerialLine.h"
#include "virtualboard/ConexionesPlaca.h"
#include "virtualboard/PartesPlaca.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace vireo {

// Faults the board can be asked to show. The one-shot ones disarm once they have acted.
struct VirtualBoardFaults {
    int silenceAfter = -1;      // one-shot: after this many more bytes sent, silent until reset
    bool wrongEcho = false;     // one-shot: the next dump echoes another letter
    bool eepromError = false;   // every EEPROM write fails on the PIC ('A' answers 0)
    bool noCard = false;        // the memory card is not plugged in
    bool restartInCopy = false; // one-shot: the next card copy restarts the monitor half way
    bool strayByte = false;     // one-shot: a stray byte before the next reply's terminator
    bool dead = false;          // answers nothing at all, not even a reset
    bool wrongWord = false;     // one-shot: the next program write stores its first word wrongly
};

// Reads a comma-separated list such as "silence-after=100,no-card"; false (and the offending
// item in *bad) when an item is unknown or malformed.
bool parseVirtualBoardFaults(const QString& text, VirtualBoardFaults& faults,
                             QString* bad = nullptr);

class VirtualBoard {
public:
    static constexpr int kProgramWords = sim::Pic16F87x::kProgramWords;
    static constexpr int kUserFirst = kPrimeraPalabraUsuario;
    static constexpr int kUserLast = kUltimaPalabraUsuario;
    static constexpr int kEepromSize = sim::Pic16F87x::kEepromSize;
    static constexpr int kRegisterFileSize = sim::Pic16F87x::kRegisterFileSize;
    static constexpr int kCardWords = kUserLast - kUserFirst + 1;
    static constexpr std::uint16_t kErasedWord = 0x3FFF;
    static constexpr std::uint8_t kStrayByte = 0x55;
    // The bits a word stored wrongly has inverted: the lowest operand bit, as a worn cell would.
    static constexpr std::uint16_t kWrongWordBits = 0x0001;

    VirtualBoard();

    // One byte from the PC; whatever the board answers is appended to the output.
    void receive(std::uint8_t b);
    // RTS high holds the PIC in reset (a running program stops there); the falling edge starts
    // the monitor, which sends 'R'.
    void setRts(bool high);
    // The bytes sent since the last call.
    QByteArray takeOutput();

    VirtualBoardFaults& faults() { return faults_; }

    // Waiting for a command (not inside a command, a handshake or a user program).
    bool idle() const { return state_ == State::Idle; }
    // The user's program runs ('G' or 'H' until the next reset).
    bool running() const { return state_ == State::Running; }
    // Lets a running program execute at least `cycles` instruction cycles (one more at most, as
    // an instruction is never split); returns the cycles run, 0 when no program runs. Whoever
    // holds the board decides how many cycles pass and when: the board has no clock.
    std::uint64_t runProgram(std::uint64_t cycles);

    // ---- The running program's serial line ----
    // While the user's program runs, the line that carried the monitor is the program's: what
    // the PC sends is for the program's USART to receive, and what that USART sends reaches
    // the PC exactly as the monitor's answers do (takeOutput). The USART of the simulated PIC
    // is joined here, and only here, through the PC's end of the line on its pins (line()):
    // runProgram hands it what the PC sent (takeProgramInput), at 38400 8N1 from the moment the
    // program has reached, and passes on each byte it decoded from TX (programSend). A reset
    // (RTS) ends it: the monitor has the line again.
    QByteArray takeProgramInput();
    void programSend(std::uint8_t b);
    sim::SerialLine& line() { return *line_; }
    // The bytes the PC received from the running program with a framing error since it
    // started: what a program at another baud rate gives.
    int lineFramingErrors() const { return line_->framingErrors(); }

    // The PIC on the board: its program memory, EEPROM, register file and W are the board's.
    sim::Pic16F87x& pic() { return *pic_; }
    const sim::Pic16F87x& pic() const { return *pic_; }

    std::uint16_t programWord(int address) const { return pic_->programWord(address); }
    void setProgramWord(int address, std::uint16_t word) {
        pic_->setProgramWord(address, word & 0x3FFF);
        nvChanged_ = true;
    }
    std::uint8_t eeprom(int address) const { return pic_->eeprom(address); }
    void setEeprom(int address, std::uint8_t value) {
        pic_->setEeprom(address, value);
        nvChanged_ = true;
    }
    // The register file as the monitor reads and writes it ('D', 'I', 'B').
    std::uint8_t registerByte(int address) const { return pic_->readRegister(address); }
    void setRegisterByte(int address, std::uint8_t value) { pic_->writeRegister(address, value); }
    std::uint8_t w() const { return pic_->w(); }
    void setW(std::uint8_t value) { pic_->setW(value); }
    std::uint16_t cardWord(int index) const { return card_[index]; }
    // The classroom board's 24LC256, kept with the board as its EEPROM is; one of its parts.
    sim::Eeprom24lc256& i2cEeprom() { return i2cEeprom_; }
    const sim::Eeprom24lc256& i2cEeprom() const { return i2cEeprom_; }
    // The classroom board's parts on the PIC's pins, there from the start in the board's usual
    // wiring, as the user's wiring says once wireParts has been given it.
    PartesPlaca& parts() { return *parts_; }
    void wireParts(const ConexionesPlaca& wiring) { parts_->Conectar(wiring); }
    // The oscillator's frequency; the parts are made anew for it.
    void setClockHz(std::uint32_t hz);
    // The chip in the socket. Another part is a new chip, powered on: erased, with the monitor
    // started; the card, the 24LC256 and the parts' wiring stay.
    const sim::PicPart& part() const { return pic_->part(); }
    void setPart(sim::PicModel model);
    // The two check bytes of the last program write, as received.
    std::array<std::uint8_t, 2> checkBytes() const { return checkBytes_; }
    // Where the user program was last started ('G' starts at the user area's first word).
    int startAddress() const { return startAddress_; }

    // True when program memory, EEPROM, the 24LC256 or the card changed since
    // clearNonVolatileChanged():
    // what a real board would keep without power, and so what must reach the state file at once.
    bool nonVolatileChanged() const { return nvChanged_; }
    void clearNonVolatileChanged() { nvChanged_ = false; }

    // Everything a powered board keeps: the part in its socket, program memory, EEPROM, 24LC256
    // and card, the PIC's
    // registers and W, and whether the user's program runs. `driverRecord` is kept with it unread:
    // what the board's holder needs to resume a running program (its time). A digest shows damage.
    QByteArray saveState(const QByteArray& driverRecord = {}) const;
    // False, and nothing changed, when the data are not an intact state of this format or an
    // earlier one: without the part (a PIC16F877), without the 24LC256 (it is then all FF), or
    // with program memory, EEPROM and card only (the registers start anew too).
    bool loadState(const QByteArray& data, QByteArray* driverRecord = nullptr);

private:
    enum class State {
        Idle,         // the monitor waits for a command letter
        Arguments,    // collecting the argument bytes of command_
        RecordHeader, // 'S': count, address high, address low, type
        RecordData,   // 'S': the record's data, a word at a time
        CheckBytes,   // 'S': the two check bytes after the end record
        AwaitEcho,    // after 'R', k1, k2: the PC's echo of k1 and k2
        Unsynced,     // a wrong echo: deaf until the next reset
        Running,      // the user program runs: deaf until the next reset
        InReset,      // RTS high
    };

    void command(std::uint8_t letter);
    void execute();
    void dump(std::uint8_t letter);
    void writeRecord();
    void cardCopy(std::uint8_t letter);
    void restartMonitor();
    void setUpMonitor();
    // A new chip of a part in the socket, with the clock, the wiring and the 24LC256 kept.
    void insertChip(sim::PicModel model);
    void startProgram(int address);

    void send(std::uint8_t b);
    // A data byte, with the escape in front of 6 and 27.
    void sendData(std::uint8_t b);
    // The byte that ends a reply (acknowledge or status), where a stray byte may be injected.
    void sendTerminator(std::uint8_t b);

    // Made anew when the socket takes another part; the line and the parts hold on to it.
    std::unique_ptr<sim::Pic16F87x> pic_;
    std::unique_ptr<sim::SerialLine> line_;
    sim::Eeprom24lc256 i2cEeprom_{sim::Pic16F87x::kDefaultClockHz};
    std::unique_ptr<PartesPlaca> parts_; // on the pins of the PIC, with its 24LC256
    std::array<std::uint16_t, kCardWords> card_{};

    State state_ = State::Idle;
    std::uint8_t command_ = 0;
    QByteArray arguments_;
    int argumentsWanted_ = 0;
    std::array<std::uint8_t, 4> record_{};
    QByteArray recordData_;
    std::array<std::uint8_t, 2> checkBytes_{};
    std::array<std::uint8_t, 2> handshake_{};
    int echoIndex_ = 0;
    bool echoGood_ = true;
    int startAddress_ = -1;
    std::uint32_t handshakeSeed_ = 0x5EED1234u;

    VirtualBoardFaults faults_;
    bool silenced_ = false;
    bool nvChanged_ = false;
    QByteArray output_;
    QByteArray programInput_; // what the PC sent the running program, not yet taken
};

} // namespace vireo

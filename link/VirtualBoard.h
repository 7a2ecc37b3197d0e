#pragma once
// The built-in virtual board: the development board and its monitor, behind a ByteTransport.
//
// VirtualBoard is the board alone: its memories and the monitor's answers, byte in, bytes out,
// with no notion of time. VirtualBoardTransport (link/VirtualBoardTransport.h) puts it on a
// simulated 38400 baud line and keeps its non-volatile memories in a state file.

#include "link/ByteTransport.h"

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
};

// Reads a comma-separated list such as "silence-after=100,no-card"; false (and the offending
// item in *bad) when an item is unknown or malformed.
bool parseVirtualBoardFaults(const QString& text, VirtualBoardFaults& faults,
                             QString* bad = nullptr);

class VirtualBoard {
public:
    static constexpr int kProgramWords = 0x2000;
    static constexpr int kUserFirst = 0x0004;
    static constexpr int kUserLast = 0x0FFF;
    static constexpr int kEepromSize = 256;
    static constexpr int kRegisterFileSize = 512;
    static constexpr int kCardWords = kUserLast - kUserFirst + 1;
    static constexpr std::uint16_t kErasedWord = 0x3FFF;
    static constexpr std::uint8_t kStrayByte = 0x55;

    VirtualBoard();

    // One byte from the PC; whatever the board answers is appended to the output.
    void receive(std::uint8_t b);
    // RTS high holds the PIC in reset; the falling edge starts the monitor, which sends 'R'.
    void setRts(bool high);
    // The bytes sent since the last call.
    QByteArray takeOutput();

    VirtualBoardFaults& faults() { return faults_; }

    // Waiting for a command (not inside a command, a handshake or a user program).
    bool idle() const { return state_ == State::Idle; }
    bool running() const { return state_ == State::Running; }

    std::uint16_t programWord(int address) const { return program_[address]; }
    void setProgramWord(int address, std::uint16_t word) {
        program_[address] = word & 0x3FFF;
        nvChanged_ = true;
    }
    std::uint8_t eeprom(int address) const { return eeprom_[address]; }
    void setEeprom(int address, std::uint8_t value) {
        eeprom_[address] = value;
        nvChanged_ = true;
    }
    std::uint8_t registerByte(int address) const { return registers_[address]; }
    void setRegisterByte(int address, std::uint8_t value) { registers_[address] = value; }
    std::uint8_t w() const { return w_; }
    void setW(std::uint8_t value) { w_ = value; }
    std::uint16_t cardWord(int index) const { return card_[index]; }
    // The two check bytes of the last program write, as received.
    std::array<std::uint8_t, 2> checkBytes() const { return checkBytes_; }
    // Where the user program was last started ('G' gives the reset vector 0x0000).
    int startAddress() const { return startAddress_; }

    // True when program memory, EEPROM or the card changed since clearNonVolatileChanged().
    bool nonVolatileChanged() const { return nvChanged_; }
    void clearNonVolatileChanged() { nvChanged_ = false; }
    // Program memory, EEPROM and card, with a digest so that damage is seen when loading.
    QByteArray saveNonVolatile() const;
    // False, and nothing changed, when the data are not an intact state of this format.
    bool loadNonVolatile(const QByteArray& data);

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
    void resetRegisters();

    void send(std::uint8_t b);
    // A data byte, with the escape in front of 6 and 27.
    void sendData(std::uint8_t b);
    // The byte that ends a reply (acknowledge or status), where a stray byte may be injected.
    void sendTerminator(std::uint8_t b);

    std::array<std::uint16_t, kProgramWords> program_{};
    std::array<std::uint8_t, kEepromSize> eeprom_{};
    std::array<std::uint8_t, kRegisterFileSize> registers_{};
    std::array<std::uint16_t, kCardWords> card_{};
    std::uint8_t w_ = 0;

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
};

std::unique_ptr<ByteTransport> makeVirtualBoardTransport();

} // namespace vireo

#include "link/VirtualBoard.h"

#include <QCryptographicHash>
#include <QStringList>

namespace vireo {

namespace {

constexpr std::uint8_t kAck = 6;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kCardFailure = 0;

// The state file: magic, version, then program memory (8192 words), EEPROM, card (words low
// byte first) and a SHA-256 of everything before it.
constexpr char kStateMagic[] = "VIREO-VB";
constexpr int kStateMagicSize = 8;
constexpr char kStateVersion = 1;
constexpr int kStateBodySize = kStateMagicSize + 1 + 2 * VirtualBoard::kProgramWords +
                               VirtualBoard::kEepromSize + 2 * VirtualBoard::kCardWords;
constexpr int kDigestSize = 32;

// Registers whose value after a reset is not zero: the PIC16F877's power-on values, and the
// USART as the monitor leaves it set up for 38400 baud at 20 MHz.
struct RegisterValue {
    int address;
    std::uint8_t value;
};
constexpr RegisterValue kResetValues[] = {
    {0x003, 0x18}, {0x083, 0x18}, {0x103, 0x18}, {0x183, 0x18}, // STATUS in every bank
    {0x081, 0xFF}, {0x181, 0xFF},                               // OPTION_REG
    {0x085, 0x3F}, {0x086, 0xFF}, {0x186, 0xFF},                // TRISA, TRISB
    {0x087, 0xBF}, {0x088, 0xFF}, {0x089, 0x07},                // TRISC (TX out), TRISD, TRISE
    {0x092, 0xFF},                                              // PR2
    {0x018, 0x90}, {0x098, 0x24}, {0x099, 0x20},                // RCSTA, TXSTA, SPBRG
};

void putWords(QByteArray& out, const std::uint16_t* words, int count) {
    for (int i = 0; i < count; ++i) {
        out += char(words[i] & 0xFF);
        out += char(words[i] >> 8);
    }
}

void getWords(const char* in, std::uint16_t* words, int count) {
    for (int i = 0; i < count; ++i)
        words[i] =
            std::uint16_t((std::uint8_t(in[2 * i]) | std::uint8_t(in[2 * i + 1]) << 8) & 0x3FFF);
}

} // namespace

bool parseVirtualBoardFaults(const QString& text, VirtualBoardFaults& faults, QString* bad) {
    const QStringList items = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& raw : items) {
        const QString item = raw.trimmed();
        if (item.isEmpty()) continue;
        bool ok = true;
        if (item.startsWith(QLatin1String("silence-after="))) {
            const int n = item.mid(14).toInt(&ok);
            ok = ok && n >= 0;
            if (ok) faults.silenceAfter = n;
        } else if (item == QLatin1String("wrong-echo")) {
            faults.wrongEcho = true;
        } else if (item == QLatin1String("eeprom-error")) {
            faults.eepromError = true;
        } else if (item == QLatin1String("no-card")) {
            faults.noCard = true;
        } else if (item == QLatin1String("restart-in-copy")) {
            faults.restartInCopy = true;
        } else if (item == QLatin1String("stray-byte")) {
            faults.strayByte = true;
        } else if (item == QLatin1String("dead")) {
            faults.dead = true;
        } else {
            ok = false;
        }
        if (!ok) {
            if (bad) *bad = item;
            return false;
        }
    }
    return true;
}

VirtualBoard::VirtualBoard() {
    program_.fill(kErasedWord);
    eeprom_.fill(0xFF);
    card_.fill(kErasedWord);
    resetRegisters();
}

void VirtualBoard::resetRegisters() {
    // General purpose RAM keeps its contents over a reset; the special registers do not.
    for (int a = 0; a < kRegisterFileSize; ++a) {
        const int offset = a & 0x7F;
        if (offset < 0x20) registers_[a] = 0;
    }
    for (const RegisterValue& r : kResetValues)
        registers_[r.address] = r.value;
}

QByteArray VirtualBoard::takeOutput() {
    QByteArray out;
    out.swap(output_);
    return out;
}

void VirtualBoard::send(std::uint8_t b) {
    if (silenced_) return;
    if (faults_.silenceAfter == 0) {
        faults_.silenceAfter = -1;
        silenced_ = true;
        return;
    }
    if (faults_.silenceAfter > 0) --faults_.silenceAfter;
    output_ += char(b);
}

void VirtualBoard::sendData(std::uint8_t b) {
    if (b == kAck || b == kEscape) send(kEscape);
    send(b);
}

void VirtualBoard::sendTerminator(std::uint8_t b) {
    if (faults_.strayByte) {
        faults_.strayByte = false;
        send(kStrayByte);
    }
    send(b);
}

void VirtualBoard::setRts(bool high) {
    if (faults_.dead) return;
    if (high) {
        state_ = State::InReset;
        silenced_ = false;
    } else if (state_ == State::InReset) {
        restartMonitor();
    }
}

void VirtualBoard::restartMonitor() {
    resetRegisters();
    for (std::uint8_t& k : handshake_) {
        // xorshift32: bytes of the monitor's own that change from one start to the next
        handshakeSeed_ ^= handshakeSeed_ << 13;
        handshakeSeed_ ^= handshakeSeed_ >> 17;
        handshakeSeed_ ^= handshakeSeed_ << 5;
        k = std::uint8_t(handshakeSeed_ >> 8);
        if (k == kAck || k == kEscape) k ^= 0x40;
    }
    send('R');
    send(handshake_[0]);
    send(handshake_[1]);
    state_ = State::AwaitEcho;
    echoIndex_ = 0;
    echoGood_ = true;
}

void VirtualBoard::receive(std::uint8_t b) {
    if (faults_.dead) return;
    switch (state_) {
    case State::Idle:
        command(b);
        break;
    case State::Arguments:
        arguments_ += char(b);
        if (arguments_.size() == argumentsWanted_) {
            state_ = State::Idle;
            execute();
        }
        break;
    case State::RecordHeader:
        record_[arguments_.size()] = b;
        arguments_ += char(b);
        if (arguments_.size() == 4) {
            arguments_.clear();
            recordData_.clear();
            state_ = State::RecordData;
            if (record_[0] == 0) writeRecord();
        }
        break;
    case State::RecordData:
        recordData_ += char(b);
        // Data come a word at a time, so an odd count is rounded up to the whole word.
        if (recordData_.size() >= record_[0] && recordData_.size() % 2 == 0) writeRecord();
        break;
    case State::CheckBytes:
        checkBytes_[arguments_.size()] = b;
        arguments_ += char(b);
        if (arguments_.size() == 2) {
            state_ = State::Idle;
            sendTerminator(kAck);
        }
        break;
    case State::AwaitEcho:
        if (b != handshake_[echoIndex_]) echoGood_ = false;
        if (++echoIndex_ == 2) {
            if (echoGood_) {
                state_ = State::Idle;
                sendTerminator(kAck);
            } else {
                state_ = State::Unsynced;
            }
        }
        break;
    case State::Unsynced:
    case State::Running:
    case State::InReset:
        break;
    }
}

void VirtualBoard::command(std::uint8_t letter) {
    command_ = letter;
    arguments_.clear();
    switch (letter) {
    case 'D':
    case 'E':
    case 'F':
        dump(letter);
        return;
    case 'I':
    case 'A':
    case 'H':
        argumentsWanted_ = 2;
        break;
    case 'B':
        argumentsWanted_ = 3;
        break;
    case 'J':
        argumentsWanted_ = 1;
        break;
    case 'K':
        sendTerminator(faults_.noCard ? kCardFailure : kAck);
        return;
    case 'L':
    case 'M':
        cardCopy(letter);
        return;
    case 'G':
        startAddress_ = 0;
        state_ = State::Running;
        return;
    case 'S':
        state_ = State::RecordHeader;
        return;
    default:
        return; // the monitor ignores what it does not know
    }
    state_ = State::Arguments;
}

void VirtualBoard::execute() {
    const auto arg = [this](int i) { return std::uint8_t(arguments_[i]); };
    switch (command_) {
    case 'I':
        sendData(registers_[((arg(0) << 8) | arg(1)) & 0x1FF]);
        sendTerminator(kAck);
        break;
    case 'B':
        registers_[((arg(0) << 8) | arg(1)) & 0x1FF] = arg(2);
        sendTerminator(kAck);
        break;
    case 'J':
        sendData(eeprom_[arg(0)]);
        sendTerminator(kAck);
        break;
    case 'A':
        if (faults_.eepromError) {
            sendTerminator(kCardFailure);
            break;
        }
        eeprom_[arg(0)] = arg(1);
        nvChanged_ = true;
        sendTerminator(kAck);
        break;
    case 'H':
        startAddress_ = ((arg(0) << 8) | arg(1)) & 0x1FFF;
        state_ = State::Running;
        break;
    default:
        break;
    }
}

void VirtualBoard::dump(std::uint8_t letter) {
    send(faults_.wrongEcho ? std::uint8_t(letter ^ 1) : letter);
    faults_.wrongEcho = false;
    if (letter == 'D') {
        sendData(w_);
        for (std::uint8_t b : registers_)
            sendData(b);
    } else if (letter == 'E') {
        for (std::uint8_t b : eeprom_)
            sendData(b);
    } else {
        for (int a = kUserFirst; a <= kUserLast; ++a) {
            sendData(std::uint8_t(program_[a] & 0xFF));
            sendData(std::uint8_t(program_[a] >> 8));
        }
    }
    sendTerminator(kAck);
}

void VirtualBoard::writeRecord() {
    const int address = (record_[1] << 8) | record_[2];
    const bool endRecord = record_[3] == 1;
    if (!endRecord) {
        for (int m = 0; 2 * m < recordData_.size(); ++m) {
            // The monitor protects everything outside the user area: its vector and itself.
            const int word = (address + 2 * m) >> 1;
            if (word < kUserFirst || word > kUserLast) continue;
            const std::uint8_t low = std::uint8_t(recordData_[2 * m]);
            const std::uint8_t high = std::uint8_t(recordData_[2 * m + 1]);
            program_[word] = std::uint16_t(((high << 8) | low) & 0x3FFF);
            nvChanged_ = true;
        }
    }
    arguments_.clear();
    state_ = endRecord ? State::CheckBytes : State::RecordHeader;
    sendTerminator(kAck);
}

void VirtualBoard::cardCopy(std::uint8_t letter) {
    // The monitor reports its progress while it copies; the PC skips these bytes.
    for (int i = 0; i < 3; ++i)
        send('.');
    if (faults_.restartInCopy) {
        faults_.restartInCopy = false;
        restartMonitor();
        return;
    }
    if (faults_.noCard) {
        sendTerminator(kCardFailure);
        return;
    }
    for (int i = 0; i < kCardWords; ++i) {
        if (letter == 'L')
            card_[i] = program_[kUserFirst + i];
        else
            program_[kUserFirst + i] = card_[i];
    }
    nvChanged_ = true;
    sendTerminator(kAck);
}

QByteArray VirtualBoard::saveNonVolatile() const {
    QByteArray out(kStateMagic, kStateMagicSize);
    out += kStateVersion;
    putWords(out, program_.data(), kProgramWords);
    out.append(reinterpret_cast<const char*>(eeprom_.data()), kEepromSize);
    putWords(out, card_.data(), kCardWords);
    out += QCryptographicHash::hash(out, QCryptographicHash::Sha256);
    return out;
}

bool VirtualBoard::loadNonVolatile(const QByteArray& data) {
    if (data.size() != kStateBodySize + kDigestSize) return false;
    const QByteArray body = data.left(kStateBodySize);
    if (!body.startsWith(QByteArray(kStateMagic, kStateMagicSize)) ||
        body[kStateMagicSize] != kStateVersion)
        return false;
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != data.mid(kStateBodySize))
        return false;
    const char* p = body.constData() + kStateMagicSize + 1;
    getWords(p, program_.data(), kProgramWords);
    p += 2 * kProgramWords;
    std::copy(p, p + kEepromSize, eeprom_.begin());
    p += kEepromSize;
    getWords(p, card_.data(), kCardWords);
    return true;
}

} // namespace vireo

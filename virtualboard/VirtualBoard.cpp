#include "virtualboard/VirtualBoard.h"

#include "base/EscritorEstado.h"
#include "base/LectorEstado.h"

#include <QStringList>
#include <algorithm>

namespace vireo {

namespace {

constexpr std::uint8_t kAck = 6;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kCardFailure = 0;

// The state file: magic, version, then program memory (8192 words), EEPROM, card (words low
// byte first); from version 2 on, whether the program runs and where it started, the driver's
// record and the PIC's state, each behind its length; from version 3 on, the 24LC256's bytes
// behind theirs; from version 4 on, the part in the socket (a PicModel). A SHA-256 of everything
// before it ends it. EscritorEstado writes the frame.
constexpr char kStateMagic[] = "VIREO-VB";
constexpr std::uint8_t kStateVersion = 4;
constexpr std::uint8_t kWithoutPartVersion = 3;
constexpr std::uint8_t kWithoutI2cEepromVersion = 2;
constexpr std::uint8_t kNonVolatileOnlyVersion = 1;

// What the monitor sets up when it starts: the USART for 38400 baud at 20 MHz, TX an output.
struct RegisterValue {
    int address;
    std::uint8_t value;
};
constexpr RegisterValue kMonitorSetUp[] = {
    {0x087, 0xBF}, // TRISC: RC6/TX out
    {0x018, 0x90},
    {0x098, 0x24},
    {0x099, 0x20}, // RCSTA, TXSTA, SPBRG
};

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
        } else if (item == QLatin1String("wrong-word")) {
            faults.wrongWord = true;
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
    card_.fill(kErasedWord);
    insertChip(sim::PicModel::F877);
}

void VirtualBoard::insertChip(sim::PicModel model) {
    const std::uint32_t hz = pic_ ? pic_->clockHz() : sim::Pic16F87x::kDefaultClockHz;
    const ConexionesPlaca wiring = parts_ ? parts_->conexiones() : ConexionesPlaca{};
    // Those that hold on to the old chip go first.
    parts_.reset();
    line_.reset();
    pic_ = std::make_unique<sim::Pic16F87x>(model, hz);
    line_ = std::make_unique<sim::SerialLine>(*pic_);
    for (int a = 0; a < pic_->part().programWords; ++a)
        pic_->setProgramWord(a, kErasedWord);
    for (int a = 0; a < pic_->part().eepromBytes; ++a)
        pic_->setEeprom(a, 0xFF);
    // The board's pull-ups on the I2C lines (RC3 SCL, RC4 SDA).
    pic_->pinBus().setPullUps(int(sim::Port::C), 0x18);
    parts_ = std::make_unique<PartesPlaca>(*pic_, i2cEeprom_, wiring);
    pic_->powerOnReset();
    setUpMonitor();
}

void VirtualBoard::setPart(sim::PicModel model) {
    if (model == pic_->part().model) return;
    insertChip(model);
    state_ = State::Idle;
    startAddress_ = -1;
    programInput_.clear();
    nvChanged_ = true;
}

void VirtualBoard::setClockHz(std::uint32_t hz) {
    if (hz == pic_->clockHz()) return; // the parts already keep this time
    pic_->setClockHz(hz);
    i2cEeprom_.setClockHz(hz);
    const ConexionesPlaca wiring = parts_->conexiones();
    parts_.reset();
    parts_ = std::make_unique<PartesPlaca>(*pic_, i2cEeprom_, wiring);
}

void VirtualBoard::setUpMonitor() {
    for (const RegisterValue& r : kMonitorSetUp)
        pic_->writeRegister(r.address, r.value);
}

QByteArray VirtualBoard::takeOutput() {
    QByteArray out;
    out.swap(output_);
    return out;
}

QByteArray VirtualBoard::takeProgramInput() {
    QByteArray in;
    in.swap(programInput_);
    return in;
}

void VirtualBoard::programSend(std::uint8_t b) {
    // The program's bytes are raw: the escape rule is the monitor's, not the line's.
    if (state_ == State::Running) send(b);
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
        // A PIC held in reset receives nothing more.
        programInput_.clear();
        line_->dropPending();
    } else if (state_ == State::InReset) {
        restartMonitor();
    }
}

void VirtualBoard::restartMonitor() {
    // The special function registers go to their reset values; general purpose RAM keeps what
    // the program or the PC left in it.
    pic_->reset();
    setUpMonitor();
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
    case State::Running:
        programInput_ += char(b);
        break;
    case State::Unsynced:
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
        startProgram(kUserFirst);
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
        sendData(pic_->readRegister(((arg(0) << 8) | arg(1)) & 0x1FF));
        sendTerminator(kAck);
        break;
    case 'B':
        pic_->writeRegister(((arg(0) << 8) | arg(1)) & 0x1FF, arg(2));
        sendTerminator(kAck);
        break;
    case 'J':
        sendData(pic_->eeprom(arg(0)));
        sendTerminator(kAck);
        break;
    case 'A':
        if (faults_.eepromError) {
            sendTerminator(kCardFailure);
            break;
        }
        setEeprom(arg(0), arg(1));
        sendTerminator(kAck);
        break;
    case 'H':
        startProgram(((arg(0) << 8) | arg(1)) & 0x1FFF);
        break;
    default:
        break;
    }
}

void VirtualBoard::dump(std::uint8_t letter) {
    send(faults_.wrongEcho ? std::uint8_t(letter ^ 1) : letter);
    faults_.wrongEcho = false;
    if (letter == 'D') {
        sendData(pic_->w());
        for (int a = 0; a < kRegisterFileSize; ++a)
            sendData(pic_->readRegister(a));
    } else if (letter == 'E') {
        for (int a = 0; a < kEepromSize; ++a)
            sendData(pic_->eeprom(a));
    } else {
        for (int a = kUserFirst; a <= kUserLast; ++a) {
            const std::uint16_t word = pic_->programWord(a);
            sendData(std::uint8_t(word & 0xFF));
            sendData(std::uint8_t(word >> 8));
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
            std::uint16_t value = std::uint16_t((high << 8) | low);
            if (faults_.wrongWord) {
                faults_.wrongWord = false;
                value ^= kWrongWordBits;
            }
            setProgramWord(word, value);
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
            card_[i] = pic_->programWord(kUserFirst + i);
        else
            pic_->setProgramWord(kUserFirst + i, card_[i]);
    }
    nvChanged_ = true;
    sendTerminator(kAck);
}

void VirtualBoard::startProgram(int address) {
    // The monitor jumps to the program and leaves every register as it is.
    startAddress_ = address;
    pic_->setPc(std::uint16_t(address));
    state_ = State::Running;
    // What the monitor's USART had begun is not the program's.
    line_->takeReceived(pic_->cycles());
    line_->clearFramingErrors();
}

std::uint64_t VirtualBoard::runProgram(std::uint64_t cycles) {
    if (state_ != State::Running || cycles == 0) return 0;
    const QByteArray input = takeProgramInput();
    if (!input.isEmpty()) line_->send(input, pic_->cycles());
    const std::uint64_t ran = pic_->run(cycles);
    if (pic_->takeEepromWritten()) nvChanged_ = true;
    for (char c : line_->takeReceived(pic_->cycles()))
        programSend(std::uint8_t(c));
    if (i2cEeprom_.takeWritten()) nvChanged_ = true;
    return ran;
}

QByteArray VirtualBoard::saveState(const QByteArray& driverRecord) const {
    EscritorEstado out(kStateMagic, kStateVersion);
    // Always the whole family's sizes: what a smaller part lacks, erased.
    for (int a = 0; a < kProgramWords; ++a)
        out.u16(a < part().programWords ? pic_->programWord(a) : kErasedWord);
    for (int a = 0; a < kEepromSize; ++a)
        out.u8(a < part().eepromBytes ? pic_->eeprom(a) : 0xFF);
    for (std::uint16_t word : card_)
        out.u16(word);
    out.u8(state_ == State::Running ? 1 : 0);
    out.u16(std::uint16_t(std::max(startAddress_, 0)));
    out.bloque(driverRecord);
    out.bloque(pic_->saveState());
    out.bloque(i2cEeprom_.contents());
    out.u8(std::uint8_t(part().model));
    return out.terminar();
}

bool VirtualBoard::loadState(const QByteArray& data, QByteArray* driverRecord) {
    LectorEstado in(data, kStateMagic);
    const std::uint8_t version = in.version();
    if (version != kStateVersion && version != kWithoutPartVersion &&
        version != kWithoutI2cEepromVersion && version != kNonVolatileOnlyVersion)
        return false;
    std::array<std::uint16_t, kProgramWords> program{};
    for (auto& word : program)
        word = in.u16() & 0x3FFF;
    std::array<std::uint8_t, kEepromSize> eeprom{};
    for (auto& byte : eeprom)
        byte = in.u8();
    std::array<std::uint16_t, kCardWords> card{};
    for (auto& word : card)
        word = in.u16() & 0x3FFF;
    bool running = false;
    int start = -1;
    QByteArray record;
    QByteArray picState;
    // Before the 24LC256 was kept: a new one.
    QByteArray i2c(sim::Eeprom24lc256::kSize, char(0xFF));
    if (version != kNonVolatileOnlyVersion) {
        const std::uint8_t runs = in.u8();
        if (runs > 1) return false;
        running = runs == 1;
        start = in.u16() & 0x1FFF;
        record = in.bloque();
        picState = in.bloque();
    }
    if (version >= kWithoutPartVersion) i2c = in.bloque();
    // Before the part was kept the board carried a PIC16F877.
    sim::PicModel model = sim::PicModel::F877;
    if (version == kStateVersion) {
        const std::uint8_t m = in.u8();
        if (m >= sim::picParts().size()) return false;
        model = sim::PicModel(m);
    }
    if (!in.completo() || i2c.size() != sim::Eeprom24lc256::kSize) return false;
    if (model != part().model) insertChip(model);

    // The PIC checks its own part last, and takes it only when it is whole. One it cannot take
    // (saved by an earlier Vireo, before the PIC grew a peripheral) costs the registers and a
    // running program only: what the board keeps without power is whole, as the file's digest
    // says, and kept.
    if (version == kNonVolatileOnlyVersion || !pic_->loadState(picState)) {
        pic_->powerOnReset();
        setUpMonitor();
        running = false;
        record.clear();
    }
    for (int a = 0; a < part().programWords; ++a)
        pic_->setProgramWord(a, program[std::size_t(a)]);
    for (int a = 0; a < part().eepromBytes; ++a)
        pic_->setEeprom(a, eeprom[std::size_t(a)]);
    card_ = card;
    i2cEeprom_.erase();
    i2cEeprom_.setContents(i2c);
    startAddress_ = start;
    state_ = running ? State::Running : State::Idle;
    if (driverRecord) *driverRecord = record;
    return true;
}

} // namespace vireo

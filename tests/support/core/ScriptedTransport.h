#pragma once
// A scripted board peer behind the byte transport. The test queues what the board sends and
// reacts to what the PC writes; reads of an empty queue time out at once (no real waiting),
// so protocol tests run in milliseconds. One ScriptedPeer outlives the transports that a
// Canal makes and remakes on every AbrirPuerto.

#include "link/ByteTransport.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>

namespace vireo::test {

struct ScriptedPeer {
    QByteArray written;  // every byte the PC wrote, in order
    QByteArray incoming; // bytes the board has sent and the PC has not read yet
    // Called after each byte the PC writes, to queue the board's answer.
    std::function<void(std::uint8_t, ScriptedPeer&)> onWrite;
    // Called on every RTS change (true = raised).
    std::function<void(bool, ScriptedPeer&)> onRts;
    // Called after each read that timed out, to model a board that answers after a silence.
    std::function<void(ScriptedPeer&)> onTimeout;

    bool openSucceeds = true;
    OpenError openError = OpenError::Absent; // reported when openSucceeds is false
    bool lost = false; // reads of an empty queue report a lost port instead of a time-out
    int writesBeforeFailure = -1; // >= 0: that many writes succeed, then every write fails
    int reads = 0;                // every read the PC asked for
    int timeouts = 0;             // reads that timed out
    int purges = 0;
    int opens = 0;
    int closes = 0;
    QList<bool> rts; // every RTS change
    bool isOpen = false;

    void send(const QByteArray& bytes) { incoming += bytes; }
    void send(std::initializer_list<int> bytes) {
        for (int b : bytes)
            incoming += char(b);
    }
    // A Canal factory whose transports all talk to this peer.
    std::function<std::unique_ptr<ByteTransport>(int)> factory();
};

class ScriptedTransport : public ByteTransport {
public:
    explicit ScriptedTransport(ScriptedPeer& peer) : peer_(peer) {}

    bool open() override;
    void close() override;
    bool isOpen() const override { return peer_.isOpen; }
    bool writeByte(std::uint8_t b) override;
    ReadResult readByte(std::uint8_t& b, int timeoutMs) override;
    bool setRts(bool high) override;
    void purgeInput() override;
    OpenError lastOpenError() const override { return lastError_; }
    QString deviceName() const override { return QStringLiteral("scripted"); }

private:
    ScriptedPeer& peer_;
    OpenError lastError_ = OpenError::None;
};

} // namespace vireo::test

#pragma once
// The byte level under the board protocol: a real serial port, the virtual board, or a
// scripted peer in tests. The escape rule and the protocol sit above it, once.

#include <QString>
#include <cstdint>

namespace vireo {

class VirtualBoardTransport;

enum class ReadResult {
    Byte,    // a byte arrived
    Timeout, // nothing within the time-out
    Lost,    // the port is gone (hang-up, adapter pulled, never opened): never a time-out
};

enum class OpenError { None, Absent, Busy, NoPermission, Other };

class ByteTransport {
public:
    virtual ~ByteTransport() = default;

    virtual bool open() = 0;
    // Harmless on a transport that never opened.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Writes one byte without time-out; true when exactly one byte was handed over.
    virtual bool writeByte(std::uint8_t b) = 0;
    // Returns as soon as a byte is there, or after timeoutMs without one.
    virtual ReadResult readByte(std::uint8_t& b, int timeoutMs) = 0;
    virtual bool setRts(bool high) = 0;
    // Discards every byte waiting in the receive buffer.
    virtual void purgeInput() = 0;

    // Why the last open() failed, for the GUI and vireoctl to explain.
    virtual OpenError lastOpenError() const = 0;
    // The device this transport speaks to ("/dev/ttyS0", "virtual", ...).
    virtual QString deviceName() const = 0;

    // Spanish words of the transport's own for why the last open() failed, when the kind of
    // failure alone would not say enough; empty otherwise.
    virtual QString openErrorText() const { return {}; }
    // A problem that is not the line's, in Spanish, once (the virtual board could not keep its
    // state); empty when there is none.
    virtual QString takeProblem() { return {}; }
    // True when nothing can arrive before the next write or RTS change: a loop that waits for a
    // slow board may give up at once.
    virtual bool silentUntilSpokenTo() const { return false; }
    // The virtual board behind this transport, for the windows that show its pins; none for a
    // real port.
    virtual VirtualBoardTransport* virtualBoard() { return nullptr; }
};

} // namespace vireo

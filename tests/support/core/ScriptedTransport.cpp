#include "support/core/ScriptedTransport.h"

namespace vireo::test {

std::function<std::unique_ptr<ByteTransport>(int)> ScriptedPeer::factory() {
    return [this](int) { return std::make_unique<ScriptedTransport>(*this); };
}

bool ScriptedTransport::open() {
    ++peer_.opens;
    if (!peer_.openSucceeds) {
        lastError_ = peer_.openError;
        return false;
    }
    lastError_ = OpenError::None;
    peer_.isOpen = true;
    return true;
}

void ScriptedTransport::close() {
    if (peer_.isOpen) ++peer_.closes;
    peer_.isOpen = false;
}

bool ScriptedTransport::writeByte(std::uint8_t b) {
    if (!peer_.isOpen) return false;
    if (peer_.writesBeforeFailure == 0) return false;
    if (peer_.writesBeforeFailure > 0) --peer_.writesBeforeFailure;
    peer_.written += char(b);
    if (peer_.onWrite) peer_.onWrite(b, peer_);
    return true;
}

ReadResult ScriptedTransport::readByte(std::uint8_t& b, int) {
    ++peer_.reads;
    if (!peer_.isOpen) return ReadResult::Lost;
    if (peer_.incoming.isEmpty()) {
        if (peer_.lost) return ReadResult::Lost;
        ++peer_.timeouts;
        if (peer_.onTimeout) peer_.onTimeout(peer_);
        return ReadResult::Timeout;
    }
    b = std::uint8_t(peer_.incoming.front());
    peer_.incoming.remove(0, 1);
    return ReadResult::Byte;
}

bool ScriptedTransport::setRts(bool high) {
    if (!peer_.isOpen) return false;
    peer_.rts << high;
    if (peer_.onRts) peer_.onRts(high, peer_);
    return true;
}

void ScriptedTransport::purgeInput() {
    ++peer_.purges;
    peer_.incoming.clear();
}

} // namespace vireo::test

#include "link/ByteTransport.h"

namespace vireo {

ReadResult ByteTransport::readArrived(QByteArray& bytes) {
    // A transport with no cheaper way: single bytes that never wait, up to what one call of the
    // event loop should take, so that a flood cannot hold the window.
    constexpr int kMost = 1 << 16;
    bool any = false;
    for (int i = 0; i < kMost; ++i) {
        std::uint8_t b = 0;
        switch (readByte(b, 0)) {
        case ReadResult::Byte:
            bytes += char(b);
            any = true;
            continue;
        case ReadResult::Timeout:
            return any ? ReadResult::Byte : ReadResult::Timeout;
        case ReadResult::Lost:
            // What came before the loss is the caller's; the loss shows on the next call.
            return any ? ReadResult::Byte : ReadResult::Lost;
        }
    }
    return ReadResult::Byte;
}

} // namespace vireo

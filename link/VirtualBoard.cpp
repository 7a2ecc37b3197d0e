// Placeholder: replaced by the subsystem's implementation.
#include "link/VirtualBoard.h"
namespace vireo {
std::unique_ptr<ByteTransport> makeVirtualBoardTransport() { return nullptr; }
} // namespace vireo

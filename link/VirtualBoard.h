#pragma once
// The built-in virtual board: the development board and its monitor, behind a ByteTransport.

#include "link/ByteTransport.h"

#include <memory>

namespace vireo {

std::unique_ptr<ByteTransport> makeVirtualBoardTransport();

} // namespace vireo

#include "device/ExecutionHistory.h"

#include <bit>

namespace vireo::sim {

ExecutionHistory::ExecutionHistory(std::size_t capacity)
    : ring_(std::bit_ceil(capacity < 2 ? std::size_t(2) : capacity)), mask_(ring_.size() - 1) {}

void ExecutionHistory::truncateFrom(std::uint64_t cycle) {
    // What is kept now is all that can be: entries pushed from here on overwrite the oldest.
    if (written_ - floor_ > ring_.size()) floor_ = written_ - ring_.size();
    while (!empty() && back().cycle >= cycle)
        --written_;
}

void ExecutionHistory::clear() {
    floor_ = written_;
}

} // namespace vireo::sim

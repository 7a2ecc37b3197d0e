/*
 * Rounds capacity up to a power of two of at least 2 (1000 becomes 1024), so indices wrap by
 * masking.
 */
#include "sim/ExecutionHistory.h"

#include <bit>

namespace vireo::sim {

ExecutionHistory::ExecutionHistory(std::size_t capacity)
    : ring_(std::bit_ceil(capacity < 2 ? std::size_t(2) : capacity)) {}

void ExecutionHistory::truncateFrom(std::uint64_t cycle) {
    while (size_ > 0 && back().cycle >= cycle)
        --size_;
}

void ExecutionHistory::clear() {
    head_ = 0;
    size_ = 0;
}

} // namespace vireo::sim

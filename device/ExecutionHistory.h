#pragma once
// The last instructions a debugging session ran, oldest first, in a ring of fixed size: 16
// bytes each, so the default million instructions take 16 MB. An instruction that a skip
// passed over never ran and is not here; neither is a cycle asleep or an interrupt's entry.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vireo::sim {

struct HistoryEntry {
    std::uint64_t cycle = 0;   // the device's cycle count when the instruction started
    std::uint16_t address = 0; // where it was fetched
    std::uint16_t word = 0;    // what was there
    std::uint8_t w = 0;        // W after it
    std::uint8_t status = 0;   // STATUS after it
};

class ExecutionHistory {
public:
    static constexpr std::size_t kDefaultCapacity = std::size_t(1) << 20;

    explicit ExecutionHistory(std::size_t capacity = kDefaultCapacity);

    std::size_t size() const {
        return std::size_t(std::min<std::uint64_t>(written_ - floor_, ring_.size()));
    }
    std::size_t capacity() const { return ring_.size(); }
    bool empty() const { return written_ == floor_; }
    // 0 is the oldest kept, size() - 1 the last run.
    const HistoryEntry& at(std::size_t i) const {
        return ring_[std::size_t(written_ - size() + i) & mask_];
    }
    const HistoryEntry& back() const { return ring_[std::size_t(written_ - 1) & mask_]; }

    // One store and a count: the core writes one entry per instruction while it runs.
    void push(const HistoryEntry& e) {
        ring_[std::size_t(written_) & mask_] = e;
        ++written_;
    }
    // Forgets every instruction that started at or after the cycle (they have not happened
    // yet, after a step back).
    void truncateFrom(std::uint64_t cycle);
    void clear();
    std::size_t memoryBytes() const { return ring_.size() * sizeof(HistoryEntry); }

private:
    std::vector<HistoryEntry> ring_; // a power of two
    std::size_t mask_ = 0;
    // Entries ever pushed (less those truncated), and where the kept ones can start: those
    // before written_ - capacity() are overwritten.
    std::uint64_t written_ = 0;
    std::uint64_t floor_ = 0;
};

} // namespace vireo::sim

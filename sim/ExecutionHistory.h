#pragma once
// The last instructions a debugging session ran, oldest first, in a ring of fixed size: 16
// bytes each, so the default million instructions take 16 MB. An instruction that a skip
// passed over never ran and is not here; neither is a cycle asleep or an interrupt's entry.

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

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return ring_.size(); }
    bool empty() const { return size_ == 0; }
    // 0 is the oldest kept, size() - 1 the last run.
    const HistoryEntry& at(std::size_t i) const { return ring_[(head_ + i) & (ring_.size() - 1)]; }
    const HistoryEntry& back() const { return at(size_ - 1); }

    void push(const HistoryEntry& e) {
        ring_[(head_ + size_) & (ring_.size() - 1)] = e;
        if (size_ < ring_.size())
            ++size_;
        else
            head_ = (head_ + 1) & (ring_.size() - 1);
    }
    // Forgets every instruction that started at or after the cycle (they have not happened
    // yet, after a step back).
    void truncateFrom(std::uint64_t cycle);
    void clear();
    std::size_t memoryBytes() const { return ring_.size() * sizeof(HistoryEntry); }

private:
    std::vector<HistoryEntry> ring_; // a power of two
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

} // namespace vireo::sim

/*
 * Keeps the core's registry of peripherals and of timed event slots. A claim or watch is recorded
 * only for a register the part implements, and enlists its peripheral once, however many registers
 * it takes. Event slots are handed out in order, and a slot freed by forget() is reused before the
 * vectors grow. The due cycles sit in their own vector, so findEarliest() scans only them.
 */
#include "device/DeviceCore.h"

#include "device/Peripheral.h"

namespace vireo::sim {

void DeviceCore::enlist(Peripheral& p) {
    if (std::find(peripherals_.begin(), peripherals_.end(), &p) == peripherals_.end())
        peripherals_.push_back(&p);
}

void DeviceCore::claim(unsigned address, Peripheral& owner) {
    address &= 0x1FF;
    if (!implemented_[address]) return;
    owner_[address] = &owner;
    // A full claim clears any earlier write-only claim on the register, so the later call decides.
    readsStored_[address] = false;
    enlist(owner);
    claimsChanged(address);
}

void DeviceCore::claimWrites(unsigned address, Peripheral& owner) {
    if (!implemented_[address & 0x1FF]) return;
    claim(address, owner);
    // Set only after claim(), which clears it; the core is told again so that it sees the
    // write-only form.
    readsStored_[address & 0x1FF] = true;
    claimsChanged(address & 0x1FF);
}

void DeviceCore::watch(unsigned address, Peripheral& watcher) {
    address &= 0x1FF;
    if (!implemented_[address]) return;
    watchers_.emplace_back(address, &watcher);
    watched_[address] = true;
    enlist(watcher);
    claimsChanged(address);
}

int DeviceCore::addEvent(Peripheral& owner, int tag) {
    enlist(owner);
    // A slot given up by a peripheral that went away serves again.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        // A null owner marks a slot that forget() released.
        if (events_[i].owner) continue;
        events_[i] = {&owner, tag};
        // A reused slot starts unscheduled, whatever it was due at before.
        dues_[i] = kNever;
        return int(i);
    }
    events_.push_back({&owner, tag});
    dues_.push_back(kNever);
    return int(events_.size()) - 1;
}

void DeviceCore::forget(Peripheral& p) {
    std::erase(peripherals_, &p);
    for (std::size_t i = 0; i < events_.size(); ++i) {
        if (events_[i].owner != &p) continue;
        events_[i].owner = nullptr;
        dues_[i] = kNever;
    }
    // The cleared slots may have held the earliest due cycle, so it is searched for again.
    findEarliest();
}

void DeviceCore::findEarliest() {
    earliest_ = kNever;
    for (const std::uint64_t due : dues_)
        earliest_ = std::min(earliest_, due);
}

} // namespace vireo::sim

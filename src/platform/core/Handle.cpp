/*
 * Hands out table slots to tracked objects and takes them back, threading freed slots into a list
 * inside the table so that the last one freed is reused first.
 */
#include "platform/core/Handle.h"

namespace engine {

std::vector<HandleTable::Entry>& HandleTable::Entries() {
    // Slot 0 is never handed out, so a zeroed handle always reads null.
    static std::vector<Entry> entries(1);
    return entries;
}

namespace {
uint32_t& FreeHead() {
    static uint32_t head = 0;
    return head;
}
}  // namespace

void HandleTable::Acquire(Trackable* t, uint32_t& slot, uint32_t& generation) {
    auto& entries = Entries();
    uint32_t& head = FreeHead();
    // Head 0 means the free list is empty, so the table grows.
    if (head != 0) {
        slot = head;
        head = entries[slot].nextFree;
    } else {
        slot = uint32_t(entries.size());
        entries.push_back({});
    }
    Entry& e = entries[slot];
    e.target = t;
    e.nextFree = 0;
    generation = e.generation;
}

void HandleTable::Release(uint32_t slot) {
    auto& entries = Entries();
    Entry& e = entries[slot];
    e.target = nullptr;
    // A handle saved with generation 0 stops matching once the entry holds 1, even after the slot
    // is reused.
    ++e.generation;
    e.nextFree = FreeHead();
    FreeHead() = slot;
}

std::size_t HandleTable::LiveCount() {
    std::size_t n = 0;
    for (const Entry& e : Entries()) n += e.target != nullptr;
    return n;
}

}  // namespace engine

#pragma once
// Generational handles. Every object and component is tracked in one table; a handle stores a slot and the
// generation it saw, so once the target is destroyed the handle reads null instead of dangling.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Trackable;

class HandleTable {
public:
    static Trackable* Resolve(uint32_t slot, uint32_t generation) {
        if (slot == 0 || slot >= Entries().size()) return nullptr;
        const Entry& e = Entries()[slot];
        return e.generation == generation ? e.target : nullptr;
    }
    static std::size_t LiveCount();

private:
    friend class Trackable;
    struct Entry {
        Trackable* target = nullptr;
        uint32_t generation = 0;
        uint32_t nextFree = 0;
    };
    static std::vector<Entry>& Entries();
    static void Acquire(Trackable* t, uint32_t& slot, uint32_t& generation);
    static void Release(uint32_t slot);
};

// Base of everything a handle can point at.
class Trackable {
public:
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    uint32_t handleSlot() const { return slot; }
    uint32_t handleGeneration() const { return generation; }
    // Unique for the life of the process (slot and generation packed).
    uint64_t GetInstanceID() const { return (uint64_t(generation) << 32) | slot; }

protected:
    Trackable() { HandleTable::Acquire(this, slot, generation); }
    virtual ~Trackable() { HandleTable::Release(slot); }

private:
    uint32_t slot = 0;
    uint32_t generation = 0;
};

// A weak reference that reads null after its target is destroyed. T derives from Trackable.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit on purpose, refs are assigned from pointers everywhere
        if (target) {
            slot = target->handleSlot();
            generation = target->handleGeneration();
        }
    }
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(HandleTable::Resolve(slot, generation)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { slot = generation = 0; }
    // True when the handle was set to an object that has since been destroyed.
    bool WasDestroyed() const { return slot != 0 && get() == nullptr; }

private:
    uint32_t slot = 0;
    uint32_t generation = 0;
};

}  // namespace engine

#pragma once
// Notification events the jobs share: lists of callbacks that a subscriber joins with Add and keeps joined only
// while it holds the Subscription it got back, so a destroyed component can never be called.
//
// Invoke is safe against changes made by the callbacks it runs: a callback removed meanwhile (itself or another)
// does not run, one added meanwhile waits for the next Invoke. The event may also go first: a Subscription that
// outlives its event just lets go.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace citydrive {

namespace detail {
struct EventCore {
    virtual ~EventCore() = default;
    virtual void Remove(uint64_t id) = 0;
};
}  // namespace detail

// Proof of one callback's membership in an event; dropping it (or Reset) removes the callback.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> core, uint64_t id) : core(std::move(core)), id(id) {}
    Subscription(Subscription&& other) noexcept : core(std::move(other.core)), id(std::exchange(other.id, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            core = std::move(other.core);
            id = std::exchange(other.id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto live = core.lock(); live && id != 0) live->Remove(id);
        core.reset();
        id = 0;
    }
    // Still joined to an event that still exists.
    bool active() const { return id != 0 && !core.expired(); }

private:
    std::weak_ptr<detail::EventCore> core;
    uint64_t id = 0;
};

template <class... Args>
class EventOf {
public:
    using Callback = std::function<void(Args...)>;

    EventOf() = default;
    // An event is a place, not a value: copies would leave subscriptions pointing at the wrong list.
    EventOf(const EventOf&) = delete;
    EventOf& operator=(const EventOf&) = delete;

    [[nodiscard]] Subscription Add(Callback callback) {
        const uint64_t id = state->nextId++;
        state->slots.push_back({id, std::move(callback)});
        return Subscription(state, id);
    }

    void Invoke(Args... args) const {
        const std::shared_ptr<State> keep = state;  // a callback may destroy the owner of this event
        std::vector<uint64_t> ids;
        ids.reserve(keep->slots.size());
        for (const Slot& s : keep->slots) ids.push_back(s.id);
        for (uint64_t id : ids) {
            Callback call;
            for (const Slot& s : keep->slots) {
                if (s.id != id) continue;
                call = s.call;  // a copy: the callback may remove itself while it runs
                break;
            }
            if (call) call(args...);
        }
    }

    int subscriberCount() const { return int(state->slots.size()); }
    bool empty() const { return state->slots.empty(); }

private:
    struct Slot {
        uint64_t id;
        Callback call;
    };
    struct State final : detail::EventCore {
        std::vector<Slot> slots;
        uint64_t nextId = 1;
        void Remove(uint64_t id) override { std::erase_if(slots, [id](const Slot& s) { return s.id == id; }); }
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

// Parameterless notifications.
using Event = EventOf<>;
// A cargo contract was taken, or its settlement closed.
using ContractWindowState = Event;
// A driver's-needs window (food, motel) was closed.
using WindowState = Event;
// Save what is saved on request (fuel, damage and body shape on pause).
using SaveStatus = Event;

}  // namespace citydrive

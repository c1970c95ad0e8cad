/*
 * Keeps the per-frame hook lists, the delayed calls and the coroutine scheduler. A started routine
 * becomes an entry, runs at once to its first wait, and is resumed by the pass whose phase and
 * clock satisfy that wait. Stopping only marks an entry; Collect frees marked and finished ones,
 * and only while no routine is on the stack and no pass is walking the entries. Hook lists work
 * alike: a removal during a pass leaves a hole that is closed afterwards.
 */
#include "platform/core/EngineImpl.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace engine {

// ---- hook lists ----

void Engine::Impl::Register(Component& c) {
    for (int list = 0; list < 3; ++list) {
        // Bit n of hooks asks for list n, so a mask of 5 joins the fixed and late lists but not
        // the update list. A slot of 0 or more means already listed, which makes a second call a
        // no-op.
        if (!(c.hooks & (1u << list)) || c.listSlot[list] >= 0) continue;
        c.listSlot[list] = int(lists[list].size());
        lists[list].push_back(&c);
    }
}

void Engine::Impl::Unregister(Component& c) {
    for (int list = 0; list < 3; ++list) {
        if (c.listSlot[list] < 0) continue;
        // A hole instead of an erase keeps the indices of a running ForEachLive pass valid; that
        // pass compacts the list when it ends.
        lists[list][std::size_t(c.listSlot[list])] = nullptr;
        c.listSlot[list] = -1;
        if (!iterating[list]) Compact(ListIndex(list));
    }
}

void Engine::Impl::Compact(ListIndex list) {
    auto& v = lists[list];
    std::size_t out = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i]) continue;
        // The slot must follow the move, or a later Unregister would clear another component's
        // entry. [A, null, B] becomes [A, B], with B's slot going from 2 to 1.
        v[i]->listSlot[list] = int(out);
        v[out++] = v[i];
    }
    v.resize(out);
}

// ---- delayed calls ----

void Engine::Impl::RunInvokes(double now) {
    auto due = [now](const PendingInvoke& p) { return p.due <= now + 1e-9; };
    // A repeating call owed several times this frame runs that many times; the pass limit guards a tiny rate.
    for (int pass = 0; pass < 1000 && std::any_of(invokes.begin(), invokes.end(), due); ++pass) {
        // Calls may add or cancel delayed calls: each entry is settled before its call runs.
        for (std::size_t i = 0; i < invokes.size();) {
            PendingInvoke& p = invokes[i];
            Component* target = p.target.get();
            if (!target || !due(p)) {
                if (!target)
                    invokes.erase(invokes.begin() + std::ptrdiff_t(i));
                else
                    ++i;
                continue;
            }
            // Copied because p dangles once the entry is erased or the call itself adds to
            // invokes.
            std::string method = p.method;
            if (p.rate > 0) {
                // Counted from the old due time, not from now, so the rhythm doesn't drift. With
                // rate 0.1, due 1.0 and now 1.25, three passes run the 1.0, 1.1 and 1.2 calls and
                // leave 1.3.
                p.due += p.rate;
                ++i;
            } else {
                invokes.erase(invokes.begin() + std::ptrdiff_t(i));
            }
            std::string error;
            if (!target->classInfo().Call(target, method, {}, &error)) Debug::LogError(error);
        }
    }
}

// ---- routines ----

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineScheduler& RoutineScheduler::Current() { return Engine::Current()->impl->routines; }

namespace detail {
WaitRequest MakeTimedWait(WaitKind kind, float seconds) {
    const TimeState& clock = Engine::Current()->time();
    WaitRequest r;
    r.kind = kind;
    r.frame = clock.frameCount;
    r.until = (kind == WaitKind::RealSeconds ? clock.unscaledTime : clock.time) + double(seconds);
    return r;
}

// A step wait made inside a step while stepCount is 8 records 7, so Due's test 8 > 7 already
// passes in that step. Made outside a step it records 8 and needs step 9.
WaitRequest MakeFrameWait(WaitKind kind) {
    const TimeState& clock = Engine::Current()->time();
    WaitRequest r;
    r.kind = kind;
    // A step wait made inside a step is met by that step's own simulation.
    r.frame = kind == WaitKind::NextStep ? clock.stepCount - (clock.inFixedStep ? 1 : 0) : clock.frameCount;
    return r;
}

uint64_t AdoptChild(Routine&& child) { return RoutineScheduler::Current().AdoptChild(std::move(child)); }
}  // namespace detail

// Rethrowing is how the handler gets at the exception to log it. Returning normally sends the
// coroutine to its final suspend point, so its handle reads done and Collect can free it.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("A routine threw and was ended: ") + e.what());
    } catch (...) {
        Debug::LogError("A routine threw and was ended");
    }
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine, std::string name) {
    if (!routine.valid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId++;
    entry->handle = routine.Release();
    entry->owner = Ref<Component>(&owner);
    entry->name = std::move(name);
    Entry& e = *entry;
    entries.push_back(std::move(entry));
    RunUntilWait(e);
    // Read before Collect, which frees the entry if the routine already finished; the caller then
    // gets an empty id.
    uint64_t id = e.id;
    Collect();
    return IsRunning(id) ? RoutineId{id} : RoutineId{};
}

// The child belongs to the innermost running routine and takes over its owner and name. It runs to
// its first wait here, inside the parent's own resume; a result of 0 means no child is left
// running.
uint64_t RoutineScheduler::AdoptChild(Routine&& child) {
    if (!child.valid() || runningStack.empty()) return 0;
    Entry* parent = Find(runningStack.back());
    if (!parent) return 0;
    auto entry = std::make_unique<Entry>();
    entry->id = nextId++;
    entry->handle = child.Release();
    entry->owner = parent->owner;
    entry->name = parent->name;
    entry->parent = parent->id;
    Entry& e = *entry;
    entries.push_back(std::move(entry));
    RunUntilWait(e);
    return e.handle.done() || e.stopped ? 0 : e.id;
}

void RoutineScheduler::RunUntilWait(Entry& e) {
    uint64_t id = e.id;
    Routine::Handle h = e.handle;
    // The stack entry and passDepth both hold off Collect, so a routine that stops itself keeps
    // its frame until it suspends.
    runningStack.push_back(id);
    ++passDepth;
    h.resume();
    --passDepth;
    runningStack.pop_back();
}

bool RoutineScheduler::Due(const Entry& e, ResumePhase phase, const TimeState& clock) const {
    const detail::WaitRequest& w = e.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::NextStep: return phase == ResumePhase::Step && clock.stepCount > w.frame;
        // The >= lets a wait made during frame 10 be met at the end of frame 10, while the
        // Frame-phase waits below that compare frames need frame 11.
        case WaitKind::EndOfFrame: return phase == ResumePhase::EndOfFrame && clock.frameCount >= w.frame;
        case WaitKind::NextFrame: return phase == ResumePhase::Frame && clock.frameCount > w.frame;
        case WaitKind::ScaledSeconds:
            return phase == ResumePhase::Frame && clock.frameCount > w.frame && clock.time >= w.until - 1e-9;
        case WaitKind::RealSeconds:
            return phase == ResumePhase::Frame && clock.frameCount > w.frame && clock.unscaledTime >= w.until - 1e-9;
        case WaitKind::Until:
            return phase == ResumePhase::Frame && clock.frameCount > w.frame && w.condition() == w.resumeWhen;
        case WaitKind::Child: return phase == ResumePhase::Frame && !IsRunning(w.child);
    }
    return false;
}

void RoutineScheduler::Resume(ResumePhase phase, const TimeState& clock) {
    ++passDepth;
    // Resumed routines may append entries during the walk, hence the index; each Entry sits behind
    // a unique_ptr, so references to it survive the vector growing.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& e = *entries[i];
        if (e.stopped || e.handle.done()) continue;
        if (!e.owner) {
            e.stopped = true;
            continue;
        }
        if (Due(e, phase, clock)) RunUntilWait(*entries[i]);
    }
    --passDepth;
    Collect();
}

RoutineScheduler::Entry* RoutineScheduler::Find(uint64_t id) const {
    for (const auto& e : entries)
        if (e->id == id) return e.get();
    return nullptr;
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    Entry* e = Find(id);
    return e && !e->stopped && !e->handle.done();
}

std::size_t RoutineScheduler::RunningCount() const {
    return std::size_t(std::count_if(entries.begin(), entries.end(),
                                     [](const auto& e) { return !e->stopped && !e->handle.done(); }));
}

void RoutineScheduler::StopEntry(Entry& e) {
    if (e.stopped) return;
    e.stopped = true;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->parent == e.id) StopEntry(*entries[i]);
}

void RoutineScheduler::Stop(RoutineId id) {
    if (Entry* e = Find(id.value)) StopEntry(*e);
    Collect();
}

void RoutineScheduler::Stop(const Component& owner, std::string_view name) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& e = *entries[i];
        // Children carry their parent's name, so only top-level routines are matched here;
        // StopEntry reaches the children.
        if (e.parent == 0 && e.owner.get() == &owner && e.name == name) StopEntry(e);
    }
    Collect();
}

void RoutineScheduler::StopOwnedBy(const Component& owner) {
    for (auto& e : entries)
        if (e->owner.get() == &owner) e->stopped = true;
    Collect();
}

void RoutineScheduler::StopOwnedBy(const GameObject& object) {
    for (auto& e : entries)
        if (Component* c = e->owner.get(); c && &c->gameObject() == &object) e->stopped = true;
    Collect();
}

void RoutineScheduler::StopAll() {
    for (auto& e : entries) e->stopped = true;
    Collect();
}

void RoutineScheduler::Collect() {
    // A coroutine frame is never destroyed while any routine is running: it might be the one on the stack.
    if (passDepth > 0 || !runningStack.empty()) return;
    std::vector<std::unique_ptr<Entry>> finished;
    auto split = std::stable_partition(entries.begin(), entries.end(),
                                       [](const auto& e) { return !e->stopped && !e->handle.done(); });
    std::move(split, entries.end(), std::back_inserter(finished));
    // Taken out of the list before any frame is destroyed, so a destructor that calls back in
    // finds only the routines that were kept.
    entries.erase(split, entries.end());
    // Destroying a frame runs its locals' destructors, which may stop other routines; they are only marked.
    ++passDepth;
    for (auto& e : finished) e->handle.destroy();
    --passDepth;
}

}  // namespace engine

#pragma once
// Engine internals shared by the core's .cpp files; not for game code.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiEvents.h"

namespace engine {

enum class ResumePhase { Step, Frame, EndOfFrame };

class RoutineScheduler {
public:
    ~RoutineScheduler();
    // Adopts the coroutine and runs it to its first wait.
    RoutineId Start(Component& owner, Routine routine, std::string name);
    uint64_t AdoptChild(Routine&& child);
    void Resume(ResumePhase phase, const TimeState& clock);

    void Stop(RoutineId id);
    void Stop(const Component& owner, std::string_view name);
    void StopOwnedBy(const Component& owner);
    void StopOwnedBy(const GameObject& object);
    void StopAll();
    bool IsRunning(uint64_t id) const;
    std::size_t RunningCount() const;

    static RoutineScheduler& Current();

private:
    struct Entry {
        uint64_t id = 0;
        Routine::Handle handle;
        Ref<Component> owner;
        std::string name;
        uint64_t parent = 0;
        bool stopped = false;
    };
    Entry* Find(uint64_t id) const;
    void StopEntry(Entry& e);
    void RunUntilWait(Entry& e);
    bool Due(const Entry& e, ResumePhase phase, const TimeState& clock) const;
    void Collect();

    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<uint64_t> runningStack;  // routines resumed and not yet suspended, innermost last
    uint64_t nextId = 1;
    int passDepth = 0;
};

struct Engine::Impl {
    enum ListIndex { FixedList = 0, UpdateList = 1, LateList = 2 };

    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due = 0;
    };
    struct PendingInvoke {
        Ref<Component> target;
        std::string method;
        double due = 0;
        double rate = 0;  // repeating when above 0
    };

    Engine* previous = nullptr;
    std::vector<GameObject*> roots;          // scene order of root objects
    std::vector<Component*> lists[3];        // hook lists; null entries are holes left by removals
    bool iterating[3] = {false, false, false};
    std::vector<Ref<Component>> startQueue;
    std::vector<PendingDestroy> destroyQueue;
    std::vector<PendingInvoke> invokes;
    RoutineScheduler routines;
    std::vector<EngineSystem*> systems;
    std::unique_ptr<UiEvents> ui;            // every engine delivers pointer events to its widgets
    std::unique_ptr<AudioSystem> audio;      // sources, listener and the sound backend
    std::unique_ptr<PhysicsWorld> physics;   // every engine simulates its bodies
    std::unique_ptr<NavSystem> nav;          // the navigation mesh and its crowd of agents
    std::unique_ptr<RenderSystem> render;    // the render model: particles, visibility, draw lists
    std::optional<int> pendingScene;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads;
    std::shared_ptr<AsyncOperation> activating;
    int buildDepth = 0;
    std::vector<Ref<GameObject>> heldRoots;

    // Systems are added and removed between frames in practice; walking by index keeps a change made during the
    // walk safe without copying the list every call.
    template <class F>
    void EachSystem(F&& f) {
        for (std::size_t i = 0; i < systems.size(); ++i) f(*systems[i]);
    }

    void Register(Component& c);
    void Unregister(Component& c);
    template <class F>
    void ForEachLive(ListIndex list, F&& f) {
        auto& v = lists[list];
        iterating[list] = true;
        // Components enabled during the pass start and join on the next pass.
        const std::size_t count = v.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = v[i];
            if (c && c->started && c->live) f(*c);
        }
        iterating[list] = false;
        Compact(list);
    }
    void Compact(ListIndex list);
    void RunInvokes(double now);
};

}  // namespace engine

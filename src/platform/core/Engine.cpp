/*
 * Drives a game through its life: the constructor makes this engine current and registers the
 * built-in systems, Frame advances everything once, and Shutdown tears it down. Each frame moves
 * the clock, runs the fixed steps that are due, then input, updates, rendering, destroys and
 * finally a scene change. LoadScene and LoadSceneAsync only record a request, which the end of a
 * frame carries out. Once shut down, an engine runs no more frames.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/EngineImpl.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/ServiceQueue.h"

namespace engine {
namespace {
Engine*& CurrentSlot() {
    static Engine* current = nullptr;
    return current;
}
}  // namespace

Engine* Engine::Current() { return CurrentSlot(); }

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options opts) : options(std::move(opts)), impl(std::make_unique<Impl>()) {
    if (CurrentSlot()) Debug::LogWarning("A second engine was created; it replaces the current one");
    // Read before the slot is overwritten, so the destructor can hand control back to the replaced
    // engine.
    impl->previous = CurrentSlot();
    CurrentSlot() = this;
    inputState = std::make_unique<InputState>();
    Input::SetState(inputState.get());
    prefsStore = std::make_unique<PrefsStore>(options.prefsFile.value_or(std::filesystem::path()));
    PlayerPrefs::SetStore(prefsStore.get());
    if (options.seed) Random::InitState(*options.seed);
    impl->ui = std::make_unique<UiEvents>();
    // Impl owns the built-in systems; the list holds plain pointers in the order they are added
    // here.
    AddSystem(impl->ui.get());
    impl->audio = std::make_unique<AudioSystem>();
    AddSystem(impl->audio.get());
    impl->physics = std::make_unique<PhysicsWorld>();
    AddSystem(impl->physics.get());
    impl->nav = std::make_unique<NavSystem>();
    AddSystem(impl->nav.get());
    impl->render = std::make_unique<RenderSystem>();
    AddSystem(impl->render.get());
}

Engine::~Engine() {
    Shutdown();
    // An engine that has itself been replaced leaves the slot, preferences and input to the newer
    // one.
    if (CurrentSlot() != this) return;
    // The engine this one replaced becomes current again, with its own store and input.
    Engine* previous = impl->previous;
    CurrentSlot() = previous;
    PlayerPrefs::SetStore(previous ? previous->prefsStore.get() : nullptr);
    Input::SetState(previous ? previous->inputState.get() : nullptr);
}

void Engine::Shutdown() {
    if (shutDown) return;
    // Set before any hook runs, so a hook that calls Shutdown or Frame returns at once.
    shutDown = true;
    for (GameObject* o : AllObjects())
        for (auto& c : o->componentList)
            if (c->live) c->OnApplicationQuit();
    for (GameObject* root : Roots()) DestroyNow(*root);
    impl->routines.StopAll();
    impl->invokes.clear();
    // Last, so preferences written by the quit and destroy hooks are there to be saved.
    prefsStore->SaveFinal();
}

// ---- the frame loop ----

void Engine::Frame(double realSeconds) {
    if (shutDown) return;
    // Negative and NaN lengths both become 0.
    realSeconds = std::max(0.0, realSeconds);
    clock.frameCount++;
    clock.unscaledDeltaTime = realSeconds;
    clock.unscaledTime += realSeconds;
    double scale = std::max(0.0, clock.timeScale);
    // Only scaled time is capped: with a maximum of 0.1 and a scale of 1, a 0.5 s frame adds 0.1
    // to time but 0.5 to unscaledTime.
    clock.deltaTime = std::min(realSeconds * scale, clock.maximumDeltaTime);
    clock.time += clock.deltaTime;

    // Physics steps owed by the scaled time that passed; the frame's cap on deltaTime bounds the catch-up.
    clock.fixedAccumulator += clock.deltaTime;
    const double step = clock.fixedDeltaTime;
    double stepTime = clock.fixedTime;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the next
    // frame. The tolerance lets a step that rounding left a hair short run now, and a step length
    // of 0 runs none instead of looping forever.
    while (step > 0 && clock.fixedAccumulator >= step - 1e-9) {
        clock.fixedAccumulator -= step;
        stepTime += step;
        clock.fixedTime = stepTime;
        double frameTime = clock.time;
        // During a step, time reads as the step's own time; the frame's time is put back
        // afterwards.
        clock.time = stepTime;
        Step();
        clock.time = frameTime;
    }

    inputState->BeginFrame(float(realSeconds));
    impl->EachSystem([](EngineSystem& s) { s.AfterInput(); });
    ServiceQueue::Main().Pump();

    RunPendingStarts();
    impl->ForEachLive(Impl::UpdateList, [](Component& c) { c.Update(); });
    impl->RunInvokes(clock.time);
    impl->routines.Resume(ResumePhase::Frame, clock);

    // Again, for components that appeared during Update, the delayed calls or the routines.
    RunPendingStarts();
    impl->ForEachLive(Impl::LateList, [](Component& c) { c.LateUpdate(); });
    impl->EachSystem([](EngineSystem& s) { s.Render(); });
    impl->routines.Resume(ResumePhase::EndOfFrame, clock);

    ProcessDestroys();
    ProcessSceneLoad();
    prefsStore->Tick(clock.unscaledTime);
}

// One fixed step, run as often as Frame finds due, possibly not at all. FixedUpdate comes before
// the systems, so they work on what it has just set.
void Engine::Step() {
    clock.inFixedStep = true;
    clock.stepCount++;
    RunPendingStarts();
    impl->ForEachLive(Impl::FixedList, [](Component& c) { c.FixedUpdate(); });
    impl->EachSystem([dt = float(clock.fixedDeltaTime)](EngineSystem& s) { s.Step(dt); });
    impl->routines.Resume(ResumePhase::Step, clock);
    clock.inFixedStep = false;
}

void Engine::RunFrames(int count, double realSeconds) {
    for (int i = 0; i < count && !shutDown; ++i) Frame(realSeconds);
}

void Engine::RunFor(double seconds, double frameSeconds) {
    // A time or frame length that is not a positive number runs nothing (as an int, it would be undefined).
    if (!(seconds > 0.0 && seconds <= MaxRunSeconds && frameSeconds > 0.0 && frameSeconds <= MaxRunSeconds)) return;
    // Whole frames, plus a last short one so the clocks land exactly.
    const double whole = std::floor(seconds / frameSeconds + 1e-9);
    // The tolerance in the count matters: 0.3 / 0.1 comes out just under 3 and would floor to 2.
    // The counter is a double because the count may not fit an int.
    for (double i = 0; i < whole && !shutDown; ++i) Frame(frameSeconds);
    double rest = seconds - whole * frameSeconds;
    if (rest > 1e-9 && !shutDown) Frame(rest);
}

// Hooks run before the save, so what they store on pausing is included; resuming saves nothing.
void Engine::SetApplicationPaused(bool paused) {
    for (GameObject* o : AllObjects())
        for (auto& c : o->componentList)
            if (c->live) c->OnApplicationPause(paused);
    if (paused) prefsStore->Save();
}

// The pointer is not owned; the system must outlive its registration.
void Engine::AddSystem(EngineSystem* system) { impl->systems.push_back(system); }

void Engine::RemoveSystem(EngineSystem* system) { std::erase(impl->systems, system); }

// ---- scenes ----

void Engine::LoadScene(int buildIndex) {
    if (!SceneManager::Exists(buildIndex)) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded because it has not been added to the build");
        return;
    }
    // The last request before the end of the frame wins, and the running scene stays intact until
    // then.
    impl->pendingScene = buildIndex;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex = buildIndex;
    if (!SceneManager::Exists(buildIndex)) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded because it has not been added to the build");
        return nullptr;
    }
    op->framesLeft = SceneManager::AsyncLoadFrames;
    impl->asyncLoads.push_back(op);
    return op;
}

void Engine::ProcessSceneLoad() {
    // Background loads advance once a frame; the first to finish becomes the pending load.
    for (auto& op : impl->asyncLoads) {
        if (op->framesLeft > 0) --op->framesLeft;
        // Climbs to 0.9 and waits there for activation; were AsyncLoadFrames 3, it would read 0.3,
        // 0.6, 0.9.
        float ready = 0.9f * float(SceneManager::AsyncLoadFrames - op->framesLeft) / SceneManager::AsyncLoadFrames;
        op->progressValue = std::max(op->progressValue, ready);
        // A load that is held back, or finds another already pending, stays queued and tries again
        // next frame.
        if (op->framesLeft == 0 && op->allowSceneActivation && !impl->pendingScene) {
            impl->pendingScene = op->buildIndex;
            impl->activating = op;
        }
    }
    if (!impl->pendingScene) return;
    int index = *impl->pendingScene;
    // Cleared before unloading and building, so a LoadScene made by a hook or the builder is kept
    // for the next frame.
    impl->pendingScene.reset();
    std::erase(impl->asyncLoads, impl->activating);

    prefsStore->Save();
    UnloadScene();
    current = Scene{index, SceneManager::NameOf(index)};
    clock.levelLoadTime = clock.time;
    if (const SceneManager::Builder* build = SceneManager::FindBuilder(index)) {
        BuildScope scope(*this);
        (*build)();
    }
    // Marked done only after the builder has run. Moving the pointer out also leaves activating
    // null, so a later direct load completes no old operation.
    if (auto op = std::move(impl->activating)) {
        op->progressValue = 1;
        op->done = true;
    }
}

void Engine::UnloadScene() {
    // Systems hear of the unload while the scene's objects still exist.
    impl->EachSystem([](EngineSystem& s) { s.SceneUnloading(); });
    // Collected first, so destroying objects cannot disturb the walk over the roots.
    std::vector<GameObject*> doomed;
    for (GameObject* r : impl->roots)
        if (!r->persistent) doomed.push_back(r);
    for (GameObject* r : doomed) DestroyNow(*r);
    // Destroys pending for objects that are gone fall away on their own; the delayed ones of kept objects stay.
}

}  // namespace engine

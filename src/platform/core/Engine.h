#pragma once
// The runtime: owns the objects of the loaded scene, runs the frame loop and the lifecycle, the clocks, routines,
// delayed calls, end-of-frame destroys and scene loads. One engine is current at a time; the static facades
// (Time, Input, PlayerPrefs, ...) read it.
//
// One frame (Frame):
//   1. physics steps due: each runs pending Starts, every FixedUpdate, then the systems' Step (simulation,
//      trigger and contact events), then routines waiting for the step;
//   2. input for the frame, the systems' AfterInput (UI pointer events); service callbacks;
//   3. pending Starts, Update, delayed calls, routines;
//   4. pending Starts, LateUpdate; the systems' Render; routines waiting for the end of the frame;
//   5. destroys due, then a scene load if one was asked for; the preference store's timed save.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace engine {

class InputState;
class PrefsStore;

// A backend or service that joins the frame loop (physics, rendering, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void Step(float /*dt*/) {}      // once per physics step, after every FixedUpdate
    virtual void AfterInput() {}            // once per frame, once the frame's input is in (UI pointer events)
    virtual void Render() {}                // once per frame, after LateUpdate
    virtual void SceneUnloading() {}        // before the objects of the old scene are destroyed
};

// A template (prefab): builds an object tree and returns its root.
struct Template {
    std::string name;
    std::function<GameObject*()> build;
};

class Engine {
public:
    struct Options {
        // The preference file; none keeps preferences in memory only.
        std::optional<std::filesystem::path> prefsFile;
        std::optional<uint32_t> seed;
    };

    Engine();
    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // Runs one frame that took `realSeconds` of real time.
    void Frame(double realSeconds);
    void RunFrames(int count, double realSeconds = 1.0 / 60.0);
    // Runs frames of 1/60 s until `seconds` of real time have passed; nothing for a time that is not a number from
    // 0 to MaxRunSeconds.
    static constexpr double MaxRunSeconds = 366.0 * 24 * 3600;
    void RunFor(double seconds, double frameSeconds = 1.0 / 60.0);
    // The app lost or regained focus: components hear OnApplicationPause and preferences are saved.
    void SetApplicationPaused(bool paused);
    // Ends play: OnApplicationQuit, every object destroyed, preferences saved (when that fails, the store says the
    // last changes are lost and stays dirty). Also run by the destructor.
    void Shutdown();

    TimeState& time() { return clock; }
    InputState& input() { return *inputState; }
    PrefsStore& prefs() { return *prefsStore; }

    // Objects.
    GameObject* CreateObject(std::string name);
    GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    void DontDestroyOnLoad(GameObject* object);
    // Roots of the active scene, then the roots kept across loads.
    std::vector<GameObject*> Roots() const;
    // Every object in scene order (depth-first from the roots), inactive ones included.
    std::vector<GameObject*> AllObjects() const;
    std::size_t ObjectCount() const { return store.size(); }
    // Components of the class (or a subclass) on active objects, in scene order.
    std::vector<Component*> ComponentsOfClass(const ClassInfo& info, bool includeInactive = false) const;

    // Scenes: loads take effect at the end of the frame.
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    Scene activeScene() const { return current; }

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // Object creation is held while a scene or template is built: the created hooks of the whole new tree run
    // when the outermost build ends.
    class BuildScope {
    public:
        explicit BuildScope(Engine& e);
        ~BuildScope();

    private:
        Engine& engine;
    };

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend struct Time;
    friend class RoutineScheduler;
    struct Impl;

    // Lifecycle.
    void RefreshActivation(GameObject& object);
    void ActivateTree(GameObject& object, bool parentActive);
    void Enable(Component& c);
    void Disable(Component& c);
    void RunPendingStarts();
    void AddRoot(GameObject& object);
    void RemoveRoot(GameObject& object);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void ProcessDestroys();
    void ProcessSceneLoad();
    void UnloadScene();
    void Step();
    GameObject* Build(const Template& t, Transform* parent, const std::function<void(Transform&)>& place);

    Options options;
    TimeState clock;
    Scene current;
    std::unique_ptr<InputState> inputState;
    std::unique_ptr<PrefsStore> prefsStore;
    std::unique_ptr<Impl> impl;
    std::vector<std::unique_ptr<GameObject>> store;  // owns every object; order is not scene order
    bool shutDown = false;
};

// Free functions in the usual engine style, acting on the current engine.
GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
void DontDestroyOnLoad(GameObject* object);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Component* c : Engine::Current()->ComponentsOfClass(ClassRegistry::Of<T>(), includeInactive))
        return dynamic_cast<T*>(c);
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Component* c : Engine::Current()->ComponentsOfClass(ClassRegistry::Of<T>(), includeInactive))
        out.push_back(dynamic_cast<T*>(c));
    return out;
}

}  // namespace engine

#pragma once
// The base of every component: lifecycle hooks called by the engine, routines and delayed calls by name.
//
// Hook order for one component:
//   Awake      once, when its object is first active (even if the component is disabled);
//   OnEnable   on every activation of the component while its object is active;
//   Start      once per lifetime, before its first Update or FixedUpdate, only while enabled;
//   FixedUpdate / Update / LateUpdate while active and enabled;
//   OnDisable  on every deactivation; OnDestroy once, when it is destroyed (only if it woke).
// A frame runs: due physics steps (FixedUpdate, simulation, trigger and contact events), input, Update, delayed
// calls, routines, LateUpdate, rendering, end-of-frame destroys and scene loads.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Handle.h"
#include "platform/core/Registry.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Engine;
class Collider;
struct Collision;

// Which per-step and per-frame hooks a class overrides, so the engine calls only those.
enum HookBits : uint8_t { HookFixedUpdate = 1, HookUpdate = 2, HookLateUpdate = 4 };

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabledFlag; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // The record of this component's class in the method and field registry.
    const ClassInfo& classInfo() const { return *info; }

    // Routines. A routine starts at once and runs to its first wait. Starting one on an inactive object logs an
    // error and starts nothing.
    RoutineId StartCoroutine(Routine routine);
    RoutineId StartCoroutine(std::string_view method, const Value& arg = {});
    void StopCoroutine(std::string_view method);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Delayed calls of a registered method by name, on scaled time. They keep running while the object is
    // inactive and end when the component is destroyed.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // Lifecycle hooks. Overrides are public: the engine detects at compile time which per-frame hooks a class has.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

    // Physics events, raised by the physics layer after each step.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnJointBreak(float /*breakForce*/) {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Lifecycle;

    GameObject* owner = nullptr;
    const ClassInfo* info = nullptr;
    uint8_t hooks = 0;
    bool enabledFlag = true;
    bool awoken = false;
    bool started = false;
    bool live = false;             // OnEnable ran and OnDisable has not since
    bool destroying = false;
    int listSlot[3] = {-1, -1, -1};  // positions in the engine's step, frame and late-frame lists
};

template <class T>
constexpr uint8_t HooksOf() {
    uint8_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= HookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= HookLateUpdate;
    return bits;
}

}  // namespace engine

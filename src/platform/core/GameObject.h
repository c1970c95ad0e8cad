#pragma once
// Scene objects: a name, tag, layer, active flag, a Transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace engine {

class Engine;

class GameObject final : public Trackable {
public:
    // A new active object at the root of the active scene of the current engine.
    static GameObject* Create(std::string name = "GameObject");

    std::string name;

    const std::string& tag() const { return tagText; }
    void SetTag(std::string tag) { tagText = std::move(tag); }
    bool CompareTag(std::string_view t) const { return tagText == t; }
    int layer() const { return layerIndex; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeFlag; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() const { return *transformComponent; }
    Engine& engine() const { return *owner; }
    // Destroy was asked for and takes effect at the end of the frame.
    bool isDestroying() const { return destroying; }
    bool isPersistent() const;  // kept across scene loads (DontDestroyOnLoad on its root)

    // Adds a component; its Awake and OnEnable run at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component), ClassRegistry::Of<T>(), HooksOf<T>());
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : componentList)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : componentList)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying) out.push_back(t);
        return out;
    }
    // Itself first, then its descendants depth-first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](const GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk(includeInactive, [&](const GameObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Itself first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform(); t; t = t->parent()) {
            const GameObject& o = t->gameObject();
            if (!includeInactive && !o.activeInHierarchy()) continue;
            if (T* found = o.GetComponent<T>()) return found;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return componentList; }

    // Active objects only, in scene order. Find accepts a name or a path from a root ("Canvas/HUD/Money").
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    GameObject(Engine& engine, std::string name);
    Component* Attach(std::unique_ptr<Component> component, const ClassInfo& info, uint8_t hooks);
    // Visits itself and its descendants depth-first until `visit` returns false.
    template <class F>
    bool Walk(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy()) return true;
        if (!visit(*this)) return false;
        for (Transform* child : transform().children())
            if (!child->gameObject().Walk(includeInactive, visit)) return false;
        return true;
    }

    Engine* owner;
    Transform* transformComponent = nullptr;
    std::vector<std::unique_ptr<Component>> componentList;
    std::string tagText = "Untagged";
    int layerIndex = 0;
    bool activeFlag = true;
    bool hooksActive = false;   // the activation hooks have run for the current active-in-hierarchy state
    bool destroying = false;
    bool persistent = false;    // roots only
    std::size_t storeIndex = 0;
};

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner->GetComponentInParent<T>();
}

}  // namespace engine

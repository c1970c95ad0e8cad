/*
 * Creates, wakes, starts and destroys objects and components. A new object enters store and the
 * root list, then ActivateTree runs Awake and OnEnable down its tree, at once or when the
 * outermost build scope closes. Enabled components that have not started queue for
 * RunPendingStarts. Destroy only queues a deadline; ProcessDestroys later hands due entries to
 * DestroyNow, which runs the hooks and frees the memory. Hooks can change objects and lists
 * midway, so the activation code relies on Refs, indices and repeated checks.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/EngineImpl.h"
#include "platform/core/Log.h"

// Objects and their lifecycle: creation, templates, activation hooks, starts and destroys.
namespace engine {

// ---- objects ----

GameObject* Engine::CreateObject(std::string name) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = object.get();
    // DestroyNow finds the owning pointer through this index, so it must match the object's
    // position in store.
    raw->storeIndex = store.size();
    store.push_back(std::move(object));
    raw->transformComponent = static_cast<Transform*>(raw->Attach(std::make_unique<Transform>(),
                                                                  ClassRegistry::Of<Transform>(), 0));
    AddRoot(*raw);
    if (impl->buildDepth > 0)
        impl->heldRoots.push_back(raw);
    else
        RefreshActivation(*raw);
    return raw;
}

Engine::BuildScope::BuildScope(Engine& e) : engine(e) { engine.impl->buildDepth++; }

Engine::BuildScope::~BuildScope() {
    if (--engine.impl->buildDepth > 0) return;
    // Whatever was created during the build wakes now, each tree from its topmost new object, in creation order.
    auto held = std::move(engine.impl->heldRoots);
    // Hooks woken below may build more objects, and those must go into an empty list of their own.
    engine.impl->heldRoots.clear();
    std::unordered_set<const GameObject*> fresh;
    for (Ref<GameObject>& ref : held)
        if (GameObject* o = ref.get()) fresh.insert(o);
    // If A and its child B are both new, only A is refreshed and ActivateTree reaches B. A new
    // object placed under an older parent is itself the top and is refreshed with that parent's
    // state.
    for (Ref<GameObject>& ref : held) {
        GameObject* o = ref.get();
        if (!o) continue;
        Transform* parent = o->transform().parent();
        if (parent && fresh.count(&parent->gameObject())) continue;  // woken with its parent
        engine.RefreshActivation(*o);
    }
}

GameObject* Engine::Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    return Build(t, parent, [&](Transform& root) { root.SetPositionAndRotation(position, rotation); });
}

GameObject* Engine::Instantiate(const Template& t, Transform* parent) {
    return Build(t, parent, [](Transform&) {});
}

GameObject* Engine::Build(const Template& t, Transform* parent, const std::function<void(Transform&)>& place) {
    // Declared first so that it ends last: Awake and OnEnable run after the root has its parent
    // and its pose. In a nested build they wait for the outermost scope.
    BuildScope scope(*this);
    GameObject* root = t.build ? t.build() : nullptr;
    if (!root) {
        Debug::LogError("Template '" + t.name + "' built nothing");
        return nullptr;
    }
    if (parent) root->transform().SetParent(parent, false);
    place(root->transform());
    return root;
}

void Engine::Destroy(GameObject* object, float delay) {
    if (!object) return;
    // The deadline uses clock.time, so a delay of 2 asked for at 5.0 is due at 7.0; a negative
    // delay counts as 0. If the object is already gone by then, the Ref reads null and the entry
    // is dropped.
    impl->destroyQueue.push_back({Ref<GameObject>(object), {}, clock.time + std::max(0.0f, delay)});
}

void Engine::Destroy(Component* component, float delay) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        Debug::LogError("Can't destroy the Transform of '" + component->name() + "'; destroy the object instead");
        return;
    }
    impl->destroyQueue.push_back({{}, Ref<Component>(component), clock.time + std::max(0.0f, delay)});
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject& root = object->transform().root().gameObject();
    if (&root != object) Debug::LogWarning("DontDestroyOnLoad only works for root objects; keeping the root of '" +
                                           object->name + "'");
    root.persistent = true;
}

std::vector<GameObject*> Engine::Roots() const {
    std::vector<GameObject*> out;
    for (GameObject* r : impl->roots)
        if (!r->persistent) out.push_back(r);
    for (GameObject* r : impl->roots)
        if (r->persistent) out.push_back(r);
    return out;
}

std::vector<GameObject*> Engine::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(store.size());
    for (GameObject* root : Roots())
        root->Walk(true, [&](const GameObject& o) {
            out.push_back(const_cast<GameObject*>(&o));
            return true;
        });
    return out;
}

std::vector<Component*> Engine::ComponentsOfClass(const ClassInfo& info, bool includeInactive) const {
    std::vector<Component*> out;
    for (GameObject* o : AllObjects()) {
        if (!includeInactive && !o->activeInHierarchy()) continue;
        for (auto& c : o->componentList)
            if (!c->destroying && info.isInstance(c.get())) out.push_back(c.get());
    }
    return out;
}

void Engine::AddRoot(GameObject& object) { impl->roots.push_back(&object); }

void Engine::RemoveRoot(GameObject& object) { std::erase(impl->roots, &object); }

// ---- lifecycle ----

void Engine::RefreshActivation(GameObject& object) {
    Transform* parent = object.transform().parent();
    // Uses what the parent's hooks were last told, not its flag, so a child doesn't wake ahead of
    // its parent.
    ActivateTree(object, parent ? parent->gameObject().hooksActive : true);
}

void Engine::ActivateTree(GameObject& object, bool parentActive) {
    if (impl->buildDepth > 0) return;  // the build scope wakes the tree when it ends
    bool nowActive = parentActive && object.activeFlag && !object.destroying;
    // hooksActive is the state the components were last told about; hooks run only when it
    // differs, so a repeated refresh brings no second OnEnable.
    if (nowActive != object.hooksActive) {
        object.hooksActive = nowActive;
        Ref<GameObject> self(&object);
        if (nowActive) {
            // A hook may add components, so walk by index; each wakes and, when enabled, is enabled in turn.
            for (std::size_t i = 0; i < object.componentList.size() && self && object.hooksActive; ++i) {
                Component& c = *object.componentList[i];
                if (c.destroying) continue;
                // Awake runs once, even for a disabled component; OnEnable needs enabledFlag as
                // well and can come again.
                if (!c.awoken) {
                    c.awoken = true;
                    c.Awake();
                }
                // Awake may have deactivated the object or already enabled this component, so the
                // state is checked again.
                if (self && object.hooksActive && c.enabledFlag && !c.live) Enable(c);
            }
        } else {
            impl->routines.StopOwnedBy(object);
            for (std::size_t i = 0; i < object.componentList.size(); ++i) {
                Component& c = *object.componentList[i];
                if (c.live) Disable(c);
            }
        }
        if (!self) return;
    }
    // Children follow; copy the list since hooks may reparent.
    auto children = object.transform().children();
    for (Transform* child : children) {
        Ref<GameObject> ref(&child->gameObject());
        // A child moved elsewhere by a hook is skipped. The current hooksActive is passed on, not
        // nowActive, because a hook may have flipped it.
        if (ref && child->parent() == &object.transform()) ActivateTree(*ref, object.hooksActive);
    }
}

void Engine::Enable(Component& c) {
    // Set before OnEnable so that a hook which disables the component is noticed and no start is
    // queued for it.
    c.live = true;
    impl->Register(c);
    c.OnEnable();
    if (!c.started && c.live) impl->startQueue.push_back(Ref<Component>(&c));
}

void Engine::Disable(Component& c) {
    c.live = false;
    impl->Unregister(c);
    c.OnDisable();
}

void Engine::RunPendingStarts() {
    // Starts may enable more components, which queue behind.
    for (std::size_t i = 0; i < impl->startQueue.size(); ++i) {
        Component* c = impl->startQueue[i].get();
        // A component disabled before its start is dropped here and queued again by its next
        // Enable; one queued twice starts only once.
        if (!c || !c->live || c->started) continue;
        c->started = true;
        c->Start();
    }
    impl->startQueue.clear();
}

void Engine::ProcessDestroys() {
    // Destroys asked for during OnDestroy hooks run in the same pass when they are due.
    for (std::size_t i = 0; i < impl->destroyQueue.size();) {
        Impl::PendingDestroy d = impl->destroyQueue[i];
        if (d.due > clock.time + 1e-9) {
            ++i;
            continue;
        }
        // The entry is copied and removed before any hook runs, since hooks may add to the queue
        // and move its storage.
        impl->destroyQueue.erase(impl->destroyQueue.begin() + std::ptrdiff_t(i));
        if (GameObject* o = d.object.get())
            DestroyNow(*o);
        else if (Component* c = d.component.get())
            DestroyNow(*c);
    }
}

void Engine::DestroyNow(GameObject& object) {
    if (object.destroying) return;
    // Deactivate the whole tree first (OnDisable everywhere), then OnDestroy, then free.
    std::vector<GameObject*> tree;
    object.Walk(true, [&](const GameObject& o) {
        tree.push_back(const_cast<GameObject*>(&o));
        return true;
    });
    // Marking the whole tree first keeps hooks from waking it again: ActivateTree and Attach treat
    // a destroying object as inactive, and a nested DestroyNow on it returns at once.
    for (GameObject* o : tree) o->destroying = true;
    for (GameObject* o : tree) {
        if (o->hooksActive) {
            o->hooksActive = false;
            impl->routines.StopOwnedBy(*o);
            for (auto& c : o->componentList)
                if (c->live) Disable(*c);
        }
    }
    for (GameObject* o : tree)
        for (auto& c : o->componentList) {
            // Catches routines started from OnDisable, after the sweep above.
            impl->routines.StopOwnedBy(*c);
            // OnDestroy pairs with Awake: a component that never woke goes without it.
            if (c->awoken && !c->destroying) {
                c->destroying = true;
                c->OnDestroy();
            }
            c->destroying = true;
        }
    if (Transform* parent = object.transform().parent())
        std::erase(parent->childList, &object.transform());
    else
        RemoveRoot(object);
    // Free children before parents so no object outlives its parent's transform.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        std::size_t index = o->storeIndex;
        // The last entry fills the gap, so nothing else shifts. Removing slot 1 of 5 moves the
        // object in slot 4 to slot 1 and corrects its storeIndex; the removed object, now at the
        // tail, is freed by pop_back.
        std::swap(store[index], store.back());
        store[index]->storeIndex = index;
        store.pop_back();
    }
}

void Engine::DestroyNow(Component& component) {
    if (component.destroying) return;
    impl->routines.StopOwnedBy(component);
    if (component.live) Disable(component);
    component.destroying = true;
    if (component.awoken) component.OnDestroy();
    auto& list = component.owner->componentList;
    // Searched only now, because the hooks above may have changed the list.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &component; });
    if (it != list.end()) list.erase(it);
}

// ---- free functions ----

GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return Engine::Current()->Instantiate(t, position, rotation, parent);
}
GameObject* Instantiate(const Template& t, Transform* parent) { return Engine::Current()->Instantiate(t, parent); }
void Destroy(GameObject* object, float delay) {
    // Uses the engine that owns the object, which need not be the current one.
    if (object) object->engine().Destroy(object, delay);
}
void Destroy(Component* component, float delay) {
    if (component) component->gameObject().engine().Destroy(component, delay);
}
void DontDestroyOnLoad(GameObject* object) {
    if (object) object->engine().DontDestroyOnLoad(object);
}

}  // namespace engine

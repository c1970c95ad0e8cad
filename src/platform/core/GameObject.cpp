/*
 * Gives game objects their active state, component attachment and lookups by name, path or tag.
 * Flag changes and newly attached components go through the owning engine, which runs the enable
 * and disable hooks, while the lookups walk the current engine's objects in scene order and return
 * active ones.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineImpl.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string objectName) : name(std::move(objectName)), owner(&engine) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return Engine::Current()->CreateObject(std::move(name)); }

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= LayerMask::Count) {
        Debug::LogError("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    layerIndex = layer;
}

bool GameObject::activeInHierarchy() const {
    // Reads the flags up the chain, not hooksActive, so inside a build it already reports the
    // state the hooks have yet to hear of.
    for (const Transform* t = transformComponent; t; t = t->parent())
        if (!t->gameObject().activeFlag) return false;
    return true;
}

bool GameObject::isPersistent() const { return transform().root().gameObject().persistent; }

void GameObject::SetActive(bool active) {
    if (activeFlag == active) return;
    activeFlag = active;
    // Under an inactive parent only the flag changes; the hooks follow when the parent wakes.
    owner->RefreshActivation(*this);
}

Component* GameObject::Attach(std::unique_ptr<Component> component, const ClassInfo& info, uint8_t hooks) {
    Component* c = component.get();
    c->owner = this;
    c->info = &info;
    c->hooks = hooks;
    componentList.push_back(std::move(component));
    // On an inactive object, or a new one still being built, the component just joins the list and
    // ActivateTree wakes it later.
    if (hooksActive && !destroying) {
        c->awoken = true;
        c->Awake();
        if (c->enabledFlag && !c->live && hooksActive && !c->destroying) owner->Enable(*c);
    }
    return c;
}

namespace {
GameObject* FindPath(const std::vector<GameObject*>& roots, std::string_view path) {
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots) {
        // For "Hud/Panel/Score", first is "Hud" and "Panel/Score" goes to Transform::Find. A root
        // that is inactive or lacks the rest of the path is passed over, so a second root of the
        // same name still gets its turn.
        if (root->name != first || !root->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) return root;
        Transform* t = root->transform().Find(path.substr(slash + 1));
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Engine* e = Engine::Current();
    if (!e || nameOrPath.empty()) return nullptr;
    if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    if (nameOrPath.find('/') != std::string_view::npos) return FindPath(e->Roots(), nameOrPath);
    for (GameObject* o : e->AllObjects())
        if (o->name == nameOrPath && o->activeInHierarchy()) return o;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    // Objects being destroyed stay in the scene lists while their hooks run, hence the destroying
    // check.
    for (GameObject* o : e->AllObjects())
        if (o->tagText == tag && o->activeInHierarchy() && !o->destroying) return o;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    if (Engine* e = Engine::Current())
        for (GameObject* o : e->AllObjects())
            if (o->tagText == tag && o->activeInHierarchy() && !o->destroying) out.push_back(o);
    return out;
}

}  // namespace engine

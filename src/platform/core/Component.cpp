/*
 * Passes a component's calls on to its owner object and to that object's engine. Routines and
 * delayed calls are kept in the engine's Impl, tied to this component, and methods given by name
 * are looked up in the class record. So owner must be set before these calls, and info before a
 * routine or delayed call is started by name.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/EngineImpl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner->transform(); }
const std::string& Component::name() const { return owner->name; }
const std::string& Component::tag() const { return owner->tag(); }
bool Component::CompareTag(std::string_view t) const { return owner->CompareTag(t); }

// Differs from enabledFlag: a component left enabled on an object that was never active gives
// false here.
bool Component::isActiveAndEnabled() const { return live; }

void Component::SetEnabled(bool value) {
    if (enabledFlag == value) return;
    enabledFlag = value;
    // Without active hooks only the flag changes. Otherwise the tests of live below keep a
    // component from being enabled or disabled twice in a row.
    if (destroying || !owner->hooksActive) return;
    Engine& e = owner->engine();
    if (value && !live)
        e.Enable(*this);
    else if (!value && live)
        e.Disable(*this);
}

// ---- routines ----

RoutineId Component::StartCoroutine(Routine routine) {
    if (!owner->hooksActive || destroying) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + owner->name + "' is inactive!");
        return {};
    }
    return owner->engine().impl->routines.Start(*this, std::move(routine), {});
}

RoutineId Component::StartCoroutine(std::string_view method, const Value& arg) {
    const MethodInfo* m = info->FindMethod(method);
    if (!m || !m->isRoutine) {
        Debug::LogError("Coroutine '" + std::string(method) + "' couldn't be started: " + info->name +
                        " has no routine of that name");
        return {};
    }
    if (!owner->hooksActive || destroying) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + owner->name + "' is inactive!");
        return {};
    }
    std::string error;
    Value converted;
    // An argument that cannot be converted becomes 0, 0.0 or empty text, and the routine still
    // starts. A routine without a parameter ignores it.
    switch (m->arg) {
        case ArgKind::None: break;
        case ArgKind::Int: converted = ConvertTo(arg, ValueKind::Int).value_or(Value(0)); break;
        case ArgKind::Float: converted = ConvertTo(arg, ValueKind::Float).value_or(Value(0.0f)); break;
        case ArgKind::Text: converted = ConvertTo(arg, ValueKind::Text).value_or(Value(std::string())); break;
    }
    return owner->engine().impl->routines.Start(*this, m->start(this, converted), std::string(method));
}

void Component::StopCoroutine(std::string_view method) { owner->engine().impl->routines.Stop(*this, method); }

void Component::StopCoroutine(RoutineId id) { owner->engine().impl->routines.Stop(id); }

void Component::StopAllCoroutines() { owner->engine().impl->routines.StopOwnedBy(*this); }

// ---- delayed calls ----

void Component::Invoke(std::string_view method, float delay) { InvokeRepeating(method, delay, 0); }

// Refuses methods with a parameter, as an entry has no place for an argument. Duplicates are not
// merged: two calls add two entries.
void Component::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
    const MethodInfo* m = info->FindMethod(method);
    if (!m || m->arg != ArgKind::None) {
        Debug::LogError("Trying to Invoke method: " + info->name + "." + std::string(method) + " couldn't be called.");
        return;
    }
    // Invoke passes 0 here, so a negative rate gives the same entry as a single Invoke.
    if (repeatRate < 0) repeatRate = 0;
    Engine& e = owner->engine();
    // The due time is absolute on the scaled clock: at time 5 a delay of 2 gives 7, and a negative
    // delay gives 5. Inside a fixed step, time is the step's own.
    e.impl->invokes.push_back({Ref<Component>(this), std::string(method), e.time().time + std::max(0.0f, delay),
                               double(repeatRate)});
}

void Component::CancelInvoke() {
    std::erase_if(owner->engine().impl->invokes, [this](const auto& p) { return p.target.get() == this; });
}

void Component::CancelInvoke(std::string_view method) {
    std::erase_if(owner->engine().impl->invokes,
                  [&](const auto& p) { return p.target.get() == this && p.method == method; });
}

bool Component::IsInvoking() const {
    const auto& list = owner->engine().impl->invokes;
    return std::any_of(list.begin(), list.end(), [this](const auto& p) { return p.target.get() == this; });
}

bool Component::IsInvoking(std::string_view method) const {
    const auto& list = owner->engine().impl->invokes;
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& p) { return p.target.get() == this && p.method == method; });
}

}  // namespace engine

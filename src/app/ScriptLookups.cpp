/*
 * Finds what scripts name in the game and turns an absent class, component, car or secure store
 * into a ScriptError. Callers can therefore use those results without a null check.
 * SimulatedNetworks does not throw: it returns an empty list.
 */
#include "app/ScriptLookups.h"

#include "app/ScriptValue.h"

namespace citydrive::script {

Member SplitMember(const std::string& text, const char* usage) {
    // Only the first dot counts: "Car.a.b" gives the class "Car" and the member "a.b". No dot, or
    // nothing before or after it, gives the usage error.
    std::size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        throw ScriptError(std::string("usage: ") + usage);
    return {&FindClass(std::string_view(text).substr(0, dot)), text.substr(dot + 1)};
}

engine::ClassInfo& FindClass(std::string_view name) {
    engine::ClassInfo* info = engine::ClassRegistry::Find(name);
    if (!info) throw ScriptError("no class is named '" + std::string(name) + "'");
    return *info;
}

engine::Component* FirstLive(engine::Engine& engine, const engine::ClassInfo& info) {
    for (engine::Component* c : engine.ComponentsOfClass(info))
        if (c->isActiveAndEnabled()) return c;
    throw ScriptError("no live " + info.name + " (active and enabled) in the scene");
}

engine::Transform& Player() {
    engine::Transform* car = RunnerHooks::Current().Player();
    if (!car) throw ScriptError("no player car");
    return *car;
}

const RunnerHooks& SecureStore() {
    const RunnerHooks& hooks = RunnerHooks::Current();
    if (!hooks.hasSecureStore()) throw ScriptError("the secure store is not available");
    return hooks;
}

std::vector<engine::SimulatedAdNetwork*> SimulatedNetworks() {
    std::vector<engine::SimulatedAdNetwork*> out;
    for (engine::SimulatedAdNetwork* n : {engine::Ads::SimulatedPrimary(), engine::Ads::SimulatedSecondary()})
        if (n) out.push_back(n);
    return out;
}

}  // namespace citydrive::script

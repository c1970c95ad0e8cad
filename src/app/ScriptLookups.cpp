/*
 * Finds the game's classes, instances, player car, secure store and ad networks for scripts.
 * Lookups for a single thing throw ScriptError when it is missing, so callers can use the result
 * without a test, while NonFiniteFields and SimulatedNetworks may come back empty. Nothing is
 * cached here: each call asks the registry, the engine, the hooks or the ad service again.
 */
#include "app/ScriptLookups.h"

#include <cmath>

#include "app/ScriptValue.h"

namespace citydrive::script {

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

std::set<std::string> NonFiniteFields(const engine::ClassInfo& info, engine::Component* self) {
    std::set<std::string> out;
    for (const auto& [name, field] : info.Fields()) {
        // Instance fields cannot be read without an object, so a null `self` leaves just the
        // static ones.
        if (!field.isStatic && !self) continue;
        for (double n : NumbersOf(field.get(self)))
            if (!std::isfinite(n)) out.insert(name);
    }
    return out;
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

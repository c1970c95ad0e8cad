#pragma once
// What both the script commands and the expressions look up in the game: classes and their live instances, the
// player's car and the secure store through RunnerHooks, and the simulated ad networks. Every function throws
// ScriptError when what it looks for is not there.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/RunnerHooks.h"
#include "platform/core/Engine.h"
#include "platform/services/Ads.h"

namespace citydrive::script {

engine::ClassInfo& FindClass(std::string_view name);

// The first instance that is active and enabled.
engine::Component* FirstLive(engine::Engine& engine, const engine::ClassInfo& info);

// The fields of `self` (with `self` null, the static fields of the class) whose value holds a number that is NaN
// or infinite. Some fields are infinite by design (a joint that never breaks), so a command is judged by the
// fields it turns non-finite.
std::set<std::string> NonFiniteFields(const engine::ClassInfo& info, engine::Component* self);

engine::Transform& Player();

// The hooks, when the game provides every secure store function.
const RunnerHooks& SecureStore();

// The installed ad networks that are simulated, none when the real ones are installed.
std::vector<engine::SimulatedAdNetwork*> SimulatedNetworks();

}  // namespace citydrive::script

#pragma once
// The headless demo: one cargo run in the city on the virtual clock, the player's car driven by an AI driver from
// the nearest takeable offer to its target's delivery zone, one line per step for a person to read, ending with
// "demo: money BEFORE -> AFTER, karma BEFORE -> AFTER".
#include <iosfwd>

#include "platform/core/Engine.h"

namespace citydrive {

// The status when the run could not be played to its settlement (the reason goes to `err`).
inline constexpr int DemoFailed = 1;

// Returns 0 once the settlement was accepted, or DemoFailed.
int RunDemo(engine::Engine& engine, std::ostream& out, std::ostream& err);

}  // namespace citydrive

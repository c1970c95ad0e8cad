#pragma once
// The headless demo: the test scene played for a few seconds on the virtual clock, its button clicked, one
// line per step for a person to read.
#include <iosfwd>

#include "platform/core/Engine.h"

namespace citydrive {

// Returns 0, or 2 when a step could not run (the reason goes to `err`).
int RunDemo(engine::Engine& engine, std::ostream& out, std::ostream& err);

}  // namespace citydrive

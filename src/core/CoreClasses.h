#pragma once
// Registers the game core's classes by name and the game's layers before any scene or script asks for them; the
// static holders have no component whose first use would do it.

namespace citydrive {

void RegisterCoreClasses();

}  // namespace citydrive

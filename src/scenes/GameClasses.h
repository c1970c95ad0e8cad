#pragma once
// Registers by name, before any scene or script asks for them, the game's classes that no first use would
// register in time: the core's static holders and layers, the driver's meters and the city start.

namespace citydrive {

void RegisterGameClasses();

}  // namespace citydrive

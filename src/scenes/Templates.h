#pragma once
// Registers every template the game ships: the player cars, the cargo objects, the city's other vehicles and
// its people. Found by name through the registry below.
#include "world/TemplateRegistry.h"

namespace citydrive::Templates {

// Idempotent.
void RegisterAll();

}  // namespace citydrive::Templates

/*
 * Gives layer index 8 its name in the engine's table.
 */
#include "core/GameLayers.h"

#include "platform/core/Layers.h"

namespace citydrive::GameLayers {

void Register() { engine::LayerMask::SetLayerName(Car, "Car"); }

}  // namespace citydrive::GameLayers

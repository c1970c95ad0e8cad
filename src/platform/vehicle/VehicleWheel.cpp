/*
 * Registers the wheel marker's role flags and mesh name for reflection; the model reference itself
 * is not registered.
 */
#include "platform/vehicle/VehicleWheel.h"

namespace engine {

void VehicleWheel::Reflect(ClassBuilder<VehicleWheel>& c) {
    c.Field("front", &VehicleWheel::front);
    c.Field("steer", &VehicleWheel::steer);
    c.Field("drive", &VehicleWheel::drive);
    c.Field("handbrake", &VehicleWheel::handbrake);
    c.Field("modelName", &VehicleWheel::modelName);
}

}  // namespace engine

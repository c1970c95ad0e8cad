#pragma once
// Marks a wheel collider's object for the vehicle controller: where the wheel sits, what it does, and which
// transform draws it. A wheel without a marker is classed by its position (ahead of the body's centre: front,
// steered) and driven by the controller's drivetrain.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {

class Transform;

class VehicleWheel final : public Component {
public:
    bool front = true;
    bool steer = true;
    bool drive = false;
    bool handbrake = false;  // takes the handbrake (usually the rear wheels)
    // The wheel's visual mesh, placed every frame from the collider's pose. When unset, the controller looks for
    // a descendant of the car named modelName when it wakes up.
    Ref<Transform> model;
    std::string modelName;

    static void Reflect(ClassBuilder<VehicleWheel>& c);
};

}  // namespace engine

#pragma once
// Eases an object's x and y towards its target's, each with its own smoothing time, every physics step; its z
// stays where it is.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Transform;
}

namespace citydrive {

class SmoothFollow2D : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float damperX = 0.3f;  // smoothing times, seconds
    float damperY = 0.3f;
    // The smoothing velocities, carried from step to step.
    float curVelX = 0.0f;
    float curVelY = 0.0f;

    void FixedUpdate() override;

    static void Reflect(engine::ClassBuilder<SmoothFollow2D>& c);
};

}  // namespace citydrive

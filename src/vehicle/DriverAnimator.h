#pragma once
// The seated driver's steering pose: `direction` blends from full left (0) through straight ahead (0.5) to full
// right (1); the arms turn about the steering wheel's centre and the head looks into the turn. The dashboard sets
// `direction` every frame from the car's steering.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

namespace engine {
class Transform;
}

namespace citydrive {

class DriverAnimator : public engine::Component {
public:
    float direction = 0.5f;
    // At full lock, each way.
    float wheelTurn = 45.0f;  // degrees the hands turn the wheel
    float headTurn = 20.0f;   // degrees the head turns
    // The steering wheel's centre in the driver's own space (origin at the seat).
    engine::Vector3 wheelCentre{0.0f, 0.4f, 0.5f};

    // The arms ("ruki") and the head ("Head") under the driver, found when it wakes.
    engine::Ref<engine::Transform> arms;
    engine::Ref<engine::Transform> head;

    void Awake() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<DriverAnimator>& c);

private:
    float posed = -1.0f;  // the direction the pose shows; none yet
};

}  // namespace citydrive

#include "vehicle/DriverAnimator.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"

namespace citydrive {

void DriverAnimator::Awake() {
    if (!arms) arms = transform().Find("ruki");
    if (!head) head = transform().Find("Head");
}

void DriverAnimator::Update() {
    const float blend = std::clamp(direction, 0.0f, 1.0f);
    if (blend == posed) return;
    posed = blend;
    const float steer = (blend - 0.5f) * 2.0f;  // -1 full left .. 1 full right
    if (engine::Transform* a = arms.get()) {
        // Turning right is clockwise as the driver sees the wheel: a negative turn about the forward axis, around
        // the wheel's centre.
        const engine::Quaternion turn = engine::Quaternion::Euler(0.0f, 0.0f, -steer * wheelTurn);
        a->SetLocalRotation(turn);
        a->SetLocalPosition(wheelCentre - turn * wheelCentre);
    }
    if (engine::Transform* h = head.get()) h->SetLocalRotation(engine::Quaternion::Euler(0.0f, steer * headTurn, 0.0f));
}

void DriverAnimator::Reflect(engine::ClassBuilder<DriverAnimator>& c) {
    c.Field("direction", &DriverAnimator::direction)
        .Field("wheelTurn", &DriverAnimator::wheelTurn)
        .Field("headTurn", &DriverAnimator::headTurn);
}

}  // namespace citydrive

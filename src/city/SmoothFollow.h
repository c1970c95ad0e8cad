#pragma once
// The main camera's follow: after all movement of the frame it trails its target at a height and distance,
// easing its heading and height towards the target's, or sits exactly on the target in the inside view.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Quaternion.h"

namespace engine {
class Transform;
}

namespace citydrive {

class SmoothFollow : public engine::Component {
public:
    engine::Ref<engine::Transform> Target;
    float Distance = 7.0f;
    float Height = 1.9f;
    // Follow rates per second; 2000 and more reach the target within any frame, so that axis is rigid.
    float HeightDamping = 2000.0f;
    float RotationDamping = 3.0f;
    bool insideCam = false;

    // Working values of the last frame.
    float wantedRotationAngle = 0.0f;
    float wantedHeight = 0.0f;
    float currentRotationAngle = 0.0f;
    float currentHeight = 0.0f;
    engine::Quaternion currentRotation = engine::Quaternion::identity();

    void LateUpdate() override;

    // The path of the target, empty without one (for scripts and logs).
    std::string TargetPath() const;

    static void Reflect(engine::ClassBuilder<SmoothFollow>& c);
};

}  // namespace citydrive

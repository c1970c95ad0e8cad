/*
 * Places a camera behind its target by easing heading and height separately, then aiming at the
 * target's position. The starting point of each step is read back from the transform, so the angle
 * and height fields show the last result but don't feed the next frame.
 */
#include "city/SmoothFollow.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

namespace citydrive {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

void SmoothFollow::LateUpdate() {
    engine::Transform* target = Target.get();
    if (!target) return;
    engine::Transform& self = transform();
    if (insideCam) {
        // Copied without easing, since any lag would let the view drift off its mount.
        self.SetPositionAndRotation(target->position(), target->rotation());
        return;
    }
    const float dt = engine::Time::deltaTime();
    const Vector3 targetPosition = target->position();

    wantedRotationAngle = target->eulerAngles().y;
    wantedHeight = targetPosition.y + Height;
    // With RotationDamping 3 and a 0.02 s frame the factor is 0.06, so a 50 degree gap closes by 3
    // degrees. LerpAngle takes the shorter way round past 360.
    currentRotationAngle = self.eulerAngles().y;
    currentHeight = self.position().y;

    // The factor scales with the frame time so the lag barely depends on the frame rate; Lerp clamps it to 1.
    currentRotationAngle = Mathf::LerpAngle(currentRotationAngle, wantedRotationAngle, RotationDamping * dt);
    currentHeight = Mathf::Lerp(currentHeight, wantedHeight, HeightDamping * dt);
    currentRotation = Quaternion::Euler(0.0f, currentRotationAngle, 0.0f);

    Vector3 position = targetPosition - currentRotation * Vector3::forward() * Distance;
    // Replaces the target's own height with the eased one, before LookAt so the aim starts from
    // the final position.
    position.y = currentHeight;
    self.SetPosition(position);
    self.LookAt(targetPosition);
}

std::string SmoothFollow::TargetPath() const {
    engine::Transform* target = Target.get();
    return target ? target->path() : std::string();
}

void SmoothFollow::Reflect(engine::ClassBuilder<SmoothFollow>& c) {
    c.Field("Distance", &SmoothFollow::Distance)
        .Field("Height", &SmoothFollow::Height)
        .Field("HeightDamping", &SmoothFollow::HeightDamping)
        .Field("RotationDamping", &SmoothFollow::RotationDamping)
        .Field("insideCam", &SmoothFollow::insideCam)
        .Field("wantedRotationAngle", &SmoothFollow::wantedRotationAngle)
        .Field("wantedHeight", &SmoothFollow::wantedHeight)
        .Field("currentRotationAngle", &SmoothFollow::currentRotationAngle)
        .Field("currentHeight", &SmoothFollow::currentHeight)
        .Property<std::string>("Target", [](SmoothFollow& f) { return f.TargetPath(); });
}

}  // namespace citydrive

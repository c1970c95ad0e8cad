/*
 * Runs a small state machine once a frame: Rotate arms it, and Update turns the camera by Speed
 * times the frame time, changing mode when the measured roll passes a bound. From level, the
 * default 2 degrees at 0.5 degrees a second take about 4 + 8 + 4 = 16 seconds.
 */
#include "vehicle/CameraRotator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/services/Application.h"

namespace citydrive {

void CameraRotator::Rotate() {
    // A call during a roll starts again at mode 1 from the current angle.
    enable = true;
    mode = 1;
    engine::Application::Vibrate();
}

// DeltaAngle makes the angle signed: 358 degrees reads as -2, which the test against -Angle
// depends on.
float CameraRotator::Roll() const { return engine::Mathf::DeltaAngle(0.0f, transform().eulerAngles().z); }

void CameraRotator::RollBy(float degrees) { transform().Rotate({0.0f, 0.0f, degrees}, engine::Space::Self); }

void CameraRotator::Update() {
    if (!enable) return;
    const float step = Speed * engine::Time::deltaTime();
    // The bounds are tested on the roll itself: a roll about the forward axis never changes the pitch.
    switch (mode) {
        case 1:
            RollBy(-step);
            if (Roll() < -Angle) mode = 2;
            break;
        case 2:
            RollBy(step);
            if (Roll() > Angle) mode = 3;
            break;
        case 3:
            if (Roll() > 0.0f)
                RollBy(-step);
            else
                mode = 4;
            break;
        case 4: enable = false; break;
        default: break;
    }
}

void CameraRotator::Reflect(engine::ClassBuilder<CameraRotator>& c) {
    using Self = CameraRotator;
    c.Method("Rotate", &Self::Rotate)
        .Field("Speed", &Self::Speed)
        .Field("Angle", &Self::Angle)
        .Field("enable", &Self::enable)
        .Field("mode", &Self::mode);
}

}  // namespace citydrive

#pragma once
// A short roll of a camera, started by a button that also makes the device vibrate: the camera rolls to -Angle
// degrees about its own forward axis, swings over to +Angle, rolls back to level and stops, at Speed degrees a
// second throughout.
#include "platform/core/Component.h"

namespace citydrive {

class CameraRotator : public engine::Component {
public:
    float Speed = 0.5f;  // degrees per second
    float Angle = 2.0f;  // how far the roll swings each way
    bool enable = false;
    // 1 rolling to -Angle, 2 swinging to +Angle, 3 back to level, 4 done; any other value does nothing.
    int mode = 0;

    // Starts the roll from where the camera is now.
    void Rotate();
    void Update() override;

    // The roll from level, -180 to 180 degrees: the world Euler angle about the forward axis.
    float Roll() const;

    static void Reflect(engine::ClassBuilder<CameraRotator>& c);

private:
    void RollBy(float degrees);
};

}  // namespace citydrive

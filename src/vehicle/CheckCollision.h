#pragma once
// The player car's pedestrian sensor (a trigger child of the car), and the knock-down of roadside props the
// car's body crashes into.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

namespace citydrive {

class GasolineControl;

class CheckCollision : public engine::Component {
public:
    static constexpr float Cooldown = 3.0f;  // one crash through a crowd is one fine
    static constexpr int IgnoredLayer = 15;  // pedestrians on this layer cannot be hit
    static constexpr float KnockedPropLife = 4.0f;

    float timeCollision = 0.0f;  // seconds left of the cooldown
    engine::Ref<GasolineControl> gasControl;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // A prop tagged "Snosimoe" falls loose and goes 4 s later; a knocked "Trafficlight03" pole switches its
    // crossroad's lights off. Other objects are left alone. True when the prop was knocked.
    static bool KnockDown(engine::GameObject& prop);

    static void Reflect(engine::ClassBuilder<CheckCollision>& c);
};

}  // namespace citydrive

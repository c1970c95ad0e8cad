#pragma once
// The radar (minimap) camera: every frame it hovers 10 m straight above its target and looks down, turned with
// the target's heading so the top of its picture points where the car points. The target's pitch and roll are
// ignored, so the picture never tilts.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

namespace engine {
class Transform;
}

namespace citydrive {

class RadarCamControl : public engine::Component {
public:
    static constexpr float Height = 10.0f;

    // Set by the city start to the player's car.
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> tform;  // its own transform, taken at start
    engine::Vector3 zzz;                   // the Euler angles it takes each frame: (90, heading, 0)

    void Start() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<RadarCamControl>& c);
};

}  // namespace citydrive

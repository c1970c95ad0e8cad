/*
 * Start keeps the rig's own transform and the fixed 90-degree pitch; Update then changes just the
 * yaw in zzz and poses the camera from the target, doing nothing while either reference is empty.
 */
#include "vehicle/RadarCamControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace citydrive {

void RadarCamControl::Start() {
    tform = &transform();
    zzz = {90.0f, 0.0f, 0.0f};
}

void RadarCamControl::Update() {
    engine::Transform* car = target.get();
    engine::Transform* self = tform.get();
    if (!car || !self) return;
    zzz.y = car->eulerAngles().y;
    self->SetPosition(car->position() + engine::Vector3{0.0f, Height, 0.0f});
    self->SetEulerAngles(zzz);
}

void RadarCamControl::Reflect(engine::ClassBuilder<RadarCamControl>& c) {
    c.Field("zzz", &RadarCamControl::zzz)
        .Property<std::string>("target", [](RadarCamControl& r) { return r.target ? r.target->path() : ""; });
}

}  // namespace citydrive

/*
 * Switches a lamp through its Light when Bind found one, and through its object's active flag
 * otherwise; isOn reads the same source SetOn writes. SetOn acts on a change alone, so the
 * controller may call it every frame.
 */
#include "platform/vehicle/VehicleLight.h"

#include "platform/core/GameObject.h"
#include "platform/render/Light.h"

namespace engine {

void VehicleLight::Bind() { light = GetComponent<Light>(); }

bool VehicleLight::isOn() const {
    if (Light* l = light.get()) return l->enabled();
    return gameObject().activeSelf();
}

void VehicleLight::SetOn(bool on) {
    if (Light* l = light.get()) {
        if (l->enabled() != on) l->SetEnabled(on);
    } else if (gameObject().activeSelf() != on) {
        gameObject().SetActive(on);
    }
}

void VehicleLight::Reflect(ClassBuilder<VehicleLight>& c) {
    c.Property<int>(
        "type", [](VehicleLight& l) { return int(l.type); },
        [](VehicleLight& l, int v) { l.type = VehicleLightType(v); });
    c.Property<bool>("isOn", [](VehicleLight& l) { return l.isOn(); });
}

}  // namespace engine

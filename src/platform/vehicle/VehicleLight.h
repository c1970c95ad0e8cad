#pragma once
// A lamp of a car, on a child object the car's designer names. When the lamp's object carries a Light, the
// vehicle controller switches that Light (the object and its glow mesh stay as they are); otherwise it sets the
// lamp's object active or inactive, so whatever hangs below it follows.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {

class Light;

enum class VehicleLightType : int {
    HeadlightLow = 0,
    HeadlightHigh = 1,
    Brake = 2,
    Reverse = 3,
    IndicatorLeft = 4,
    IndicatorRight = 5,
};

class VehicleLight final : public Component {
public:
    VehicleLightType type = VehicleLightType::HeadlightLow;

    bool isOn() const;
    void SetOn(bool on);
    // Looks for the Light on the lamp's object again (the controller does it when it collects its lamps).
    void Bind();

    static void Reflect(ClassBuilder<VehicleLight>& c);

private:
    Ref<Light> light;
};

}  // namespace engine

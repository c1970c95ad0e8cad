#pragma once
// A light the game switches on and off (headlights, brake lights, indicators, street lights, the sun): enabling
// the component is the switch. Every enabled light goes into the frame's draw list.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/math/Color.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;      // point and spot lights reach this far
    float spotAngle = 30.0f;  // full cone angle in degrees
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;
    uint32_t cullingMask = LayerMask::Everything;  // layers it lights

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<Light>& c);
};

}  // namespace engine

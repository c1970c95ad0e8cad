/*
 * Keeps the fill amount within 0..1 and exposes the sprite's settings by name for reflection, with
 * fillMethod passed as an int.
 */
#include "platform/ui/Sprite.h"

#include <cmath>

namespace engine {

void Sprite::SetFillAmount(float value) { fill = std::isnan(value) ? 0.0f : Mathf::Clamp01(value); }

void Sprite::Reflect(ClassBuilder<Sprite>& c) {
    // fillMethod is clamped on write, so an int such as 9 becomes Radial360 (5) instead of a value
    // with no enumerator.
    c.Inherit<Widget>()
        .Field("spriteName", &Sprite::spriteName)
        .Field("fillOrigin", &Sprite::fillOrigin)
        .Field("fillClockwise", &Sprite::fillClockwise)
        .Field("preserveAspect", &Sprite::preserveAspect)
        .Field("rotation", &Sprite::rotation)
        .Property<int>(
            "fillMethod", [](Sprite& s) { return int(s.fillMethod); },
            [](Sprite& s, int v) { s.fillMethod = FillMethod(Mathf::Clamp(v, 0, int(FillMethod::Radial360))); })
        .Property<float>(
            "fillAmount", [](Sprite& s) { return s.fillAmount(); }, [](Sprite& s, float v) { s.SetFillAmount(v); })
        .Method("SetFillAmount", &Sprite::SetFillAmount);
}

}  // namespace engine

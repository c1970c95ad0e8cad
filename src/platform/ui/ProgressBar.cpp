/*
 * Clamps a 0..1 value, stores it, passes it to the fill sprite and then tells listeners, in that
 * order, so a listener already reads the new value.
 */
#include "platform/ui/ProgressBar.h"

#include <cmath>

namespace engine {

void ProgressBar::Set(float v, bool notify) {
    // NaN equals nothing, so once stored it would defeat the equality test below on the next call.
    const float clamped = std::isnan(v) ? 0.0f : Mathf::Clamp01(v);
    if (clamped == current) return;
    current = clamped;
    if (Sprite* s = fill()) s->SetFillAmount(current);
    if (notify) onValueChanged.Invoke(current);
}

void ProgressBar::SetFill(Sprite* sprite) {
    fillSprite = sprite;
    if (sprite) sprite->SetFillAmount(current);
}

void ProgressBar::Reflect(ClassBuilder<ProgressBar>& c) {
    c.Inherit<Widget>()
        .Property<float>(
            "value", [](ProgressBar& p) { return p.value(); }, [](ProgressBar& p, float v) { p.SetValue(v); })
        .Method("SetValue", &ProgressBar::SetValue);
}

}  // namespace engine

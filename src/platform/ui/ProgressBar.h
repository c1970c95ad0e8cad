#pragma once
// A display-only bar whose value runs 0..1; a fill sprite, when set, shows it as its fill amount.
#include "platform/core/Handle.h"
#include "platform/ui/Listeners.h"
#include "platform/ui/Sprite.h"

namespace engine {

class ProgressBar : public Widget {
public:
    ProgressBar() { raycastTarget = false; }

    Listeners<float> onValueChanged;

    float value() const { return current; }
    // Clamped to 0..1 (NaN reads as 0); listeners hear it when the clamped value changes.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }

    Sprite* fill() const { return fillSprite.get(); }
    // The sprite takes the current value at once and follows it from then on.
    void SetFill(Sprite* sprite);

    static void Reflect(ClassBuilder<ProgressBar>& c);

private:
    void Set(float v, bool notify);
    float current = 0.0f;
    Ref<Sprite> fillSprite;
};

}  // namespace engine

#pragma once
// A value between minValue and maxValue, set by code or by pressing and dragging along the slider.
#include "platform/core/Handle.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    // Which end of the slider is minValue: LeftToRight has it on the left.
    SliderDirection direction = SliderDirection::LeftToRight;
    // Fires whenever the value actually changes, from code as from a drag.
    Listeners<float> onValueChanged;

    float value() const { return current; }
    // Clamped to the range, snapped to the steps and, with wholeNumbers, rounded (NaN reads as minValue).
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // Changing the range or the snapping re-applies it to the value, which notifies when that changes it. A
    // range given backwards (min above max) puts minValue at the far end.
    float minValue() const { return minV; }
    float maxValue() const { return maxV; }
    bool wholeNumbers() const { return whole; }
    // The number of equal intervals from minValue to maxValue the value snaps to; 0 is continuous.
    int steps() const { return stepCount; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);
    void SetSteps(int count);

    // The value a press at that screen point gives, and the point on the slider's centre line that gives the
    // value (for tools and tests).
    float ValueAt(Vector2 screenPoint) const;
    Vector2 ScreenPointForValue(float v) const;

    Sprite* fill() const { return fillSprite.get(); }
    // The sprite's fill amount follows normalizedValue.
    void SetFill(Sprite* sprite);

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

    static void Reflect(ClassBuilder<Slider>& c);

private:
    float Snap(float v) const;
    void Set(float v, bool notify);
    bool Horizontal() const;
    bool Reversed() const;
    float minV = 0.0f;
    float maxV = 1.0f;
    bool whole = false;
    int stepCount = 0;
    float current = 0.0f;
    Ref<Sprite> fillSprite;
};

}  // namespace engine

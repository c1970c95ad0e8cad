/*
 * Maps pointer positions and numbers set by code onto one value in the slider's range. A new value
 * passes through Snap, and Set then stores it, updates the fill sprite and notifies, but only when
 * the snapped result differs from the current one. Pointer input goes through ValueAt, which turns
 * a screen point into a track fraction and then a value; ScreenPointForValue runs that mapping
 * backwards. The range and snapping setters store their setting and put the current value through
 * SetValue again.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/ui/Track.h"

namespace engine {

float Slider::Snap(float v) const {
    if (std::isnan(v)) v = minV;
    // minV may be the larger end, so the clamp needs the two sorted, while the steps below count
    // from minV itself.
    const float lo = Mathf::Min(minV, maxV);
    const float hi = Mathf::Max(minV, maxV);
    v = Mathf::Clamp(v, lo, hi);
    if (stepCount > 0 && hi > lo) {
        // With a range of 0..10 and 4 steps, v = 6 gives 0.6 * 4 = 2.4, which rounds to 2, so t is
        // 0.5 and the value 5.
        const float t = std::round((v - minV) / (maxV - minV) * float(stepCount)) / float(stepCount);
        v = Mathf::LerpUnclamped(minV, maxV, t);
    }
    // Rounding follows the steps and wins over them: 0..10 in 4 steps has a step at 2.5, which
    // becomes 3.
    if (whole) {
        v = std::round(v);
        // A range such as 0.5..2.5 holds the whole numbers 1 and 2 only.
        if (std::ceil(lo) <= std::floor(hi)) v = Mathf::Clamp(v, std::ceil(lo), std::floor(hi));
    }
    return v;
}

void Slider::Set(float v, bool notify) {
    const float snapped = Snap(v);
    if (snapped == current) return;
    current = snapped;
    if (Sprite* s = fill()) s->SetFillAmount(normalizedValue());
    if (notify) onValueChanged.Invoke(current);
}

float Slider::normalizedValue() const { return Mathf::InverseLerp(minV, maxV, current); }

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(minV, maxV, t)); }

void Slider::SetMinValue(float v) {
    minV = v;
    SetValue(current);
}

void Slider::SetMaxValue(float v) {
    maxV = v;
    SetValue(current);
}

void Slider::SetWholeNumbers(bool v) {
    whole = v;
    SetValue(current);
}

void Slider::SetSteps(int count) {
    stepCount = count > 0 ? count : 0;
    SetValue(current);
}

bool Slider::Horizontal() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
}

bool Slider::Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

float Slider::ValueAt(Vector2 screenPoint) const {
    const Rect r = ScreenRect();
    float t = Horizontal() ? track::Fraction(screenPoint.x, r.x, r.width)
                           : track::Fraction(screenPoint.y, r.y, r.height);
    // Fraction grows with the coordinate, so a direction that has minValue at the high end needs
    // it flipped.
    if (Reversed()) t = 1.0f - t;
    return Snap(Mathf::LerpUnclamped(minV, maxV, t));
}

Vector2 Slider::ScreenPointForValue(float v) const {
    const Rect r = ScreenRect();
    float t = Mathf::InverseLerp(minV, maxV, v);
    if (Reversed()) t = 1.0f - t;
    if (Horizontal()) return {track::Coordinate(t, r.x, r.width), r.center().y};
    return {r.center().x, track::Coordinate(t, r.y, r.height)};
}

void Slider::SetFill(Sprite* sprite) {
    fillSprite = sprite;
    if (sprite) sprite->SetFillAmount(normalizedValue());
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    // The base class does not record a pointer that presses while the slider is not interactable,
    // so this test keeps such a press from moving the value.
    if (IsPressedBy(e.pointerId)) SetValue(ValueAt(e.position));
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsPressedBy(e.pointerId)) SetValue(ValueAt(e.position));
}

void Slider::Reflect(ClassBuilder<Slider>& c) {
    c.Inherit<Selectable>()
        .Property<float>("value", [](Slider& s) { return s.value(); }, [](Slider& s, float v) { s.SetValue(v); })
        .Property<float>(
            "normalizedValue", [](Slider& s) { return s.normalizedValue(); },
            [](Slider& s, float v) { s.SetNormalizedValue(v); })
        .Property<float>(
            "minValue", [](Slider& s) { return s.minValue(); }, [](Slider& s, float v) { s.SetMinValue(v); })
        .Property<float>(
            "maxValue", [](Slider& s) { return s.maxValue(); }, [](Slider& s, float v) { s.SetMaxValue(v); })
        .Property<bool>(
            "wholeNumbers", [](Slider& s) { return s.wholeNumbers(); },
            [](Slider& s, bool v) { s.SetWholeNumbers(v); })
        .Property<int>("steps", [](Slider& s) { return s.steps(); }, [](Slider& s, int v) { s.SetSteps(v); })
        .Method("SetValue", &Slider::SetValue)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify)
        .Method("SetMaxValue", &Slider::SetMaxValue)
        .Method("SetMinValue", &Slider::SetMinValue);
}

}  // namespace engine

/*
 * Builds HUD widgets in code. AddLabel and AddButton both go through the AddWidget template, which
 * creates the child object with NewChild and applies the Place, so they set only what is
 * particular to a label or a button and return the widget for further changes.
 */
#include "ui/HudKit.h"

#include <cmath>

#include "core/LocalizedUILabel.h"
#include "platform/core/Engine.h"
#include "platform/ui/Sprite.h"

namespace citydrive::HudKit {

using namespace engine;

GameObject* NewChild(Transform& parent, const std::string& name) {
    GameObject* o = parent.gameObject().engine().CreateObject(name);
    o->transform().SetParent(&parent, false);
    return o;
}

void FillParent(Widget& w) {
    w.anchorMin = Vector2::zero();
    w.anchorMax = Vector2::one();
    w.sizeDelta = Vector2::zero();
    w.anchoredPosition = Vector2::zero();
}

Label* AddLabel(Transform& parent, const std::string& name, const Place& place, int fontSize, int depth,
                TextAnchor alignment, const Color& colour) {
    auto* label = AddWidget<Label>(parent, name, place, depth);
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = colour;
    return label;
}

Button* AddButton(Transform& parent, const std::string& name, const Place& place, const Color& colour,
                  Component& target, const char* method, int depth) {
    auto* button = AddWidget<Button>(parent, name, place, depth);
    button->normalColor = colour;
    // Darkens the three colour channels to 70 per cent and leaves alpha alone: TakeGreen's 0.62
    // green becomes 0.434.
    button->pressedColor = {colour.r * 0.7f, colour.g * 0.7f, colour.b * 0.7f, colour.a};
    button->color = colour;
    // The handler is named by a string, so the compiler does not notice when the method is
    // renamed.
    button->onClick.AddBinding(&target, method);
    return button;
}

void TurnNeedle(Transform& needle, float degrees) {
    Vector3 euler = needle.localEulerAngles();
    euler.z = degrees;
    needle.SetLocalEulerAngles(euler);
    // fmod keeps the sign: 370 is drawn as 10 and -370 as -10.
    if (auto* sprite = needle.gameObject().GetComponent<Sprite>()) sprite->rotation = std::fmod(degrees, 360.0f);
}

void Localize(Label& label, const char* key) {
    label.SetText(key);
    label.gameObject().AddComponent<LocalizedUILabel>();
}

}  // namespace citydrive::HudKit

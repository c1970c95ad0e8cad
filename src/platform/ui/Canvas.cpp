/*
 * Works out how many screen pixels a canvas unit covers, and passes changes of a group's
 * interactable state on to the controls below it.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"

namespace engine {

float Canvas::scaleFactor() const {
    // A reference below 1 counts as 1, which keeps the division and the logarithm away from zero
    // and negative sizes.
    const float refWidth = referenceWidth >= 1.0f ? referenceWidth : 1.0f;
    const float refHeight = referenceHeight >= 1.0f ? referenceHeight : 1.0f;
    const float logWidth = std::log2(float(Screen::width()) / refWidth);
    const float logHeight = std::log2(float(Screen::height()) / refHeight);
    // With a 1280x720 reference, a 2560x720 screen and a match of 0.5, the logarithms are 1 and 0,
    // the blend is 0.5 and the scale is about 1.41.
    return std::exp2(Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight));
}

Vector2 Canvas::size() const {
    const float scale = scaleFactor();
    return {float(Screen::width()) / scale, float(Screen::height()) / scale};
}

// In pixels, unlike size(), which is in canvas units.
Rect Canvas::ScreenRect() const { return {0.0f, 0.0f, float(Screen::width()), float(Screen::height())}; }

void Canvas::Reflect(ClassBuilder<Canvas>& c) {
    c.Field("referenceWidth", &Canvas::referenceWidth)
        .Field("referenceHeight", &Canvas::referenceHeight)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Property<float>("scaleFactor", [](Canvas& canvas) { return canvas.scaleFactor(); });
}

void CanvasGroup::SetInteractable(bool value) {
    if (interactableFlag == value) return;
    interactableFlag = value;
    RefreshControls();
}

void CanvasGroup::RefreshControls() {
    // Teardown disables everything anyway; listeners must not hear about objects that are going away.
    if (gameObject().isDestroying()) return;
    for (Selectable* s : gameObject().GetComponentsInChildren<Selectable>(true)) s->RefreshState();
}

void CanvasGroup::Reflect(ClassBuilder<CanvasGroup>& c) {
    // Writing alpha or blocksRaycasts refreshes no controls; interactable goes through its setter
    // so that they are.
    c.Field("alpha", &CanvasGroup::alpha)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Property<bool>(
            "interactable", [](CanvasGroup& g) { return g.interactable(); },
            [](CanvasGroup& g, bool v) { g.SetInteractable(v); });
}

}  // namespace engine

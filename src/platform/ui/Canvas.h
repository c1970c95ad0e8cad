#pragma once
// The screen space widgets lay out in, and groups that fade, lock or pass through a whole subtree of widgets.
#include "platform/core/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace engine {

// Put on a root object; every widget below it lays out in canvas units. The canvas scales its reference size to
// the screen: matchWidthOrHeight 0 follows the width, 1 the height, values between blend the two
// logarithmically, so a screen twice as wide and half as tall as the reference keeps scale 1 at 0.5.
class Canvas : public Component {
public:
    float referenceWidth = 1280.0f;
    float referenceHeight = 720.0f;
    float matchWidthOrHeight = 0.0f;

    // Screen pixels per canvas unit, for the current screen size.
    float scaleFactor() const;
    // The canvas in canvas units; its origin is the bottom-left corner of the screen.
    Vector2 size() const;
    Rect ScreenRect() const;

    static void Reflect(ClassBuilder<Canvas>& c);
};

// Applies to the widgets on its own object and below it; a disabled group has no effect. Groups nest: a widget's
// alpha is multiplied by every group above it, and any group that is not interactable or does not block
// raycasts switches that off for the whole subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    // Widgets below keep their look but are not hit (presses go to whatever lies underneath).
    bool blocksRaycasts = true;

    bool interactable() const { return interactableFlag; }
    // Controls below are refreshed at once, so buttons show their disabled colour and held ones let go.
    void SetInteractable(bool value);

    void OnEnable() override { RefreshControls(); }
    void OnDisable() override { RefreshControls(); }

    static void Reflect(ClassBuilder<CanvasGroup>& c);

private:
    void RefreshControls();
    bool interactableFlag = true;
};

}  // namespace engine

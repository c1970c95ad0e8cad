#pragma once
// The base of every widget, and on its own a plain rectangle (a panel, a touch barrier).
//
// Layout comes from anchors alone; the Transform only supplies the hierarchy. A widget's rectangle is placed in
// its parent rectangle: that of the first widget on the nearest ancestor object that has one, or else the canvas.
// The anchors are fractions of the parent rectangle; where they coincide the size is sizeDelta, otherwise it is
// the span between them plus sizeDelta. The pivot (fractions of the widget's own size) sits at the point between
// the anchors given by the pivot, moved by anchoredPosition. All of it is in canvas units, y up.
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace engine {

class Canvas;

struct PointerEvent {
    int pointerId = -1;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 delta;          // movement since the previous frame
    Vector2 pressPosition;  // where this pointer went down
};

// How a widget's width follows its height: free, or height times aspectRatio.
enum class AspectMode { None, HeightControlsWidth };

class Widget : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 pivot{0.5f, 0.5f};
    // Higher draws on top and wins hit tests; at equal depth the later one in scene order is on top.
    int depth = 0;
    // Whether pointers can hit it. A visible panel that is a target swallows presses meant for what lies below.
    bool raycastTarget = true;
    Color color = Color::white();
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1.0f;  // width over height, used by HeightControlsWidth

    float alpha() const { return color.a; }
    void SetAlpha(float value) { color.a = value; }

    // The canvas this widget lays out in: the nearest one on its own object or above it.
    Canvas* canvas() const;
    Rect CanvasRect() const;
    // Pixels, origin bottom-left.
    Rect ScreenRect() const;
    // Its own alpha times that of every enabled CanvasGroup from its object up.
    float EffectiveAlpha() const;
    // Active in the hierarchy, enabled, under an enabled canvas, and neither it nor a group above is fully
    // transparent.
    bool IsVisible() const;
    // Visible, a raycast target, and no group above it lets pointers through.
    bool IsRaycastTarget() const;

    // Pointer handlers, called by UiEvents. A press goes to the top-most widget under the pointer (or up from it,
    // see HandlesPointerEvents); drags and the release go to the widget that took the press; a click follows the
    // release when a press at the release point would go to that same widget.
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnDrag(const PointerEvent& /*e*/) {}
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}
    virtual void OnPointerClick(const PointerEvent& /*e*/) {}
    // A widget that returns false passes pointer events it is hit by on to the nearest widget up the hierarchy
    // that returns true, so the icon and the text inside a button do not take its clicks. When no such widget
    // exists, the hit widget takes them itself (and a plain panel so swallows them). Controls return true;
    // custom controls deriving from Widget must too if they have child graphics that are raycast targets.
    virtual bool HandlesPointerEvents() const { return false; }

    static void Reflect(ClassBuilder<Widget>& c);

private:
    Rect ParentCanvasRect() const;
};

}  // namespace engine

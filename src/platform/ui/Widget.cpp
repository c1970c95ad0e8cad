/*
 * Works out on demand where a widget lies and whether it can be seen or hit. CanvasRect and
 * ParentCanvasRect call each other up the hierarchy until a canvas or the screen gives a
 * rectangle, and ScreenRect scales the result by the canvas's factor. EffectiveAlpha, IsVisible
 * and IsRaycastTarget combine the widget's own settings with its canvas and the enabled groups on
 * its object and above. Nothing is cached here, so a change to a parent shows in the next call.
 */
#include "platform/ui/Widget.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"

namespace engine {
namespace {

// Calls visit(group) for every enabled group from the object up to the root; stops when visit returns false.
template <class F>
void ForEachGroup(const Transform& from, F&& visit) {
    for (const Transform* t = &from; t; t = t->parent())
        if (CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled())
            if (!visit(*g)) return;
}

Vector3 ToVector3(Vector2 v) { return {v.x, v.y, 0.0f}; }

// Exposes a Vector2 member as a Vector3 property: z reads as 0 and is dropped on write.
void Vector2Property(ClassBuilder<Widget>& c, const char* name, Vector2 Widget::*member) {
    c.Property<Vector3>(
        name, [member](Widget& w) { return ToVector3(w.*member); },
        [member](Widget& w, Vector3 v) { w.*member = Vector2(v.x, v.y); });
}

}  // namespace

Canvas* Widget::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

Rect Widget::ParentCanvasRect() const {
    // A widget on the canvas's own object is laid out against that canvas, not against a widget
    // further up.
    if (Canvas* c = GetComponent<Canvas>()) return {Vector2::zero(), c->size()};
    // The nearest ancestor with a widget or a canvas decides; objects with neither are passed
    // over.
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (Widget* w = o.GetComponent<Widget>()) return w->CanvasRect();
        if (Canvas* c = o.GetComponent<Canvas>()) return {Vector2::zero(), c->size()};
    }
    // Not under a canvas: lay out against the screen, so the numbers stay meaningful while it is being set up.
    return {0.0f, 0.0f, float(Screen::width()), float(Screen::height())};
}

Rect Widget::CanvasRect() const {
    const Rect parent = ParentCanvasRect();
    // In a parent 800 wide at x = 0, anchors 0.25 and 0.75 give 200 and 600, and a sizeDelta of
    // -20 makes the width 380. With pivot 0.5 and no anchoredPosition the pivot point is 400, so
    // the left edge is 400 - 190 = 210.
    const Vector2 lower = parent.min() + parent.size() * anchorMin;
    const Vector2 upper = parent.min() + parent.size() * anchorMax;
    Vector2 size = upper - lower + sizeDelta;
    // Done before the pivot offset below, so the derived width also spreads around the pivot:
    // height 100 with ratio 1.5 gives 150.
    if (aspectMode == AspectMode::HeightControlsWidth) size.x = size.y * aspectRatio;
    const Vector2 pivotPoint = lower + (upper - lower) * pivot + anchoredPosition;
    return {pivotPoint - size * pivot, size};
}

Rect Widget::ScreenRect() const {
    const Rect r = CanvasRect();
    const Canvas* c = canvas();
    // With no canvas the rectangle was laid out against the screen, so it needs no scaling.
    const float scale = c ? c->scaleFactor() : 1.0f;
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

float Widget::EffectiveAlpha() const {
    float a = color.a;
    ForEachGroup(transform(), [&](const CanvasGroup& g) {
        // Clamped group by group, so an alpha above 1 in one cannot undo the fading of another.
        a *= Mathf::Clamp01(g.alpha);
        return true;
    });
    return a;
}

bool Widget::IsVisible() const {
    if (!isActiveAndEnabled()) return false;
    const Canvas* c = canvas();
    // Without a canvas a widget still has a rectangle, but it is not visible and so cannot be hit.
    if (!c || !c->isActiveAndEnabled()) return false;
    return EffectiveAlpha() > 0.0f;
}

bool Widget::IsRaycastTarget() const {
    if (!raycastTarget || !IsVisible()) return false;
    bool blocks = true;
    // This assigns and returns in one go: the first group with blocksRaycasts off ends the walk
    // and leaves blocks false.
    ForEachGroup(transform(), [&](const CanvasGroup& g) { return blocks = g.blocksRaycasts; });
    return blocks;
}

void Widget::Reflect(ClassBuilder<Widget>& c) {
    c.Field("depth", &Widget::depth)
        .Field("raycastTarget", &Widget::raycastTarget)
        .Field("color", &Widget::color)
        .Field("aspectRatio", &Widget::aspectRatio)
        .Property<float>("alpha", [](Widget& w) { return w.alpha(); }, [](Widget& w, float a) { w.SetAlpha(a); })
        .Property<bool>("visible", [](Widget& w) { return w.IsVisible(); })
        .Method("SetAlpha", &Widget::SetAlpha);
    Vector2Property(c, "anchorMin", &Widget::anchorMin);
    Vector2Property(c, "anchorMax", &Widget::anchorMax);
    Vector2Property(c, "anchoredPosition", &Widget::anchoredPosition);
    Vector2Property(c, "sizeDelta", &Widget::sizeDelta);
    Vector2Property(c, "pivot", &Widget::pivot);
}

}  // namespace engine

/*
 * Turns each frame's touches into press, drag, release and click calls on widgets, and answers
 * which widget lies under a point. Process keeps one PointerRecord per finger: Begin fills it in
 * and presses the receiver, later touches update it, and Release marks it ended and sends the up
 * and click calls. An ended record stays until the next Process, so queries later in the frame
 * still find its position. Instances are chained through previous, with the newest one in
 * CurrentSlot.
 */
#include "platform/ui/UiEvents.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace engine {
namespace {

UiEvents*& CurrentSlot() {
    static UiEvents* current = nullptr;
    return current;
}

// Every widget on an active object, in scene order.
std::vector<Widget*> AllWidgets() {
    std::vector<Widget*> out;
    Engine* engine = Engine::Current();
    if (!engine) return out;
    for (Component* c : engine->ComponentsOfClass(ClassRegistry::Of<Widget>()))
        out.push_back(static_cast<Widget*>(c));
    return out;
}

bool Handles(const Widget& w) { return w.HandlesPointerEvents() && w.isActiveAndEnabled(); }

}  // namespace

UiEvents::UiEvents() : previous(CurrentSlot()) { CurrentSlot() = this; }

UiEvents::~UiEvents() {
    if (CurrentSlot() == this) CurrentSlot() = previous;
}

UiEvents* UiEvents::Current() { return CurrentSlot(); }

Widget* UiEvents::HitTest(Vector2 screenPoint) const {
    Widget* best = nullptr;
    // The >= lets the later of two widgets with equal depth win, which agrees with DrawOrder,
    // where the later one comes last. Depth is compared first, so widgets that cannot win skip the
    // visibility and rectangle work, which walks up the hierarchy.
    for (Widget* w : AllWidgets())
        if ((!best || w->depth >= best->depth) && w->IsRaycastTarget() && w->ScreenRect().Contains(screenPoint))
            best = w;
    return best;
}

Widget* UiEvents::ReceiverAt(Vector2 screenPoint) const {
    Widget* hit = HitTest(screenPoint);
    if (!hit || hit->HandlesPointerEvents()) return hit;
    // The walk starts at the hit widget's own object, so another widget there can take the press
    // before a parent does.
    for (const Transform* t = &hit->transform(); t; t = t->parent())
        for (Widget* w : t->gameObject().GetComponents<Widget>())
            if (w != hit && Handles(*w)) return w;
    // With no handler found, the hit widget itself gets the press, so the press still counts as
    // one on the UI.
    return hit;
}

std::vector<Widget*> UiEvents::DrawOrder() const {
    std::vector<Widget*> out = AllWidgets();
    std::erase_if(out, [](const Widget* w) { return !w->IsVisible(); });
    std::stable_sort(out.begin(), out.end(), [](const Widget* a, const Widget* b) { return a->depth < b->depth; });
    return out;
}

bool UiEvents::IsPointerOverUi(int pointerId) const {
    auto it = pointers.find(pointerId);
    if (it != pointers.end()) {
        if (it->second.pressedUi && !it->second.ended) return true;
        return HitTest(it->second.position) != nullptr;
    }
    return pointerId == 0 && HitTest(hoverPosition) != nullptr;
}

Widget* UiEvents::PressedBy(int pointerId) const {
    auto it = pointers.find(pointerId);
    return it == pointers.end() || it->second.ended ? nullptr : it->second.pressed.get();
}

void UiEvents::Process(const InputState& input) {
    // Ended records are erased here and not in Release, which also runs inside a loop over
    // pointers that an erase would break.
    std::erase_if(pointers, [](const auto& entry) { return entry.second.ended; });
    // Raised again below for each finger still present; a record left false has lost its touch and
    // is released at the end.
    for (auto& [id, record] : pointers) record.seen = false;
    hoverPosition = Vector2(input.mousePosition());

    // A copy: handlers may inject input while the frame's touches are being delivered.
    const std::vector<Touch> touches = input.touches();
    for (const Touch& touch : touches) {
        auto it = pointers.find(touch.fingerId);
        if (touch.phase == TouchPhase::Began) {
            // The end of an earlier press got lost: let go of it before the new one.
            if (it != pointers.end()) Release(touch.fingerId, it->second, it->second.position, false);
            Begin(touch);
            continue;
        }
        if (it == pointers.end()) {
            // Began before we were listening: follow it, but it pressed nothing.
            it = pointers.emplace(touch.fingerId, PointerRecord{{}, false, false, true, touch.position, touch.position})
                     .first;
        }
        PointerRecord& record = it->second;
        record.seen = true;
        record.position = touch.position;
        switch (touch.phase) {
            case TouchPhase::Moved:
                // The drag goes to the widget that was pressed, even after the pointer has left
                // its rectangle.
                if (Widget* w = record.pressed.get())
                    w->OnDrag({touch.fingerId, touch.position, touch.deltaPosition, record.pressPosition});
                break;
            case TouchPhase::Ended: Release(touch.fingerId, record, touch.position, true); break;
            case TouchPhase::Canceled: Release(touch.fingerId, record, touch.position, false); break;
            case TouchPhase::Began:
            case TouchPhase::Stationary: break;
        }
    }

    for (auto& [id, record] : pointers)
        if (!record.seen && !record.ended) Release(id, record, record.position, false);
}

void UiEvents::Begin(const Touch& touch) {
    Widget* receiver = ReceiverAt(touch.position);
    PointerRecord& record = pointers[touch.fingerId];
    // Stored before the handler runs, so PressedBy already names the receiver inside
    // OnPointerDown.
    record = {receiver, receiver != nullptr, false, true, touch.position, touch.position};
    if (receiver) receiver->OnPointerDown({touch.fingerId, touch.position, Vector2::zero(), touch.position});
}

void UiEvents::Release(int pointerId, PointerRecord& record, Vector2 position, bool click) {
    // Set before the handlers run, so PressedBy returns null inside them and the closing sweep in
    // Process does not release this record again.
    record.ended = true;
    Widget* w = record.pressed.get();
    // Either nothing was pressed or the handle has since become null; the record still counts as
    // ended.
    if (!w) return;
    const PointerEvent e{pointerId, position, Vector2::zero(), record.pressPosition};
    w->OnPointerUp(e);
    // The up handler may have hidden or moved it; the click asks again where the pointer is.
    if (click && record.pressed.get() == w && ReceiverAt(position) == w) w->OnPointerClick(e);
}

}  // namespace engine

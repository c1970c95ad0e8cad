#pragma once
// Turns the frame's touches into widget pointer events, and answers where the UI is under a point.
//
// Per pointer: Began hit-tests the pointer and presses the widget it lands on; Moved drags the pressed widget;
// Ended releases it and, when the pointer is still over it, clicks it; Canceled releases without a click.
// Pointers are independent, so a pedal can be held while another finger steers. A pointer that vanishes from
// the input without ending is released as if canceled.
#include <map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/input/Input.h"
#include "platform/ui/Widget.h"

namespace engine {

class UiEvents : public EngineSystem {
public:
    // The newest instance becomes current; destroying it restores the one before.
    UiEvents();
    ~UiEvents() override;
    UiEvents(const UiEvents&) = delete;
    UiEvents& operator=(const UiEvents&) = delete;

    static UiEvents* Current();

    void AfterInput() override { Process(Input::State()); }

    // Once per frame, right after input.BeginFrame.
    void Process(const InputState& input);

    // The top-most visible raycast target under the point (highest depth, then latest in scene order), or null.
    Widget* HitTest(Vector2 screenPoint) const;
    // The widget a press at that point would go to: the hit widget or the nearest one above it in the hierarchy
    // that handles pointer events (see Widget::HandlesPointerEvents).
    Widget* ReceiverAt(Vector2 screenPoint) const;
    // Visible widgets from the bottom up: by depth, then scene order.
    std::vector<Widget*> DrawOrder() const;
    // While the pointer is over a raycast target, or holds a press that began on one (so a drag that starts on
    // a control is not also taken as a camera drag). It stays true for the frame the pointer lifts. Pointer 0
    // counts while it hovers, as a mouse does.
    bool IsPointerOverUi(int pointerId) const;
    // The widget the pointer pressed and still holds, or null.
    Widget* PressedBy(int pointerId) const;

private:
    struct PointerRecord {
        Ref<Widget> pressed;
        bool pressedUi = false;
        bool ended = false;
        bool seen = false;
        Vector2 pressPosition;
        Vector2 position;
    };
    void Begin(const Touch& touch);
    void Release(int pointerId, PointerRecord& record, Vector2 position, bool click);

    std::map<int, PointerRecord> pointers;
    Vector2 hoverPosition;
    UiEvents* previous = nullptr;
};

}  // namespace engine

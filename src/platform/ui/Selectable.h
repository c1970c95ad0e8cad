#pragma once
// The base of the controls a pointer works (buttons, toggles, sliders, colour pickers): interactability and the
// pressed state.
#include <vector>

#include "platform/ui/Listeners.h"
#include "platform/ui/Widget.h"

namespace engine {

class Selectable : public Widget {
public:
    bool interactable() const { return interactableFlag; }
    void SetInteractable(bool value);
    // Its own flag and that of every enabled CanvasGroup above it. A control that is not interactable still
    // takes the presses that hit it, so they do not fall through to what lies below, but does nothing.
    bool IsInteractable() const;

    // Held down by at least one pointer that pressed it while it was interactable.
    bool pressed() const { return !pressingPointers.empty(); }
    bool IsPressedBy(int pointerId) const;
    // When the first pointer presses it and when the last one lets go (also when it stops being interactable
    // or is disabled while held), so hold-to-act controls such as pedals see both edges.
    Listeners<> onPress;
    Listeners<> onRelease;

    // Re-reads interactability after something it depends on changed; one that can no longer be used lets go.
    void RefreshState();

    bool HandlesPointerEvents() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnEnable() override { RefreshState(); }
    void OnDisable() override;

    static void Reflect(ClassBuilder<Selectable>& c);

protected:
    Selectable() = default;
    // After the pressed or interactable state changed.
    virtual void StateChanged() {}

private:
    void ReleaseAll(bool notify);
    bool interactableFlag = true;
    std::vector<int> pressingPointers;
};

}  // namespace engine

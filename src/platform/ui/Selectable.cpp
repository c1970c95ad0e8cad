/*
 * Tracks which pointers hold a control down and whether it may be used. A press adds the pointer's
 * id and a release removes it; only the first press and the last release call StateChanged and
 * fire onPress or onRelease. Losing interactability or being disabled empties the list through
 * ReleaseAll.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    if (interactableFlag == value) return;
    interactableFlag = value;
    RefreshState();
}

bool Selectable::IsInteractable() const {
    if (!interactableFlag) return false;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable())
            return false;
    return true;
}

bool Selectable::IsPressedBy(int pointerId) const {
    return std::find(pressingPointers.begin(), pressingPointers.end(), pointerId) != pressingPointers.end();
}

void Selectable::RefreshState() {
    // The release comes first, so StateChanged can run twice here: once for the dropped presses
    // and once for the interactable state.
    if (!IsInteractable()) ReleaseAll(true);
    StateChanged();
}

void Selectable::OnPointerDown(const PointerEvent& e) {
    if (!IsInteractable() || IsPressedBy(e.pointerId)) return;
    pressingPointers.push_back(e.pointerId);
    if (pressingPointers.size() == 1) {
        StateChanged();
        onPress.Invoke();
    }
}

void Selectable::OnPointerUp(const PointerEvent& e) {
    // A pointer refused at press time, or already dropped by ReleaseAll, stops here, so onRelease
    // does not fire for it.
    if (!IsPressedBy(e.pointerId)) return;
    std::erase(pressingPointers, e.pointerId);
    if (pressingPointers.empty()) {
        StateChanged();
        onRelease.Invoke();
    }
}

void Selectable::OnDisable() {
    // On teardown the listeners' own objects may already be gone.
    ReleaseAll(!gameObject().isDestroying());
}

void Selectable::ReleaseAll(bool notify) {
    if (pressingPointers.empty()) return;
    // Cleared before the callbacks, so both find pressed() false.
    pressingPointers.clear();
    StateChanged();
    if (notify) onRelease.Invoke();
}

void Selectable::Reflect(ClassBuilder<Selectable>& c) {
    c.Inherit<Widget>()
        .Property<bool>(
            "interactable", [](Selectable& s) { return s.interactable(); },
            [](Selectable& s, bool v) { s.SetInteractable(v); })
        .Property<bool>("pressed", [](Selectable& s) { return s.pressed(); });
}

}  // namespace engine

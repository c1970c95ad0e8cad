/*
 * Keeps the list of holding windows in a component on the barrier object itself, added by the
 * first ShowFor, so the windows need not know one another. With two windows open, closing one
 * leaves an entry and the barrier stays; closing the second empties the list and hides it.
 */
#include "ui/SharedBarrier.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace citydrive {

void SharedBarrier::ShowFor(engine::GameObject* barrier, const engine::GameObject* window) {
    if (!barrier) return;
    auto* shared = barrier->GetComponent<SharedBarrier>();
    if (!shared) shared = barrier->AddComponent<SharedBarrier>();
    // A repeated call adds no second entry, and a null window is not recorded, so it cannot hold
    // the barrier up.
    if (window && std::find(shared->windows.begin(), shared->windows.end(), window) == shared->windows.end())
        shared->windows.emplace_back(window);
    if (!barrier->activeSelf()) barrier->SetActive(true);
}

void SharedBarrier::HideFor(engine::GameObject* barrier, const engine::GameObject* window) {
    if (!barrier) return;
    if (auto* shared = barrier->GetComponent<SharedBarrier>()) {
        // A window closed by some other way, or destroyed, no longer holds the barrier up either.
        std::erase_if(shared->windows, [window](const engine::Ref<const engine::GameObject>& held) {
            const engine::GameObject* w = held.get();
            return !w || w == window || !w->activeSelf();
        });
        if (!shared->windows.empty()) return;
    }
    if (barrier->activeSelf()) barrier->SetActive(false);
}

}  // namespace citydrive

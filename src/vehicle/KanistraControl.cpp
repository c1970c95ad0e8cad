/*
 * Shows and hides a filling point by switching one renderer, so the object itself stays active and
 * the comeback countdown in ServicePoint keeps running.
 */
#include "vehicle/KanistraControl.h"

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

namespace citydrive {

void KanistraControl::Awake() {
    if (!mrend) mrend = gameObject().GetComponentInChildren<engine::Renderer>(true);
}

void KanistraControl::Show(bool shown) {
    if (engine::Renderer* r = mrend.get()) r->SetEnabled(shown);
}

void KanistraControl::Reflect(engine::ClassBuilder<KanistraControl>& c) { c.Inherit<ServicePoint>(); }

}  // namespace citydrive

/*
 * Shows and hides a repair point by switching its whole list of renderers, while the object stays
 * active so that the ServicePoint countdown goes on.
 */
#include "vehicle/RemontControl.h"

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

namespace citydrive {

void RemontControl::Awake() {
    // A list filled in beforehand is kept as it is.
    if (!mrend.empty()) return;
    for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>(true)) mrend.emplace_back(r);
}

void RemontControl::Show(bool shown) {
    for (const auto& ref : mrend)
        if (engine::Renderer* r = ref.get()) r->SetEnabled(shown);
}

void RemontControl::Reflect(engine::ClassBuilder<RemontControl>& c) { c.Inherit<ServicePoint>(); }

}  // namespace citydrive

#include "vehicle/RemontControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"

namespace citydrive {

namespace {
void ShowAll(const std::vector<engine::Ref<engine::Renderer>>& renderers, bool shown) {
    for (const auto& ref : renderers)
        if (engine::Renderer* r = ref.get()) r->SetEnabled(shown);
}
}  // namespace

void RemontControl::Awake() {
    if (!mrend.empty()) return;
    for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>(true)) mrend.emplace_back(r);
}

void RemontControl::Use() {
    gameObject().SetTag("Untagged");
    ShowAll(mrend, false);
    flag = true;
}

void RemontControl::FixedUpdate() {
    if (!flag) {
        timeEnable = ComebackSeconds;
        return;
    }
    timeEnable -= engine::Time::deltaTime();
    if (timeEnable > 0.0f) return;
    gameObject().SetTag(Tag);
    ShowAll(mrend, true);
    flag = false;
}

void RemontControl::Reflect(engine::ClassBuilder<RemontControl>& c) {
    c.Method("Use", &RemontControl::Use).Field("flag", &RemontControl::flag).Field("timeEnable",
                                                                                 &RemontControl::timeEnable);
}

}  // namespace citydrive

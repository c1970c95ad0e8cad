#include "vehicle/KanistraControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"

namespace citydrive {

void KanistraControl::Awake() {
    if (!mrend) mrend = gameObject().GetComponentInChildren<engine::Renderer>(true);
}

void KanistraControl::Use() {
    gameObject().SetTag("Untagged");
    if (engine::Renderer* r = mrend.get()) r->SetEnabled(false);
    flag = true;
}

void KanistraControl::FixedUpdate() {
    if (!flag) {
        timeEnable = ComebackSeconds;
        return;
    }
    timeEnable -= engine::Time::deltaTime();
    if (timeEnable > 0.0f) return;
    gameObject().SetTag(Tag);
    if (engine::Renderer* r = mrend.get()) r->SetEnabled(true);
    flag = false;
}

void KanistraControl::Reflect(engine::ClassBuilder<KanistraControl>& c) {
    c.Method("Use", &KanistraControl::Use).Field("flag", &KanistraControl::flag).Field("timeEnable",
                                                                                       &KanistraControl::timeEnable);
}

}  // namespace citydrive

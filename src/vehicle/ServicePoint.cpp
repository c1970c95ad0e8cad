/*
 * Takes a used point out of service by dropping its tag and its look, then counts down in
 * FixedUpdate until both return.
 */
#include "vehicle/ServicePoint.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace citydrive {

void ServicePoint::Use() {
    gameObject().SetTag("Untagged");
    Show(false);
    flag = true;
}

void ServicePoint::FixedUpdate() {
    if (!flag) {
        // Refilled for as long as the point is in service, so the next use starts from the full 10
        // seconds.
        timeEnable = ComebackSeconds;
        return;
    }
    timeEnable -= engine::Time::deltaTime();
    if (timeEnable > 0.0f) return;
    gameObject().SetTag(tag);
    Show(true);
    flag = false;
}

void ServicePoint::Reflect(engine::ClassBuilder<ServicePoint>& c) {
    c.Method("Use", &ServicePoint::Use).Field("flag", &ServicePoint::flag).Field("timeEnable",
                                                                             &ServicePoint::timeEnable);
}

}  // namespace citydrive

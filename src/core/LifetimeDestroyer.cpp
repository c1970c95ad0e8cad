#include "core/LifetimeDestroyer.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace citydrive {

void LifetimeDestroyer::Update() {
    if (timer > LifeTime) {
        // The object goes at the end of the frame; one request is enough.
        if (!expired) engine::Destroy(&gameObject());
        expired = true;
    } else {
        timer += engine::Time::deltaTime();
    }
}

void LifetimeDestroyer::Reflect(engine::ClassBuilder<LifetimeDestroyer>& c) {
    c.Field("LifeTime", &LifetimeDestroyer::LifeTime).Field("timer", &LifetimeDestroyer::timer);
}

}  // namespace citydrive

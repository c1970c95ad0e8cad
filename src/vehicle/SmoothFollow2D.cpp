/*
 * FixedUpdate reads both positions, moves x and y through SmoothDamp and writes the result back,
 * doing nothing without a target.
 */
#include "vehicle/SmoothFollow2D.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

namespace citydrive {

using engine::Mathf;

void SmoothFollow2D::FixedUpdate() {
    const engine::Transform* goal = target.get();
    if (!goal) return;
    const float dt = engine::Time::fixedDeltaTime();
    engine::Transform& self = transform();
    engine::Vector3 position = self.position();
    const engine::Vector3 wanted = goal->position();
    // Each axis passes its own velocity, which SmoothDamp reads and updates for the next step;
    // sharing one would mix the two motions.
    position.x = Mathf::SmoothDamp(position.x, wanted.x, curVelX, damperX, dt);
    position.y = Mathf::SmoothDamp(position.y, wanted.y, curVelY, damperY, dt);
    self.SetPosition(position);
}

void SmoothFollow2D::Reflect(engine::ClassBuilder<SmoothFollow2D>& c) {
    using Self = SmoothFollow2D;
    c.Field("damperX", &Self::damperX)
        .Field("damperY", &Self::damperY)
        .Field("curVelX", &Self::curVelX)
        .Field("curVelY", &Self::curVelY);
}

}  // namespace citydrive

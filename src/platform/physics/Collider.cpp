/*
 * Keeps a collider's entry in the physics world in step with its enabled state, trigger flag,
 * material and shape. What a change touches depends on its placement: with an object of its own
 * the collider is updated itself, while as part of a solid body it marks that body for a rebuild.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {

using detail::ColliderState;
using detail::Placement;

Collider::Collider() : data(std::make_unique<ColliderState>()) {}

Collider::~Collider() {
    if (data->world) data->world->RemoveCollider(*this);
}

void Collider::OnEnable() {
    if (detail::WorldState* w = detail::WorldFor(*this)) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (data->world) data->world->RemoveCollider(*this);
}

// Taken out under the old flag and added again under the new one; outside a world only the flag
// changes.
void Collider::SetIsTrigger(bool value) {
    if (trigger == value) return;
    detail::WorldState* w = data->world;
    if (w) w->RemoveCollider(*this);
    trigger = value;
    if (w) w->AddCollider(*this);
}

namespace {
void ApplyMaterial(Collider& c) {
    ColliderState& s = c.state();
    if (!s.world) return;
    if (s.placement == Placement::Own && s.object) {
        PhysicMaterial m = c.material();
        s.object->setFriction(detail::SurfaceValue(m.dynamicFriction));
        s.object->setRestitution(detail::SurfaceValue(m.bounciness));
    } else if (s.placement == Placement::Solid && s.body) {
        s.world->MarkDirty(*s.body);
    }
}
}  // namespace

void Collider::SetMaterial(const PhysicMaterial& m) {
    // A shared material takes precedence in material(), so it is dropped for the new one to show.
    shared.reset();
    ownMaterial = m;
    ApplyMaterial(*this);
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> m) {
    shared = std::move(m);
    ApplyMaterial(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return data->world ? data->body : nullptr; }

void Collider::ShapeChanged() {
    // Set even outside a world, so the change is still on record when the collider is added later.
    data->shapeDirty = true;
    if (!data->world) return;
    if (data->placement == Placement::Own)
        data->world->MarkDirty(*this);
    else if (data->placement == Placement::Solid && data->body)
        data->world->MarkDirty(*data->body);
}

Vector3 Collider::WorldPoint(const Vector3& local) const { return transform().TransformPoint(local); }

}  // namespace engine

/*
 * Ties the joint's place in the physics world to the component's life: enabling registers it,
 * disabling or destroying withdraws it, and the world builds the Bullet constraint separately from
 * the state marked dirty here.
 */
#include "platform/physics/FixedJoint.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {

FixedJoint::FixedJoint() : data(std::make_unique<detail::JointState>()) {}

FixedJoint::~FixedJoint() {
    if (data->world) data->world->RemoveJoint(*this);
}

void FixedJoint::OnEnable() {
    if (brokenFlag) return;
    if (detail::WorldState* w = detail::WorldFor(*this)) w->AddJoint(*this);
}

void FixedJoint::OnDisable() {
    if (data->world) data->world->RemoveJoint(*this);
}

void FixedJoint::SetConnectedBody(Rigidbody* body) {
    connected = body;
    if (detail::WorldState* w = data->world) {
        // The old constraint has to go first, since BuildJoint returns early while one exists.
        w->DropJointConstraint(*this);
        data->dirty = w->jointsDirty = true;
    }
}

void FixedJoint::Reflect(ClassBuilder<FixedJoint>& c) {
    c.Field("breakForce", &FixedJoint::breakForce);
    c.Field("breakTorque", &FixedJoint::breakTorque);
}

}  // namespace engine

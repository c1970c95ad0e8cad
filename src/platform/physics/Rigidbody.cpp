/*
 * Lets game code control one Bullet rigid body through a component. Changes to velocity, gravity,
 * constraints and sleep go straight to the Bullet body, while mass, centre of mass and the
 * kinematic switch only mark the body dirty, so Bullet learns of them at the next flush. Enabling
 * the component adds it to its engine's world and disabling removes it; until the Bullet body
 * exists, getters return zero and most setters do nothing. Forces are the exception, as they flush
 * the world first to get a body they can act on.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {

using detail::BodyState;

Rigidbody::Rigidbody() : data(std::make_unique<BodyState>()) {}

Rigidbody::~Rigidbody() {
    // The world lists bodies by raw pointer, so a body destroyed while still enabled has to be
    // taken out here.
    if (data->world) data->world->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    if (detail::WorldState* w = detail::WorldFor(*this)) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (data->world) data->world->RemoveBody(*this);
}

void Rigidbody::SetMass(float m) {
    // A mass of zero or less is refused and the old one stays, which also keeps the division by
    // mass in AddForce valid.
    if (m <= 0) {
        Debug::LogWarning("Mass must be positive; keeping " + std::to_string(massValue));
        return;
    }
    // AddForce uses the new value at once, while Bullet keeps the old mass until the rebuild.
    massValue = m;
    if (data->world) data->world->MarkDirty(*this);
}

Vector3 Rigidbody::centerOfMass() const {
    // Reading may flush the whole world, because an automatic centre of mass is known only after
    // the compound is rebuilt. Outside a world the stored value is returned as it is.
    if (data->world && data->shapeDirty) data->world->Flush();
    return data->com;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    data->com = local;
    data->autoCom = false;
    if (data->world) data->world->MarkDirty(*this);
}

void Rigidbody::ResetCenterOfMass() {
    // The previous centre stays in place until the rebuild.
    data->autoCom = true;
    if (data->world) data->world->MarkDirty(*this);
}

// The local centre is rotated and moved but not scaled.
Vector3 Rigidbody::worldCenterOfMass() const { return position() + rotation() * centerOfMass(); }

Vector3 Rigidbody::velocity() const {
    return data->rb ? bt::FromBt(data->rb->getLinearVelocity()) : Vector3::zero();
}

void Rigidbody::SetVelocity(const Vector3& v) {
    // A kinematic body takes its motion from its transform, so a velocity set by code is ignored.
    if (!data->rb || kinematic) return;
    data->rb->setLinearVelocity(bt::ToBt(v));
    // A zero velocity does not wake a sleeping body, so code that sets zero every frame lets it
    // rest.
    if (v.sqrMagnitude() > 0) data->rb->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    // Angular velocity is an axial vector and changes handedness with the opposite sign to a
    // position, hence its own conversion.
    return data->rb ? bt::AxialFromBt(data->rb->getAngularVelocity()) : Vector3::zero();
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!data->rb || kinematic) return;
    data->rb->setAngularVelocity(bt::AxialToBt(w));
    if (w.sqrMagnitude() > 0) data->rb->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (!data->rb) return Vector3::zero();
    // Despite its name, getVelocityInLocalPoint expects an offset from the centre of mass in world
    // axes. It returns v + w x rel: with v = 0, w = (0, 0, 2) and rel = (1, 0, 0) in Bullet's axes
    // the result is (0, 2, 0).
    btVector3 rel = bt::ToBt(worldPoint) - data->rb->getCenterOfMassPosition();
    return bt::FromBt(data->rb->getVelocityInLocalPoint(rel));
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
    return GetPointVelocity(transform().TransformPoint(localPoint));
}

// Callers must have checked that the Bullet body exists. The factors are 0 on frozen axes, so a
// change along those is dropped.
void Rigidbody::ApplyVelocityChange(const Vector3& dv, const Vector3& dw) {
    btRigidBody& rb = *data->rb;
    rb.setLinearVelocity(rb.getLinearVelocity() + bt::ToBt(dv) * rb.getLinearFactor());
    rb.setAngularVelocity(rb.getAngularVelocity() + bt::AxialToBt(dw) * rb.getAngularFactor());
    rb.activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!data->rb || kinematic || !data->inBullet) {
        // A body added since the last step may not be in Bullet yet; flushing builds it now so the
        // force is not lost. The test is repeated because the flush may still leave it out.
        if (data->world && !kinematic) data->world->Flush();
        if (!data->rb || kinematic || !data->inBullet) return;
    }
    btRigidBody& rb = *data->rb;
    switch (mode) {
        case ForceMode::Force: rb.applyCentralForce(bt::ToBt(force)); break;
        // Bullet divides forces by mass, so mass is multiplied in beforehand: 3 m/s^2 on a 2 kg
        // body becomes 6 N.
        case ForceMode::Acceleration: rb.applyCentralForce(bt::ToBt(force * massValue)); break;
        // An impulse acts at once: 10 N*s on 2 kg adds 5 m/s. The helper wakes the body itself,
        // hence the early return.
        case ForceMode::Impulse: ApplyVelocityChange(force / massValue, Vector3::zero()); return;
        case ForceMode::VelocityChange: ApplyVelocityChange(force, Vector3::zero()); return;
    }
    rb.activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!data->rb || kinematic || !data->inBullet) {
        if (data->world && !kinematic) data->world->Flush();
        if (!data->rb || kinematic || !data->inBullet) return;
    }
    btRigidBody& rb = *data->rb;
    btVector3 t = bt::AxialToBt(torque);
    switch (mode) {
        case ForceMode::Force: rb.applyTorque(t); break;
        // The world inertia tensor, obtained by inverting its stored inverse, turns an angular
        // acceleration into the torque that causes it.
        case ForceMode::Acceleration: rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * t); break;
        case ForceMode::Impulse:
            // The inverse inertia turns the impulse into a change of angular velocity;
            // VelocityChange below leaves inertia out.
            rb.setAngularVelocity(rb.getAngularVelocity() + rb.getInvInertiaTensorWorld() * t * rb.getAngularFactor());
            break;
        case ForceMode::VelocityChange:
            rb.setAngularVelocity(rb.getAngularVelocity() + t * rb.getAngularFactor());
            break;
    }
    rb.activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode) {
    AddForce(force, mode);
    // A force through the centre of mass has no arm and adds no spin. With arm (1, 0, 0) and force
    // (0, 10, 0) the torque is (0, 0, 10).
    Vector3 arm = worldPosition - worldCenterOfMass();
    // In our axes the torque of a force is Cross(arm, force) too: the cross product follows the handedness.
    AddTorque(Vector3::Cross(arm, force), mode);
}

void Rigidbody::SetIsKinematic(bool value) {
    if (kinematic == value) return;
    // The velocity and force functions obey the new value at once, but Bullet switches only at the
    // next flush.
    kinematic = value;
    if (data->world) data->world->MarkDirty(*this);
}

void Rigidbody::SetUseGravity(bool value) {
    if (gravity == value) return;
    gravity = value;
    if (!data->rb) return;
    btRigidBody& rb = *data->rb;
    if (value) {
        // While the flag is set, Bullet does not hand world gravity to the body. Clearing it does
        // not restore gravity by itself, so the world's value is set as well.
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        if (data->world) rb.setGravity(bt::ToBt(data->world->gravity));
        // A sleeping body would otherwise hang in place although gravity is back.
        rb.activate(true);
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // The body stores its own gravity, so the flag alone would leave the last value acting.
        rb.setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::SetConstraints(uint32_t bits) {
    // Bits outside the six axis freezes are dropped: 3 becomes 2, since bit 0 has no meaning here.
    constraintBits = bits & FreezeAll;
    if (!data->rb) return;
    btRigidBody& rb = *data->rb;
    detail::ApplyConstraints(rb, constraintBits);
    // Frozen axes also lose the speed they had.
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
}

void Rigidbody::SetFreezeRotation(bool value) {
    // Position freezes are untouched: 2 becomes 114 and then 2 again. Turning it off also clears
    // single rotation axes frozen earlier.
    SetConstraints(value ? (constraintBits | FreezeRotation) : (constraintBits & ~uint32_t(FreezeRotation)));
}

bool Rigidbody::IsSleeping() const {
    return data->rb && data->inBullet && !kinematic && data->rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!data->rb || kinematic) return;
    data->rb->setLinearVelocity(btVector3(0, 0, 0));
    data->rb->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet ignores this call for a body whose deactivation is disabled; such a body loses its
    // speed but stays awake.
    data->rb->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (data->rb && !kinematic) data->rb->activate(true);
}

Vector3 Rigidbody::position() const {
    // A pending MovePosition target is reported as the position already, and the force functions
    // use it through worldCenterOfMass.
    if (data->movePosition) return *data->movePosition;
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (data->moveRotation) return *data->moveRotation;
    return transform().rotation();
}

void Rigidbody::SetPosition(const Vector3& p) { transform().SetPosition(p); }
void Rigidbody::SetRotation(const Quaternion& q) { transform().SetRotation(q); }
// Unlike SetPosition, this leaves the transform alone and only stores a target; a second call
// before it is used replaces the first.
void Rigidbody::MovePosition(const Vector3& p) { data->movePosition = p; }
void Rigidbody::MoveRotation(const Quaternion& q) { data->moveRotation = q.normalized(); }

// Properties go through the setters so that their checks and dirty marks also apply to reflected
// writes. The drag values and maxAngularVelocity are plain fields, and isSleeping has no setter.
void Rigidbody::Reflect(ClassBuilder<Rigidbody>& c) {
    c.Property<float>("mass", [](Rigidbody& r) { return r.mass(); }, [](Rigidbody& r, float v) { r.SetMass(v); });
    c.Field("drag", &Rigidbody::drag);
    c.Field("angularDrag", &Rigidbody::angularDrag);
    c.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
    c.Property<bool>("isKinematic", [](Rigidbody& r) { return r.isKinematic(); },
                     [](Rigidbody& r, bool v) { r.SetIsKinematic(v); });
    c.Property<bool>("useGravity", [](Rigidbody& r) { return r.useGravity(); },
                     [](Rigidbody& r, bool v) { r.SetUseGravity(v); });
    c.Property<bool>("freezeRotation", [](Rigidbody& r) { return r.freezeRotation(); },
                     [](Rigidbody& r, bool v) { r.SetFreezeRotation(v); });
    c.Property<int>("constraints", [](Rigidbody& r) { return int(r.constraints()); },
                    [](Rigidbody& r, int v) { r.SetConstraints(uint32_t(v)); });
    c.Property<Vector3>("velocity", [](Rigidbody& r) { return r.velocity(); },
                        [](Rigidbody& r, Vector3 v) { r.SetVelocity(v); });
    c.Property<Vector3>("angularVelocity", [](Rigidbody& r) { return r.angularVelocity(); },
                        [](Rigidbody& r, Vector3 v) { r.SetAngularVelocity(v); });
    c.Property<Vector3>("centerOfMass", [](Rigidbody& r) { return r.centerOfMass(); },
                        [](Rigidbody& r, Vector3 v) { r.SetCenterOfMass(v); });
    c.Property<bool>("isSleeping", [](Rigidbody& r) { return r.IsSleeping(); });
}

}  // namespace engine

#pragma once
// A rigid body. Its colliders (on its object and on children without a body of their own) form one compound
// shape; its wheel colliders share one raycast vehicle.
//
// Positions, rotations and velocities are world space. Setting the transform, SetPosition or SetRotation
// teleports the body at the next step and keeps its velocity. MovePosition/MoveRotation move a kinematic body
// to the target during the next step (so it pushes what it meets); on a dynamic body they teleport like
// SetPosition. Forces accumulate until the next step; impulses and velocity changes apply at once.
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/PhysicsTypes.h"

namespace engine {

namespace detail {
struct BodyState;
}

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return massValue; }
    void SetMass(float m);
    // In the object's frame (rotated with it, unscaled). Follows the colliders (volume-weighted) until set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    // Linear and angular damping per second: v *= 1 / (1 + drag * dt) every step.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    // Radians per second; the body's spin is clamped to it after each step.
    float maxAngularVelocity = 7.0f;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second, left-handed about each axis
    void SetAngularVelocity(const Vector3& w);
    // Velocity of a world point moving with the body.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode = ForceMode::Force);

    bool isKinematic() const { return kinematic; }
    void SetIsKinematic(bool value);
    bool useGravity() const { return gravity; }
    void SetUseGravity(bool value);
    uint32_t constraints() const { return constraintBits; }
    void SetConstraints(uint32_t bits);
    bool freezeRotation() const { return (constraintBits & FreezeRotation) == FreezeRotation; }
    void SetFreezeRotation(bool value);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // The body's pose (its object's pose as of the last step or teleport).
    Vector3 position() const;
    Quaternion rotation() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<Rigidbody>& c);

    // Engine-layer internals.
    detail::BodyState& state() const { return *data; }

private:
    void ApplyVelocityChange(const Vector3& dv, const Vector3& dw);
    std::unique_ptr<detail::BodyState> data;
    float massValue = 1.0f;
    uint32_t constraintBits = ConstraintsNone;
    bool kinematic = false;
    bool gravity = true;
};

}  // namespace engine

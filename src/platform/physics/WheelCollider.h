#pragma once
// A wheel on a raycast suspension. Every wheel of one Rigidbody joins that body's one raycast vehicle; the
// suspension ray starts at the wheel's center (in its object's local space) and runs down the object's -up for
// suspensionDistance + radius, skipping triggers and the car's own colliders.
//
// A wheel with no Rigidbody above it does nothing until one is added.
//
// Inputs are plain fields read at every step: motorTorque (N*m, drives the wheel along its forward),
// brakeTorque (N*m, holds the wheel against rolling), steerAngle (degrees about the object's up, positive turns
// right). The spring is gravity-compensated with the sprung mass, so at rest the wheel sits at
// suspensionSpring.targetPosition along its travel whatever the stiffness; the spring and damper set how it
// moves about that point. Grip is the friction curves' extremumValue * stiffness: sideways for cornering (and
// the overall limit), forward for how much drive and braking force the tyre can pass.
#include "platform/physics/Collider.h"

namespace engine {

class WheelCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    JointSpring suspensionSpring;
    // Height above the bottom of the resting wheel where tyre forces act; higher means less body roll.
    float forceAppPointDistance = 0.0f;
    float mass = 20.0f;
    float wheelDampingRate = 0.25f;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

    // Rolling speed in revolutions per minute, from the ground speed under the wheel (positive forward).
    float rpm() const;
    bool isGrounded() const;
    bool GetGroundHit(WheelHit& hit) const;
    // Where the wheel is drawn: on the suspension, steered, turned by its rolling.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // The share of the body's mass this wheel carries (the body's mass over its wheel count).
    float sprungMass() const;
    // Kept for callers tuning sub-stepping; the raycast suspension steps once per physics step.
    void ConfigureVehicleSubsteps(float /*speedThreshold*/, int /*stepsBelow*/, int /*stepsAbove*/) {}

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& point) const override;
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale, bool onBody) const override;
    float Volume(const Vector3&) const override { return 0; }
    bool IsWheel() const override { return true; }

    static void Reflect(ClassBuilder<WheelCollider>& c);
};

}  // namespace engine

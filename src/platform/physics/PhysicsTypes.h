#pragma once
// Plain data shared by the physics components, queries and events.
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

enum class ForceMode {
    Force,           // newtons, spread over the step: dv = F / m * dt
    Acceleration,    // m/s^2, ignores mass: dv = a * dt
    Impulse,         // newton-seconds, at once: dv = J / m
    VelocityChange,  // m/s, at once, ignores mass
};

// Per-axis freezes, in world axes; combine with |.
enum RigidbodyConstraints : uint32_t {
    ConstraintsNone = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

// Whether a query reports trigger colliders; UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Surface response. Two touching surfaces combine their values by geometric mean.
struct PhysicMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;    // never null on a hit
    Rigidbody* rigidbody = nullptr;  // the collider's attached body, if any
    Transform* transform = nullptr;  // the body's transform when there is a body, else the collider's
};

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // points from the other collider towards this one
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0;  // negative while penetrating
};

// What one side of a touching pair hears; every field describes the other side.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;     // may be null (a static collider)
    GameObject* gameObject = nullptr;   // the other body's object when it has one, else the collider's
    Transform* transform = nullptr;
    Vector3 relativeVelocity;           // other's velocity minus this one's, at the contact, before the step
    Vector3 impulse;                    // total impulse the step applied to this side
    std::vector<ContactPoint> contacts; // in a stable order
};

// Suspension spring of a wheel. targetPosition is where the wheel rests along its travel: 0 fully extended,
// 1 fully compressed.
struct JointSpring {
    float spring = 35000.0f;  // N/m
    float damper = 4500.0f;   // N*s/m
    float targetPosition = 0.5f;
};

// Tyre grip curve. The raycast suspension uses extremumValue * stiffness as the friction coefficient; the
// other points are kept for code that reads or tunes them.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
};

struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0;         // suspension force, N
    float forwardSlip = 0;   // 0 while gripping; up to 1 while sliding, positive braking, negative driving
    float sidewaysSlip = 0;  // sideways speed over forward speed at the contact (forward speed floored at 1 m/s)
    Collider* collider = nullptr;
};

}  // namespace engine

#pragma once
// The physics of one engine: a Bullet dynamics world stepped once per engine physics step.
//
// One step (Step, after every FixedUpdate):
//   1. bodies and colliders whose transforms code moved are pushed to Bullet (kinematic bodies move, static
//      colliders and dynamic bodies teleport), drag and wheel inputs are applied;
//   2. exactly one simulation substep of dt (the engine owns the fixed step; nothing is interpolated);
//   3. dynamic bodies' poses are written back to their transforms;
//   4. trigger and contact events are raised, ordered by collider creation;
//   5. joints that took more than their break force or torque are broken.
//
// Events. A pair is reported while its shapes are within 1 cm of touching. Trigger pairs raise
// OnTriggerEnter / OnTriggerStay (every step, bodies asleep or not) / OnTriggerExit; solid pairs raise
// OnCollisionEnter / Stay / Exit. Each collider's object hears them, and so does the object of its body when
// the collider sits on a child. They go to every component of an active object, enabled or not, so a disabled
// component can enable itself on a hit. Disabling or destroying a collider, its body or an object forgets its
// pairs without an exit; enabling it again where it overlaps raises enter again. A pair needs at least one side
// on a Rigidbody (dynamic or kinematic): two static colliders never report each other, and a kinematic body
// touches static and kinematic colliders only as a trigger. The layer collision matrix applies to contacts,
// triggers and the bodies' layers (a compound body uses its own object's layer for the matrix).
//
// Queries see colliders added or changed since the last step, but transforms moved by code only after the next
// step or SyncTransforms.
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsTypes.h"

namespace engine {

namespace detail {
struct WorldState;
}

class PhysicsWorld final : public EngineSystem {
public:
    // The newest instance becomes current; destroying it restores the one before.
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* Current();

    void Step(float dt) override;

    Vector3 gravity() const;
    void SetGravity(const Vector3& g);
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool queriesHitTriggers = true;
    // Pushes transforms moved by code to Bullet now, as a step would.
    void SyncTransforms();

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                 uint32_t layerMask, QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       uint32_t layerMask, QueryTriggerInteraction triggers);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                    float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                         QueryTriggerInteraction triggers);
    bool CheckSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggerInteraction triggers);

    // Counts for tests and diagnostics.
    int BodyCount() const;
    int ColliderObjectCount() const;  // static colliders and triggers (each its own Bullet object)

    detail::WorldState& state() const { return *impl; }

private:
    std::unique_ptr<detail::WorldState> impl;
    PhysicsWorld* previous = nullptr;
};

}  // namespace engine

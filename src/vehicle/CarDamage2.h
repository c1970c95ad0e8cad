#pragma once
// Dents the player car's body where it is hit and turns hard impacts into damage on the fuel component.
//
// One crash reaches the car as a contact for every one of its colliders that touches, all in the same physics
// step. The step's contacts are one impact: it counts once, as hard as its hardest contact, and dents once.
#include <cstdint>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine {
class MeshFilter;
class ParticleSystem;
}  // namespace engine

namespace citydrive {

class GasolineControl;

class CarDamage2 : public engine::Component {
public:
    float maxMoveDelta = 1.0f;          // largest vertex shift of one full-force impact, body units
    float maxCollisionStrength = 50.0f; // impact strength that counts as full force
    float YforceDamp = 0.1f;            // kerbs and bumps push from below: soften the vertical part
    float demolutionRange = 0.5f;       // vertices within this distance of the contact move
    float impactDirManipulator = 0.0f;  // 0 away from the impact point .. 1 towards the car's vertical centre line
    float MinVelocityForDMG = 7.0f;     // strictly above this impact speed the damage level grows
    // Impact speed below which nothing happens; set from the vehicle controller at start.
    float minimumCollisionForce = 0.0f;
    float sqrDemRange = 0.25f;

    // The body the fuel component saves: denting must write this very mesh.
    engine::Ref<engine::MeshFilter> bodyMesh;
    engine::Ref<engine::ParticleSystem> Sparks;
    engine::Ref<GasolineControl> gasControl;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Pushes the vertices around `originPos` (world) with a force 0..1.
    void OnMeshForce(const engine::Vector3& originPos, float force);
    // x, y, z the point, w the force.
    void OnMeshForce(const engine::Vector4& originPosAndForce);

    static void Reflect(engine::ClassBuilder<CarDamage2>& c);

private:
    // The damage level an impact of this speed adds.
    float DamageOf(float speed) const;

    std::optional<std::uint64_t> impactStep;  // the physics step of the latest impact
    float impactSpeed = 0.0f;                 // its hardest contact so far
    bool dentReported = false;
};

}  // namespace citydrive

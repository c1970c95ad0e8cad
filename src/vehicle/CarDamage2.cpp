/*
 * Answers a crash in two ways from one collision callback: the speed above MinVelocityForDMG is
 * added to the fuel component's razbitost, and the vertices near the contact are pushed in to form
 * a dent. Start finds the mesh and the fuel component and derives the limits that the later calls
 * compare with. impactStep and impactSpeed remember the latest physics step with an impact, so a
 * harder contact in the same step adds only its excess. Dents are written into the mesh itself and
 * build up from crash to crash.
 */
#include "vehicle/CarDamage2.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CheckCollision.h"
#include "vehicle/GasolineControl.h"

namespace citydrive {

using engine::Vector3;

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void CarDamage2::Start() {
    // Squared once, 0.5 giving 0.25, so the vertex loop needs no square root. A later change to
    // demolutionRange has no effect until this is computed again.
    sqrDemRange = demolutionRange * demolutionRange;
    if (!gasControl) gasControl = GetComponentInParent<GasolineControl>();
    if (!bodyMesh && gasControl) bodyMesh = gasControl->bodyMesh;
    if (!bodyMesh)
        if (engine::Transform* found = transform().FindDescendant("Body"))
            bodyMesh = found->gameObject().GetComponent<engine::MeshFilter>();
    if (!bodyMesh) engine::Debug::LogWarning("CarDamage2 on " + gameObject().name + " has no body mesh to dent");
    // The controller states its threshold as an impulse; the speed change that impulse gives this body is the
    // same threshold as an impact speed.
    if (auto* controller = GetComponent<engine::VehicleController>()) {
        engine::Rigidbody* body = controller->rigid() ? controller->rigid() : GetComponent<engine::Rigidbody>();
        const float mass = body ? body->mass() : 0.0f;
        // An impulse of 8250 on a mass of 1650 gives a threshold speed of 5. Without a positive
        // mass the division is skipped and the earlier threshold stays.
        if (mass > 0.0f) minimumCollisionForce = controller->minimumCollisionForce / mass;
    }
}

void CarDamage2::OnCollisionEnter(const engine::Collision& collision) {
    if (!bodyMesh || collision.contacts.empty()) return;
    const engine::ContactPoint& contact = collision.contacts.front();
    const float v = collision.relativeVelocity.magnitude();
    if (v < minimumCollisionForce) return;
    // Comes before the once-per-step test, so an object hit at or above the threshold is passed on
    // even by a contact that adds no damage.
    if (collision.gameObject) CheckCollision::KnockDown(*collision.gameObject);

    // The car's other colliders in the same crash: it counts once, as hard as its hardest contact, and dents once.
    const std::uint64_t step = gameObject().engine().time().stepCount;
    // impactStep is empty before the first crash and so differs from any step number.
    const bool firstContact = impactStep != step;
    if (!firstContact && v <= impactSpeed) return;
    // The damage this step has already added, read before impactSpeed is overwritten below. With a
    // minimum of 7, contacts at 10 and then 12 add 3 and then 2, 5 in all.
    const float counted = firstContact ? 0.0f : DamageOf(impactSpeed);
    impactStep = step;
    impactSpeed = v;

    if (DamageOf(v) > counted) {
        // Sparks play at the first contact of the step that does damage, which need not be its
        // first contact.
        if (engine::ParticleSystem* sparks = Sparks.get(); sparks && counted == 0.0f) {
            sparks->transform().SetPosition(contact.point);
            sparks->Play();
        }
        if (GasolineControl* gas = gasControl.get()) gas->razbitost += DamageOf(v) - counted;
    }
    if (!firstContact) return;

    Vector3 colRelVel = collision.relativeVelocity;
    colRelVel.y *= YforceDamp;
    const Vector3 colPointToMe = transform().position() - contact.point;
    // The dot product is 1 when the normal points straight at the car's position and shrinks for
    // glancing hits; a negative strength is clamped to zero force below. A level impact at 20,
    // square on, gives 20 / 50 = 0.4.
    const float colStrength = colRelVel.magnitude() * Vector3::Dot(contact.normal, colPointToMe.normalized());
    // Worth a line once, as word that the body dents; every crash after it would only fill the log.
    if (!dentReported) engine::Debug::Log("change mesh");
    dentReported = true;
    OnMeshForce(contact.point, engine::Mathf::Clamp01(colStrength / maxCollisionStrength));
}

float CarDamage2::DamageOf(float speed) const { return std::max(0.0f, speed - MinVelocityForDMG); }

void CarDamage2::OnMeshForce(const engine::Vector4& originPosAndForce) {
    OnMeshForce({originPosAndForce.x, originPosAndForce.y, originPosAndForce.z}, originPosAndForce.w);
}

void CarDamage2::OnMeshForce(const Vector3& originPos, float force) {
    engine::MeshFilter* filter = bodyMesh.get();
    if (!filter) return;
    force = engine::Mathf::Clamp01(force);
    engine::Mesh* mesh = filter->mesh();
    std::vector<Vector3> verts = mesh->vertices();

    const engine::Transform& car = transform();
    const engine::Transform& bodyTransform = filter->transform();
    const Vector3 carScale = car.localScale();
    const Vector3 carPosition = car.position();
    // Turns the world-space push into the car's axes before it is added to a vertex.
    const engine::Quaternion toCar = engine::Quaternion::Inverse(car.rotation());
    const engine::Quaternion bodyRotation = bodyTransform.rotation();
    const Vector3 bodyPosition = bodyTransform.position();

    bool moved = false;
    for (Vector3& vertex : verts) {
        const Vector3 scaledVert = Vector3::Scale(vertex, carScale);
        const Vector3 vertWorldPos = bodyPosition + bodyRotation * scaledVert;
        const Vector3 originToMeDir = vertWorldPos - originPos;
        Vector3 flatVertToCenterDir = carPosition - vertWorldPos;
        flatVertToCenterDir.y = 0.0f;
        const float sqrDistance = originToMeDir.sqrMagnitude();
        // Written as a negation so that a NaN distance is skipped too.
        if (!(sqrDistance < sqrDemRange)) continue;
        // A ratio of squares, so the push fades slowly near the contact: at 0.25 from it with a
        // range of 0.5, 0.0625 / 0.25 = 0.25 leaves 75 per cent of the push.
        const float dist = engine::Mathf::Clamp01(sqrDistance / sqrDemRange);
        const float moveDelta = force * (1.0f - dist) * maxMoveDelta;
        // A vertex at the contact point or on the centre line has no direction: normalized() gives zero then.
        const Vector3 moveDir =
            Vector3::Slerp(originToMeDir, flatVertToCenterDir, impactDirManipulator).normalized() * moveDelta;
        const Vector3 shifted = vertex + toCar * moveDir;
        if (!Finite(shifted)) continue;  // a NaN saved once would stay in the body for good
        vertex = shifted;
        moved = true;
    }
    if (!moved) return;
    mesh->MarkDynamic();
    mesh->SetVertices(std::move(verts));
    // Bounds and normals are worked out from the stored vertices, so both calls must follow
    // SetVertices.
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
}

void CarDamage2::Reflect(engine::ClassBuilder<CarDamage2>& c) {
    c.Field("maxMoveDelta", &CarDamage2::maxMoveDelta)
        .Field("maxCollisionStrength", &CarDamage2::maxCollisionStrength)
        .Field("YforceDamp", &CarDamage2::YforceDamp)
        .Field("demolutionRange", &CarDamage2::demolutionRange)
        .Field("impactDirManipulator", &CarDamage2::impactDirManipulator)
        .Field("MinVelocityForDMG", &CarDamage2::MinVelocityForDMG)
        .Field("minimumCollisionForce", &CarDamage2::minimumCollisionForce)
        .Field("sqrDemRange", &CarDamage2::sqrDemRange);
}

}  // namespace citydrive

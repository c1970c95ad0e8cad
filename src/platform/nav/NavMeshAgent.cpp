/*
 * Connects a component to its slot in the navigation system's crowd. Enabling registers the agent
 * with the current system; disabling or destroying it unregisters it. Most queries look up the
 * crowd agent first and fall back to the transform, zero or an invalid status when there is none.
 * wantsDestination and requestedDestination hold what the game asked for, apart from the crowd's
 * own target state, so a warp can ask for it again.
 */
#include "platform/nav/NavMeshAgent.h"

#include <recastnavigation/DetourCrowd.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavSystem.h"

namespace engine {
namespace {

Vector3 Read(const float* v) { return {v[0], v[1], v[2]}; }

// The stages between asking for a path and having one. A failed target is not among them, so a
// failed search stops being pending.
bool Pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

NavMeshAgent::~NavMeshAgent() {
    if (system) system->Unregister(*this);
}

void NavMeshAgent::OnEnable() {
    // With no current system the agent stays unregistered, and the calls below take their
    // fallbacks.
    if (NavSystem* s = NavSystem::Current()) s->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (system) system->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!system || !system->CrowdAgent(*this)) {
        Debug::LogWarning("SetDestination on " + gameObject().name + ": the agent is not on a navigation mesh");
        return false;
    }
    const Vector3 previousTarget = requestedDestination;
    // RequestTarget is given only the agent, so the target has to be in the field before the call.
    // If the request is refused the old value goes back, and a destination set earlier stays in
    // force.
    requestedDestination = target;
    if (!system->RequestTarget(*this)) {
        requestedDestination = previousTarget;
        return false;
    }
    wantsDestination = true;
    return true;
}

Vector3 NavMeshAgent::destination() const {
    const dtCrowdAgent* ag = system ? system->CrowdAgent(*this) : nullptr;
    // While the crowd holds a target, its own position for it is returned, which can differ from
    // the point passed to SetDestination.
    if (ag && wantsDestination && ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
        ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY)
        return Read(ag->targetPos);
    return wantsDestination ? requestedDestination : transform().position();
}

void NavMeshAgent::ResetPath() {
    // Cleared even when the agent is off the mesh, so a later Warp does not revive the old
    // destination.
    wantsDestination = false;
    if (system && system->CrowdAgent(*this)) system->crowd->resetMoveTarget(crowdIndex);
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* ag = system ? system->CrowdAgent(*this) : nullptr;
    return ag && wantsDestination && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::pathPending() const {
    const dtCrowdAgent* ag = system ? system->CrowdAgent(*this) : nullptr;
    return ag && wantsDestination && Pending(ag->targetState);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    const dtCrowdAgent* ag = system ? system->CrowdAgent(*this) : nullptr;
    // A path still being searched for reads as PathInvalid too; pathPending tells the two apart.
    if (!ag || !wantsDestination || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return NavMeshPathStatus::PathInvalid;
    return ag->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

// Infinity when unregistered, so a test such as remainingDistance() < 1 does not take the agent
// for arrived.
float NavMeshAgent::remainingDistance() const { return system ? system->RemainingDistance(*this) : Mathf::Infinity; }

Vector3 NavMeshAgent::steeringTarget() const {
    const dtCrowdAgent* ag = system ? system->CrowdAgent(*this) : nullptr;
    if (!ag) return transform().position();
    // The first entry of cornerVerts is the next corner; with no corners the agent's own point is
    // returned.
    return Read(ag->ncorners > 0 ? ag->cornerVerts : ag->npos);
}

Vector3 NavMeshAgent::desiredVelocity() const {
    const dtCrowdAgent* ag = system ? system->CrowdAgent(*this) : nullptr;
    // nvel is the velocity after avoidance has adjusted it, while vel below is the actual one.
    return ag ? Read(ag->nvel) : Vector3::zero();
}

Vector3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = system ? system->CrowdAgent(*this) : nullptr;
    return ag ? Read(ag->vel) : Vector3::zero();
}

bool NavMeshAgent::isOnNavMesh() const { return system && system->CrowdAgent(*this); }

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!system) return false;
    // Converts from transform height to mesh height. With baseOffset 0.5, a position at y = 10
    // looks for the mesh near 9.5; if the agent lands at 9.4, the transform goes to 9.9.
    const Vector3 point = position - Vector3(0, baseOffset, 0);
    if (!system->Place(*this, point)) return false;
    if (updatePosition) {
        // Reads back where the agent landed, relying on a successful Place having put it in the
        // crowd.
        const Vector3 placedAt = Read(system->CrowdAgent(*this)->npos);
        transform().SetPosition(placedAt + Vector3(0, baseOffset, 0));
        // Without this the next step would take the warp for a move made by something else.
        lastPlaced = placedAt;
    }
    // Asks again from the new place, using the destination as it was first requested.
    if (wantsDestination) system->RequestTarget(*this);
    return true;
}

Vector3 NavMeshAgent::nextPosition() const {
    const dtCrowdAgent* ag = system ? system->CrowdAgent(*this) : nullptr;
    return ag ? Read(ag->npos) + Vector3(0, baseOffset, 0) : transform().position();
}

void NavMeshAgent::SetNextPosition(const Vector3& position) {
    // The offset comes off here and is added in nextPosition, so both speak in transform heights.
    if (system) system->Follow(*this, position - Vector3(0, baseOffset, 0));
}

void NavMeshAgent::Reflect(ClassBuilder<NavMeshAgent>& c) {
    c.Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("avoidancePriority", &NavMeshAgent::avoidancePriority)
        .Field("areaMask", &NavMeshAgent::areaMask)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Property<Vector3>(
            "destination", [](NavMeshAgent& a) { return a.destination(); },
            [](NavMeshAgent& a, Vector3 v) { a.SetDestination(v); })
        .Property<float>("remainingDistance", [](NavMeshAgent& a) { return a.remainingDistance(); })
        .Property<bool>("hasPath", [](NavMeshAgent& a) { return a.hasPath(); })
        .Property<bool>("isOnNavMesh", [](NavMeshAgent& a) { return a.isOnNavMesh(); })
        .Method("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace engine

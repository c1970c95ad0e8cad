#pragma once
// An agent that walks the current navigation mesh: a DetourCrowd agent that follows a path to its destination,
// steers around other agents and keeps to the areas in its mask.
//
// The crowd moves once per physics step (NavSystem::Step), after every FixedUpdate. With updatePosition the agent
// places its transform there, and a transform moved by anything else (a parent, a teleport, a child re-placed
// every frame) carries the agent along on the next step, keeping its destination. Without it the agent only
// simulates: the game reads desiredVelocity or nextPosition, moves the object itself, and may pull the agent back
// with SetNextPosition. updateRotation turns the transform's yaw toward the velocity at angularSpeed.
//
// A destination is searched for on the next step, so right after SetDestination pathPending is true and hasPath
// false. The agent brakes to stop stoppingDistance before the end of its path (autoBraking plans the deceleration
// from acceleration; without it the agent brakes only once inside stoppingDistance and may overshoot).
//
// avoidancePriority (0 most important .. 99 least) maps to how strongly the agent keeps its distance from others:
// the crowd's avoidance itself is symmetric, so a low-priority agent yields only by keeping further away.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/math/Vector3.h"
#include "platform/nav/NavArea.h"
#include "platform/nav/NavMesh.h"

namespace engine {

class NavSystem;

enum class ObstacleAvoidanceType {
    NoObstacleAvoidance,
    LowQualityObstacleAvoidance,
    MedQualityObstacleAvoidance,
    GoodQualityObstacleAvoidance,
    HighQualityObstacleAvoidance,
};

class NavMeshAgent : public Component {
public:
    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;  // the transform sits this far above the agent's point on the mesh
    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
    int avoidancePriority = 50;
    int areaMask = NavAreas::AllAreas;
    bool updatePosition = true;
    bool updateRotation = true;
    // Halts along the path (braking at acceleration) without forgetting it.
    bool isStopped = false;

    // Asks for a path to the mesh point nearest `target`. False when the agent is not on the mesh or no mesh
    // point is near the target.
    bool SetDestination(const Vector3& target);
    // The mesh point the agent is heading for; its own position when it has no destination.
    Vector3 destination() const;
    void ResetPath();
    bool hasPath() const;
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    // Along the path to its end; infinity without a path.
    float remainingDistance() const;
    // The next corner of the path the agent is steering to.
    Vector3 steeringTarget() const;
    // The velocity the agent wants, avoidance included; the velocity it has after acceleration limits.
    Vector3 desiredVelocity() const;
    Vector3 velocity() const;
    bool isOnNavMesh() const;
    // Places the agent at the mesh point nearest `position` (and the transform with it), keeping its destination.
    bool Warp(const Vector3& position);
    // The simulated position (with baseOffset), which the transform follows when updatePosition is on.
    Vector3 nextPosition() const;
    void SetNextPosition(const Vector3& position);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<NavMeshAgent>& c);

private:
    friend class NavSystem;
    NavSystem* system = nullptr;  // set while registered
    int crowdIndex = -1;          // slot in the system's crowd, -1 when not in it
    bool wantsDestination = false;
    Vector3 requestedDestination;
    Vector3 lastPlaced;  // where the agent last put its transform, to notice moves by others
};

}  // namespace engine

#pragma once
// Navigation in the frame loop: holds the current mesh and the crowd of agents on it.
//
// The crowd advances once per physics step, in Step(dt), after every FixedUpdate and with the fixed step time: the
// game's cars follow their agents from FixedUpdate, avoidance behaves the same at any frame rate, and Update
// already sees the positions of the last step. (Render would be a frame late; the frame's scaled time is split
// into the same steps anyway.)
//
// The mesh belongs to the scene that set it: it is dropped when that scene unloads. The engine owns one system;
// the newest instance is current, and destroying it restores the one before.
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"

class dtCrowd;
struct dtCrowdAgent;

namespace engine {

class NavMeshAgent;

class NavSystem : public EngineSystem {
public:
    NavSystem();
    ~NavSystem() override;
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    static NavSystem* Current();

    // Replaces the mesh; agents are placed on the new one where they stand (and keep their destinations). Null
    // clears it.
    void SetNavMesh(std::shared_ptr<NavMesh> mesh);
    NavMesh* navMesh() const { return mesh.get(); }
    const std::shared_ptr<NavMesh>& sharedNavMesh() const { return mesh; }

    void Step(float dt) override;
    void SceneUnloading() override { SetNavMesh(nullptr); }

    std::size_t agentCount() const { return agents.size(); }

private:
    friend class NavMeshAgent;

    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    // Puts the agent into the crowd at `position` (mesh point nearest it); false when it is off the mesh.
    bool Place(NavMeshAgent& agent, const Vector3& position);
    void RemoveFromCrowd(NavMeshAgent& agent);
    bool RequestTarget(NavMeshAgent& agent);
    // Moves the agent along the surface to where its transform was put, or places it anew if that fails.
    void Follow(NavMeshAgent& agent, const Vector3& position);
    dtCrowdAgent* CrowdAgent(const NavMeshAgent& agent) const;
    int FilterFor(int areaMask);
    void MakeCrowd(int capacity);
    struct Placement {
        NavMeshAgent* agent;
        Vector3 position;  // the agent's simulated point, or its object's when it is not in the crowd
    };
    // Takes every agent out of the crowd (and drops the crowd), remembering where each one was.
    std::vector<Placement> TakeCrowdPositions();
    void Apply(NavMeshAgent& agent, float dt);
    float RemainingDistance(const NavMeshAgent& agent) const;

    std::shared_ptr<NavMesh> mesh;
    struct CrowdDeleter {
        void operator()(dtCrowd* crowd) const;
    };
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;  // declared after the mesh: it goes first
    int capacity = 0;
    std::vector<NavMeshAgent*> agents;  // registered, in order of registration
    std::map<int, int> filterSlots;     // area mask -> crowd query filter
    NavSystem* previous = nullptr;
};

}  // namespace engine

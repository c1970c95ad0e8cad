/*
 * Steers the registered agents with a Detour crowd and writes the outcome to their transforms. A
 * step takes in outside moves of the transforms, hands the crowd fresh parameters, advances it and
 * then copies positions and headings back. An agent's crowdIndex links it to its crowd entry, and
 * -1 means it has none; it stays registered and is tried again in later steps. The crowd is tied
 * to one mesh and a fixed capacity, so a new mesh or a full crowd means building another and
 * placing the agents again.
 */
#include "platform/nav/NavSystem.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshImpl.h"

namespace engine {
namespace {

using navdetail::Floats3;
using navdetail::ToVector;

NavSystem*& CurrentSlot() {
    static NavSystem* current = nullptr;
    return current;
}

constexpr int InitialCapacity = 64;

// Makes masks that differ only above bit 15 share one filter slot: -1 and 0xffff are the same key.
int NormalisedMask(int areaMask) { return areaMask & 0xffff; }

// The transform sits baseOffset above the mesh point; Apply adds the same offset back.
Vector3 AgentPoint(const NavMeshAgent& agent) { return agent.transform().position() - Vector3(0, agent.baseOffset, 0); }

// Speed the agent may have this step: zero when stopped or within stoppingDistance of the end, and with
// autoBraking no more than it can still shed over the distance left.
float AllowedSpeed(const NavMeshAgent& agent, const dtCrowdAgent& ag, bool wantsDestination) {
    if (agent.isStopped) return 0;
    const float top = std::max(0.0f, agent.speed);
    if (!wantsDestination || ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.ncorners == 0) return top;
    // Only when the end is among the corners already known, and the path really ends there.
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) || ag.corridor.getLastPoly() != ag.targetRef)
        return top;
    // Length left in plan view: from the agent to the first corner, then from corner to corner.
    float left = dtVdist2D(ag.npos, &ag.cornerVerts[0]);
    for (int i = 1; i < ag.ncorners; ++i) left += dtVdist2D(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
    if (left <= agent.stoppingDistance) return 0;
    if (!agent.autoBraking) return top;
    // Braking from v at deceleration a takes v² / 2a, so the top speed for a distance d is
    // sqrt(2ad). With acceleration 8 and 4 units left before the stopping distance, that is 8,
    // even if the agent's speed is 10.
    return std::min(top, std::sqrt(2.0f * std::max(0.0f, agent.acceleration) * (left - agent.stoppingDistance)));
}

}  // namespace

void NavSystem::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

NavSystem::NavSystem() : previous(CurrentSlot()) { CurrentSlot() = this; }

NavSystem::~NavSystem() {
    // Agents can outlive the system, so they are detached first and keep no pointer to it.
    for (NavMeshAgent* a : agents) {
        a->system = nullptr;
        a->crowdIndex = -1;
    }
    crowd.reset();
    if (CurrentSlot() == this) CurrentSlot() = previous;
}

NavSystem* NavSystem::Current() { return CurrentSlot(); }

std::vector<NavSystem::Placement> NavSystem::TakeCrowdPositions() {
    std::vector<Placement> out;
    for (NavMeshAgent* a : agents) {
        const dtCrowdAgent* ag = CrowdAgent(*a);
        // An agent that does not write its transform may be simulated far from its object, so the
        // crowd's point is kept for it; for the others the transform decides.
        out.push_back({a, ag && !a->updatePosition ? ToVector(ag->npos) : AgentPoint(*a)});
        // Cleared after the position is read, because CrowdAgent finds the entry through this
        // index.
        a->crowdIndex = -1;
    }
    crowd.reset();
    return out;
}

void NavSystem::SetNavMesh(std::shared_ptr<NavMesh> newMesh) {
    // Must come before the mesh is replaced: the old crowd still refers to the old mesh and is
    // dropped here.
    const std::vector<Placement> everyone = TakeCrowdPositions();
    mesh = std::move(newMesh);
    if (!mesh) return;
    // Leaves room for twice the registered agents, doubling from 64: 40 agents need 80 and get
    // 128.
    int wanted = InitialCapacity;
    while (wanted < int(agents.size()) * 2) wanted *= 2;
    MakeCrowd(wanted);
    // Polygon references belong to one mesh, so destinations are looked up again on the new one.
    for (const Placement& p : everyone)
        if (Place(*p.agent, p.position) && p.agent->wantsDestination) RequestTarget(*p.agent);
}

void NavSystem::MakeCrowd(int newCapacity) {
    // Slots are indices into the filters of one crowd and mean nothing in the next.
    filterSlots.clear();
    crowd.reset(dtAllocCrowd());
    const float maxRadius = std::max(2.0f, mesh->settings().agentRadius * 2);
    if (!crowd || !crowd->init(newCapacity, maxRadius, mesh->detourMesh())) {
        Debug::LogError("Navigation crowd could not be created; agents stay off the mesh");
        crowd.reset();
        capacity = 0;
        return;
    }
    capacity = newCapacity;
    // Low, medium, good and high quality: more velocity samples, steadier steering.
    dtObstacleAvoidanceParams params;
    // Starts from Detour's own defaults and changes just the four fields set in the loop.
    std::memcpy(&params, crowd->getObstacleAvoidanceParams(0), sizeof(params));
    const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        params.velBias = 0.5f;
        params.adaptiveDivs = levels[i][0];
        params.adaptiveRings = levels[i][1];
        params.adaptiveDepth = levels[i][2];
        crowd->setObstacleAvoidanceParams(i, &params);
    }
    // FilterFor falls back to the entry for 0xffff when the slots run out, so the all-areas filter
    // is entered before other masks can fill them.
    FilterFor(NavAreas::AllAreas);
}

// Returns the slot for a mask, filling a new one on first use. Slots are numbered in order and
// stay taken until the crowd is rebuilt, so the map's size is the next free slot.
int NavSystem::FilterFor(int areaMask) {
    const int mask = NormalisedMask(areaMask);
    if (auto it = filterSlots.find(mask); it != filterSlots.end()) return it->second;
    if (int(filterSlots.size()) >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        Debug::LogWarning("More than 16 different agent area masks; the extra ones walk all areas");
        return filterSlots.at(0xffff);
    }
    const int slot = int(filterSlots.size());
    filterSlots[mask] = slot;
    *crowd->getEditableFilter(slot) = navdetail::MakeFilter(mask);
    return slot;
}

namespace {

dtCrowdAgentParams MakeParams(const NavMeshAgent& a, float maxSpeed, int filter) {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = maxSpeed;
    // Both ranges grow with the agent: a radius of 0.5 looks 6 units around for neighbours and
    // walls, and up to 15 ahead when straightening its path.
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    // Maps priority 0 to 99 onto a weight of 0 to 4; 50 gives about 2.02.
    p.separationWeight = 4.0f * float(std::clamp(a.avoidancePriority, 0, 99)) / 99.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (a.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // Selects one of the four presets filled in by MakeCrowd, so the enum values after
        // NoObstacleAvoidance must keep that order.
        p.obstacleAvoidanceType = (unsigned char)(int(a.obstacleAvoidanceType) - 1);
    }
    p.queryFilterType = (unsigned char)filter;
    p.userData = const_cast<NavMeshAgent*>(&a);
    return p;
}

}  // namespace

void NavSystem::Register(NavMeshAgent& agent) {
    agent.system = this;
    // Reset before placing, since Place removes the entry at this index and an old value could
    // point at another agent.
    agent.crowdIndex = -1;
    agent.wantsDestination = false;
    agents.push_back(&agent);
    if (crowd && !Place(agent, AgentPoint(agent)))
        Debug::LogWarning("Navigation agent on " + agent.gameObject().name + " is not close enough to the mesh");
}

void NavSystem::Unregister(NavMeshAgent& agent) {
    RemoveFromCrowd(agent);
    std::erase(agents, &agent);
    agent.system = nullptr;
    agent.wantsDestination = false;
}

// On failure the agent is left without a crowd entry, even if it had one before. The caller asks
// for the destination again, because a new entry starts without a target.
bool NavSystem::Place(NavMeshAgent& agent, const Vector3& position) {
    if (!crowd) return false;
    // Gives up the old entry first, so an agent does not take two places in the crowd.
    RemoveFromCrowd(agent);
    const int filter = FilterFor(agent.areaMask);
    const dtQueryFilter& f = *crowd->getFilter(filter);
    dtNavMeshQuery& query = *NavMeshAccess::Of(*mesh).query;
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(
            query.findNearestPoly(Floats3(position), Floats3(mesh->placementExtents()), &f, &ref, nearest)) ||
        !ref)
        return false;
    const dtCrowdAgentParams params = MakeParams(agent, std::max(0.0f, agent.speed), filter);
    const int index = crowd->addAgent(nearest, &params);
    if (index < 0) {
        // Full: a crowd twice the size, with everyone placed again where they are.
        const std::vector<Placement> everyone = TakeCrowdPositions();
        MakeCrowd(capacity * 2);
        if (!crowd) return false;
        // This agent is skipped here and placed last, at the position asked for. The repeated call
        // also picks its filter again, because the slot found above belonged to the dropped crowd.
        for (const Placement& p : everyone)
            if (p.agent != &agent && Place(*p.agent, p.position) && p.agent->wantsDestination) RequestTarget(*p.agent);
        return Place(agent, position);
    }
    agent.crowdIndex = index;
    // Keeps the requested position, not the snapped one, so that Step does not take the difference
    // for a move of the transform.
    agent.lastPlaced = position;
    return true;
}

void NavSystem::RemoveFromCrowd(NavMeshAgent& agent) {
    if (crowd && agent.crowdIndex >= 0) crowd->removeAgent(agent.crowdIndex);
    agent.crowdIndex = -1;
}

// The pointer is good until the crowd is rebuilt, so fetch it again after a call that may place
// agents.
dtCrowdAgent* NavSystem::CrowdAgent(const NavMeshAgent& agent) const {
    if (!crowd || agent.crowdIndex < 0) return nullptr;
    dtCrowdAgent* ag = crowd->getEditableAgent(agent.crowdIndex);
    return ag && ag->active ? ag : nullptr;
}

// Snaps the destination to the mesh with the agent's own filter. True means the crowd took the
// request; the path itself is worked out during later updates.
bool NavSystem::RequestTarget(NavMeshAgent& agent) {
    dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag) return false;
    const dtQueryFilter& f = *crowd->getFilter(ag->params.queryFilterType);
    dtNavMeshQuery& query = *NavMeshAccess::Of(*mesh).query;
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query.findNearestPoly(Floats3(agent.requestedDestination), Floats3(mesh->placementExtents()), &f,
                                             &ref, nearest)) ||
        !ref)
        return false;
    return crowd->requestMoveTarget(agent.crowdIndex, ref, nearest);
}

void NavSystem::Follow(NavMeshAgent& agent, const Vector3& position) {
    dtCrowdAgent* ag = CrowdAgent(agent);
    if (ag) {
        dtNavMeshQuery& query = *NavMeshAccess::Of(*mesh).query;
        const bool moved =
            ag->corridor.movePosition(Floats3(position), &query, crowd->getFilter(ag->params.queryFilterType));
        const float* reached = ag->corridor.getPos();
        // A short move slides along the surface and keeps the path; a jump or a move into a wall places anew.
        if (moved && dtVdist2D(reached, Floats3(position)) <= std::max(0.05f, ag->params.radius * 0.5f)) {
            // The corridor has already moved, so the simulated position must follow it.
            dtVcopy(ag->npos, reached);
            agent.lastPlaced = position;
            return;
        }
    }
    if (Place(agent, position) && agent.wantsDestination) RequestTarget(agent);
}

void NavSystem::Step(float dt) {
    if (!crowd || !(dt > 0)) return;
    // Rebuilds the filters on each step so that changed area costs reach the crowd.
    for (const auto& [mask, slot] : filterSlots) *crowd->getEditableFilter(slot) = navdetail::MakeFilter(mask);

    for (NavMeshAgent* a : agents) {
        if (!CrowdAgent(*a)) {
            // Off the mesh: try again where the object now is.
            if (Place(*a, AgentPoint(*a)) && a->wantsDestination) RequestTarget(*a);
            if (!CrowdAgent(*a)) continue;
        } else if (a->updatePosition) {
            const Vector3 at = AgentPoint(*a);
            // The limit is a squared length, so moves up to 0.0001 units pass as rounding noise.
            if ((at - a->lastPlaced).sqrMagnitude() > 1e-8f) Follow(*a, at);
        }
        // Fetched again because placing may have changed the index or replaced the whole crowd.
        dtCrowdAgent* ag = CrowdAgent(*a);
        if (!ag) continue;
        // The speed limit is set before the update and so rests on the corners known from the last
        // one.
        const dtCrowdAgentParams params =
            MakeParams(*a, AllowedSpeed(*a, *ag, a->wantsDestination), FilterFor(a->areaMask));
        crowd->updateAgentParameters(a->crowdIndex, &params);
    }

    crowd->update(dt, nullptr);

    for (NavMeshAgent* a : agents) Apply(*a, dt);
}

void NavSystem::Apply(NavMeshAgent& agent, float dt) {
    const dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag) return;
    Transform& t = agent.transform();
    if (agent.updatePosition) {
        const Vector3 at = ToVector(ag->npos);
        t.SetPosition(at + Vector3(0, agent.baseOffset, 0));
        // Matches what AgentPoint will give next step, so the system's own write is not mistaken
        // for an outside move.
        agent.lastPlaced = at;
    }
    if (agent.updateRotation) {
        const Vector3 heading(ag->vel[0], 0, ag->vel[2]);
        // At 0.01 units per second or less the direction is mostly noise, so the rotation stays as
        // it is.
        if (heading.sqrMagnitude() > 1e-4f)
            t.SetRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(heading),
                                                    std::max(0.0f, agent.angularSpeed) * dt));
    }
}

// Infinity stands for an unknown distance: no crowd entry, no destination, no valid target yet, or
// a failed lookup.
float NavSystem::RemainingDistance(const NavMeshAgent& agent) const {
    const dtCrowdAgent* ag = CrowdAgent(agent);
    if (!ag || !agent.wantsDestination || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return Mathf::Infinity;
    const int polys = ag->corridor.getPathCount();
    if (polys == 0) return Mathf::Infinity;
    const int maxCorners = polys + 2;
    std::vector<float> corners(std::size_t(maxCorners) * 3);
    int count = 0;
    const dtNavMeshQuery& query = *NavMeshAccess::Of(*mesh).query;
    // The crowd keeps just the next few corners, so the corners of the whole corridor are worked
    // out here; legs of 3 and 4 after the start add up to 7.
    if (dtStatusFailed(query.findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), polys,
                                              corners.data(), nullptr, nullptr, &count, maxCorners)))
        return Mathf::Infinity;
    float total = count > 0 ? dtVdist(ag->npos, corners.data()) : 0;
    for (int i = 1; i < count; ++i) total += dtVdist(&corners[std::size_t(i - 1) * 3], &corners[std::size_t(i) * 3]);
    return total;
}

}  // namespace engine

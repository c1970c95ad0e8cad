/*
 * Forwards queries to the mesh of the current navigation system, looked up anew on each call, so a
 * replaced mesh is used from the next query on. Outputs are cleared before the lookup, so a call
 * without a mesh returns false and leaves no stale result.
 */
#include "platform/nav/NavMeshQuery.h"

#include "platform/nav/NavSystem.h"

namespace engine {
namespace {

// Null without a system or without a mesh. The pointer is borrowed and does not keep the mesh
// alive.
const NavMesh* CurrentMesh() {
    const NavSystem* system = NavSystem::Current();
    return system ? system->navMesh() : nullptr;
}

}  // namespace

bool NavMeshQuery::SamplePosition(const Vector3& point, float maxDistance, int areaMask, NavMeshHit& hit) {
    hit = NavMeshHit{};
    const NavMesh* mesh = CurrentMesh();
    return mesh && mesh->SamplePosition(point, maxDistance, areaMask, hit);
}

bool NavMeshQuery::CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) {
    path.ClearCorners();
    const NavMesh* mesh = CurrentMesh();
    return mesh && mesh->CalculatePath(from, to, areaMask, path);
}

bool NavMeshQuery::Raycast(const Vector3& from, const Vector3& to, int areaMask, NavMeshHit& hit) {
    hit = NavMeshHit{};
    const NavMesh* mesh = CurrentMesh();
    return mesh && mesh->Raycast(from, to, areaMask, hit);
}

bool NavMeshQuery::FindClosestEdge(const Vector3& point, int areaMask, NavMeshHit& hit) {
    hit = NavMeshHit{};
    const NavMesh* mesh = CurrentMesh();
    return mesh && mesh->FindClosestEdge(point, areaMask, hit);
}

}  // namespace engine

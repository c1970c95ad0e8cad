#pragma once
// Queries on the current navigation mesh (the one the current NavSystem holds), in the usual engine style. With
// no mesh every query finds nothing. See NavMesh for what each one answers.
#include "platform/nav/NavMesh.h"

namespace engine {

struct NavMeshQuery {
    static bool SamplePosition(const Vector3& point, float maxDistance, int areaMask, NavMeshHit& hit);
    static bool CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path);
    static bool Raycast(const Vector3& from, const Vector3& to, int areaMask, NavMeshHit& hit);
    static bool FindClosestEdge(const Vector3& point, int areaMask, NavMeshHit& hit);
};

}  // namespace engine

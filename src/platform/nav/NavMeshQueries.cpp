/*
 * Answers position, path, ray and edge queries on one navigation mesh by way of Detour. A query
 * first resets its output, turns the area mask into a filter and snaps its start to a polygon,
 * since Detour's searches begin from a polygon reference and not from a bare point. References and
 * points then go through Detour calls whose status is checked before their output is read.
 * Detour's query object keeps its search nodes inside itself, so calls on the same mesh must not
 * overlap on different threads.
 */
#include <cfloat>
#include <cstring>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshImpl.h"

namespace engine {
namespace navdetail {

// Detour stores polygon flags in 16 bits, so the mask is cut to that width: -1 becomes 0xffff, and
// 0 lets no polygon pass. The area costs are copied in, so a filter keeps the costs that held when
// it was built.
dtQueryFilter MakeFilter(int areaMask) {
    dtQueryFilter filter;
    filter.setIncludeFlags((unsigned short)(areaMask & 0xffff));
    filter.setExcludeFlags(0);
    for (int area = 0; area < NavAreas::Count; ++area) filter.setAreaCost(area, NavAreas::GetAreaCost(area));
    return filter;
}

}  // namespace navdetail

namespace {

using navdetail::Floats3;
using navdetail::ToVector;

// Size of the polygon buffers. A longer route comes back cut off at the far end, and CalculatePath
// then reports it as partial because its last polygon is not the goal's.
constexpr int MaxPathPolys = 8192;

struct Nearest {
    dtPolyRef ref = 0;
    Vector3 point;
};

// A zero ref stands for both a failed call and an empty search box. The extents are half sizes,
// measured from the point to each side.
Nearest FindNearest(const dtNavMeshQuery& query, const Vector3& point, const Vector3& extents,
                    const dtQueryFilter& filter) {
    Nearest n;
    float nearest[3];
    if (dtStatusFailed(query.findNearestPoly(Floats3(point), Floats3(extents), &filter, &n.ref, nearest))) n.ref = 0;
    // Detour can succeed without finding a polygon, and `nearest` then holds nothing usable, so
    // the ref decides whether it is read.
    if (n.ref) n.point = ToVector(nearest);
    return n;
}

int AreaMaskOf(const dtNavMesh& mesh, dtPolyRef ref) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly))) return 0;
    return NavAreas::MaskOf(poly->getArea());
}

void Miss(NavMeshHit& hit) { hit = NavMeshHit{}; }

// Cost of walking straight from `from` to `to`, or infinity when a boundary or a disallowed area is in the way.
float StraightCost(const dtNavMeshQuery& query, dtPolyRef start, const Vector3& from, const Vector3& to,
                   const dtQueryFilter& filter) {
    // Zeroing leaves the hit with no path buffer and a capacity of 0, so Detour adds up the cost
    // without recording polygons.
    dtRaycastHit hit;
    std::memset(&hit, 0, sizeof(hit));
    // Detour leaves t at FLT_MAX when the ray reaches its end without meeting a wall; another
    // value means it was stopped on the way.
    if (dtStatusFailed(query.raycast(start, Floats3(from), Floats3(to), &filter, DT_RAYCAST_USE_COSTS, &hit)) ||
        hit.t != FLT_MAX)
        return Mathf::Infinity;
    return hit.pathCost;
}

// Detour's search prices a polygon by the midpoints of its edges, so across the large polygons of open ground it
// can prefer a detour; cutting corners where the straight line is clear and no dearer fixes that.
void Shortcut(const dtNavMeshQuery& query, const dtQueryFilter& filter, std::vector<Vector3>& corners,
              std::vector<dtPolyRef>& refs) {
    // Bounds the work: from one corner at most seven shortcuts are tried, reaching up to eight
    // corners ahead.
    constexpr std::size_t Lookahead = 8;
    if (corners.size() < 3) return;
    // legCost[i] is the cost from corner i to i + 1. A leg whose own ray is blocked costs
    // infinity, so a clear, finite line across it wins. Rays start in refs[i], the polygon entered
    // at that corner; the last corner is never a start, so its ref is not used.
    std::vector<float> legCost(corners.size() - 1);
    for (std::size_t i = 0; i + 1 < corners.size(); ++i)
        legCost[i] = StraightCost(query, refs[i], corners[i], corners[i + 1], filter);
    std::vector<Vector3> outCorners{corners[0]};
    std::vector<dtPolyRef> outRefs{refs[0]};
    std::size_t i = 0;
    while (i + 1 < corners.size()) {
        std::size_t next = i + 1;
        // Tries the farthest corner first and stops at the first gain. With five corners and i =
        // 0, j runs 4, 3, 2; if none is cheaper, the path advances to corner 1. The lower bound of
        // i + 2 also keeps the unsigned j from wrapping.
        for (std::size_t j = std::min(corners.size() - 1, i + Lookahead); j >= i + 2; --j) {
            float viaCorners = 0;
            for (std::size_t k = i; k < j; ++k) viaCorners += legCost[k];
            // The small margin keeps rounding from removing corners for no gain: if the legs cost
            // 10, the straight line must cost less than 9.99. A blocked line is infinite and
            // cannot pass.
            if (StraightCost(query, refs[i], corners[i], corners[j], filter) < viaCorners * 0.999f) {
                next = j;
                break;
            }
        }
        outCorners.push_back(corners[next]);
        outRefs.push_back(refs[next]);
        i = next;
    }
    corners = std::move(outCorners);
    refs = std::move(outRefs);
}

}  // namespace

bool NavMesh::SamplePosition(const Vector3& point, float maxDistance, int areaMask, NavMeshHit& hit) const {
    Miss(hit);
    // Written as a negation so that NaN is refused along with zero and negative distances.
    if (!(maxDistance > 0)) return false;
    const dtQueryFilter filter = navdetail::MakeFilter(areaMask);
    // Detour searches a box; the answer must also lie inside the sphere.
    const Nearest n = FindNearest(*impl->query, point, {maxDistance, maxDistance, maxDistance}, filter);
    if (!n.ref) return false;
    const float distance = Vector3::Distance(point, n.point);
    // With maxDistance 1, a point offset by 0.9 on all three axes is inside the box but about 1.56
    // away, so it is refused.
    if (distance > maxDistance) return false;
    hit.position = n.point;
    hit.normal = Vector3::up();
    hit.distance = distance;
    hit.mask = AreaMaskOf(*impl->mesh, n.ref);
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) const {
    path.ClearCorners();
    const dtNavMeshQuery& query = *impl->query;
    const dtQueryFilter filter = navdetail::MakeFilter(areaMask);
    const Nearest start = FindNearest(query, from, placementExtents(), filter);
    const Nearest end = FindNearest(query, to, placementExtents(), filter);
    if (!start.ref || !end.ref) return false;

    std::vector<dtPolyRef> polys(MaxPathPolys);
    int polyCount = 0;
    const dtStatus status = query.findPath(start.ref, end.ref, Floats3(start.point), Floats3(end.point), &filter,
                                           polys.data(), &polyCount, MaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return false;
    Vector3 goal = end.point;
    // The route is partial if it stops in another polygon or if Detour says so itself.
    bool partial = polys[std::size_t(polyCount) - 1] != end.ref || dtStatusDetail(status, DT_PARTIAL_RESULT);
    // The goal is pulled back onto the last polygon reached, so that the corners end inside the
    // polygon chain.
    if (polys[std::size_t(polyCount) - 1] != end.ref) {
        float closest[3];
        if (dtStatusSucceed(
                query.closestPointOnPoly(polys[std::size_t(polyCount) - 1], Floats3(end.point), closest, nullptr)))
            goal = ToVector(closest);
    }

    // A chain of n polygons has n - 1 shared edges, each giving at most one corner, plus the start
    // and the end. Four polygons thus need at most five corners, and there is room for six.
    const int maxCorners = polyCount + 2;
    std::vector<float> corners(std::size_t(maxCorners) * 3);
    std::vector<dtPolyRef> cornerRefs(static_cast<std::size_t>(maxCorners));
    int cornerCount = 0;
    if (dtStatusFailed(query.findStraightPath(Floats3(start.point), Floats3(goal), polys.data(), polyCount,
                                              corners.data(), nullptr, cornerRefs.data(), &cornerCount, maxCorners)) ||
        cornerCount == 0)
        return false;
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back(ToVector(&corners[std::size_t(i) * 3]));
    // Shortcut indexes corners and refs together, so the unused tail must go before the call.
    cornerRefs.resize(std::size_t(cornerCount));
    Shortcut(query, filter, path.corners, cornerRefs);
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

bool NavMesh::Raycast(const Vector3& from, const Vector3& to, int areaMask, NavMeshHit& hit) const {
    Miss(hit);
    const dtNavMeshQuery& query = *impl->query;
    const dtQueryFilter filter = navdetail::MakeFilter(areaMask);
    const Nearest start = FindNearest(query, from, placementExtents(), filter);
    // A start off the mesh counts as blocked on the spot: the result is true, with distance 0 at
    // `from`.
    if (!start.ref) {
        hit.position = from;
        hit.distance = 0;
        hit.hit = true;
        return true;
    }
    float t = 0, normal[3] = {0, 0, 0};
    std::vector<dtPolyRef> visited(MaxPathPolys);
    int visitedCount = 0;
    if (dtStatusFailed(query.raycast(start.ref, Floats3(start.point), Floats3(to), &filter, &t, normal, visited.data(),
                                     &visitedCount, MaxPathPolys)))
        return false;
    // t is the fraction of the way to the wall, and FLT_MAX if there is none. From x = 0 to x =
    // 10, t = 0.4 puts the hit at x = 4.
    const bool blocked = t <= 1.0f;
    Vector3 point = blocked ? Vector3::LerpUnclamped(start.point, to, t) : to;
    // The ray is flat; the surface height comes from the last polygon it crossed.
    if (visitedCount > 0) {
        float height = 0;
        // If the height lookup fails, the y taken from the straight line stays.
        if (dtStatusSucceed(query.getPolyHeight(visited[std::size_t(visitedCount) - 1], Floats3(point), &height)))
            point.y = height;
        hit.mask = AreaMaskOf(*impl->mesh, visited[std::size_t(visitedCount) - 1]);
    }
    hit.position = point;
    hit.normal = blocked ? ToVector(normal) : Vector3::zero();
    // Measured from the caller's point, not from the snapped start, so it includes the snapping
    // offset.
    hit.distance = Vector3::Distance(from, point);
    hit.hit = blocked;
    return blocked;
}

bool NavMesh::FindClosestEdge(const Vector3& point, int areaMask, NavMeshHit& hit) const {
    Miss(hit);
    const dtNavMeshQuery& query = *impl->query;
    const dtQueryFilter filter = navdetail::MakeFilter(areaMask);
    const Nearest start = FindNearest(query, point, placementExtents(), filter);
    if (!start.ref) return false;
    float distance = 0, position[3], normal[3];
    // The search radius is 100, and Detour returns that radius as the distance when it meets no
    // wall, so 100 or more means no edge was found. The distance counts from the snapped start.
    if (dtStatusFailed(
            query.findDistanceToWall(start.ref, Floats3(start.point), 100.0f, &filter, &distance, position, normal)) ||
        distance >= 100.0f)
        return false;
    hit.position = ToVector(position);
    hit.normal = ToVector(normal);
    hit.distance = distance;
    hit.mask = AreaMaskOf(*impl->mesh, start.ref);
    hit.hit = true;
    return true;
}

}  // namespace engine

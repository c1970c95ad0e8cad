// Queries on the test world: nearest points, paths around the wall, area masks and costs, surface rays.
#include "NavTestSupport.h"
#include "platform/core/Log.h"

namespace navtest {
namespace {

// Asks a NavMesh directly for points, paths, rays and edges, with no engine or agent involved.
// Each test gets the mesh from WorldMesh() and compares answers with positions worked out from the
// world's layout: a floor reaching 50 m from the origin, a wall from (-1, -20) to (1, 20) in x and
// z, pavement beyond 40 m, and an island off the floor. Walkable ground ends 0.5 m before walls
// and outer edges. Area costs are global, so the destructor resets them after a test that changes
// them.
class NavQueries : public ::testing::Test {
protected:
    NavQueries() {
        Debug::SetEcho(false);
        mesh = WorldMesh();
    }
    ~NavQueries() override {
        NavAreas::Reset();
        Debug::SetEcho(true);
    }
    std::shared_ptr<NavMesh> mesh;
};

TEST_F(NavQueries, WorldBuildsIntoSeveralTiles) {
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->tileCount(), 4);
    EXPECT_GT(mesh->polygonCount(), 0);
}

struct SampleCase {
    const char* name;
    Vector3 point;
    float maxDistance;
    bool found;
    Vector3 expected;  // when found
    float tolerance;
};

TEST_F(NavQueries, SamplePositionFindsTheNearestPointWithinTheRadiusOnly) {
    // The expected points follow from the 0.5 m margin. From (60, 0, 0) the nearest ground is at
    // 50 - 0.5 = 49.5, which is 10.5 m away: within 20 but not within 5. Inside the wall at x =
    // -0.2 the left side is 1.3 m away and the right side 1.7, so the answer is -1.5.
    const SampleCase cases[] = {
        {"above the floor", {10, 5, 10}, 40, true, {10, 0, 10}, 0.15f},
        {"above the floor, radius too small", {10, 5, 10}, 4, false, {}, 0},
        {"beyond the edge", {60, 0, 0}, 20, true, {49.5f, 0, 0}, 0.3f},
        {"beyond the edge, radius too small", {60, 0, 0}, 5, false, {}, 0},
        {"far away", {200, 0, 0}, 40, false, {}, 0},
        {"inside the wall: beside it, not on it", {-0.2f, 1.5f, 0}, 20, true, {-1.5f, 0, 0}, 0.3f},
        {"above the wall: its top is not walkable", {0.2f, 3.5f, 5}, 40, true, {1.5f, 0, 5}, 0.3f},
        {"on the island", {0, 0, 65}, 1, true, {0, 0, 65}, 0.15f},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        EXPECT_EQ(mesh->SamplePosition(c.point, c.maxDistance, NavAreas::AllAreas, hit), c.found);
        // A miss has to write the result as well: hit is false and the distance infinity, not left
        // over or 0.
        EXPECT_EQ(hit.hit, c.found);
        if (!c.found) {
            EXPECT_EQ(hit.distance, Mathf::Infinity);
            continue;
        }
        EXPECT_NEAR(hit.position.x, c.expected.x, c.tolerance);
        EXPECT_NEAR(hit.position.y, c.expected.y, 0.25f);
        EXPECT_NEAR(hit.position.z, c.expected.z, c.tolerance);
        // The distance is measured in three dimensions from the point asked about, so height
        // counts: from (10, 5, 10) to the floor it is about 5.
        EXPECT_NEAR(hit.distance, Vector3::Distance(c.point, hit.position), 1e-3f);
        EXPECT_LE(hit.distance, c.maxDistance);
    }
}

TEST_F(NavQueries, SamplePositionKeepsToTheMaskAndReportsTheArea) {
    NavMeshHit hit;
    ASSERT_TRUE(mesh->SamplePosition({45, 0, 0}, 10, NavAreas::AllAreas, hit));
    EXPECT_EQ(hit.mask, NavAreas::MaskOf(NavAreas::Pavement));
    EXPECT_NEAR(hit.distance, 0, 0.25f);  // the surface sits up to a cell height above the ground

    ASSERT_TRUE(mesh->SamplePosition({45, 0, 0}, 10, NavAreas::MaskOf(NavAreas::Walkable), hit));
    EXPECT_EQ(hit.mask, NavAreas::MaskOf(NavAreas::Walkable));
    EXPECT_NEAR(hit.position.x, 40, 0.3f);  // areas meet without a gap: only walls are kept a radius away

    EXPECT_FALSE(mesh->SamplePosition({45, 0, 0}, 10, 0, hit));
}

TEST_F(NavQueries, PathGoesAroundTheWall) {
    const Vector3 from{-20, 0, 0}, to{20, 0, 0};
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath(from, to, NavAreas::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(Flat(path.corners.front(), from), 0.1f);
    EXPECT_LT(Flat(path.corners.back(), to), 0.1f);
    for (std::size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(SegmentCrossesRect(path.corners[i - 1], path.corners[i], -1, 1, -20, 20)) << "segment " << i;
    // Around either end of the wall: at least twice the diagonal to (0, 20).
    EXPECT_GT(path.Length(), 2 * std::hypot(20.0f, 20.0f));
    // Bending at (-1.5, 20.5) and (1.5, 20.5) gives 2 * hypot(18.5, 20.5) + 3 = 58.2 m, which lies
    // between the limits of 56.6 and 59.4.
    EXPECT_LT(path.Length(), 2 * std::hypot(21.0f, 21.0f));
}

TEST_F(NavQueries, PathRestrictedToPavementFollowsTheL) {
    const Vector3 from{10, 0, 45}, to{45, 0, 10};
    NavMeshPath open, pavement;
    ASSERT_TRUE(mesh->CalculatePath(from, to, NavAreas::AllAreas, open));
    ASSERT_TRUE(mesh->CalculatePath(from, to, NavAreas::MaskOf(NavAreas::Pavement), pavement));
    EXPECT_EQ(pavement.status, NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(open.Length(), Vector3::Distance(from, to), 0.5f);  // straight across the road
    for (const Vector3& corner : pavement.corners) EXPECT_TRUE(InPavement(corner)) << corner.ToString();
    // Round the inside corner of the L at (40, 40) instead of across the road.
    EXPECT_GT(pavement.Length(), open.Length() + 10);

    // Road only: both ends are on pavement, more than the placement reach from any road.
    NavMeshPath road;
    EXPECT_FALSE(mesh->CalculatePath(from, to, NavAreas::MaskOf(NavAreas::Walkable), road));
    EXPECT_EQ(road.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(road.corners.empty());
}

TEST_F(NavQueries, AreaCostsSteerPathsOffExpensiveAreas) {
    const Vector3 from{-45, 0, 45}, to{45, 0, 45};
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath(from, to, NavAreas::AllAreas, path));
    EXPECT_EQ(path.corners.size(), 2u);  // straight along the pavement

    // Dear pavement: the path cuts down to the road and runs along its edge (z = 40).
    NavAreas::SetAreaCost(NavAreas::Pavement, 20);
    ASSERT_TRUE(mesh->CalculatePath(from, to, NavAreas::AllAreas, path));
    ASSERT_GE(path.corners.size(), 4u);
    for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) EXPECT_NEAR(path.corners[i].z, 40, 0.05f);
}

TEST_F(NavQueries, PathToUnreachableIslandIsPartialAndEndsNearest) {
    NavMeshPath path;
    // A partial path still returns true, so callers have to read the status to learn whether the
    // goal was reached. The path ends at the floor's edge, 50 - 0.5 = 49.5. False is left for
    // cases such as a start that is off the mesh.
    ASSERT_TRUE(mesh->CalculatePath({0, 0, 30}, {0, 0, 65}, NavAreas::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_NEAR(path.corners.back().z, 49.5f, 0.3f);
    EXPECT_NEAR(path.corners.back().x, 0, 0.5f);

    EXPECT_FALSE(mesh->CalculatePath({200, 0, 0}, {0, 0, 0}, NavAreas::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

struct RayCase {
    const char* name;
    Vector3 from, to;
    bool blocked;
    Vector3 stop;  // where it stops (the target when not blocked)
    // The zero vector means that the normal is not checked.
    Vector3 normal;
};

TEST_F(NavQueries, RaycastStopsAtBoundaries) {
    const RayCase cases[] = {
        {"into the wall", {-20, 0, 0}, {20, 0, 0}, true, {-1.5f, 0, 0}, {-1, 0, 0}},
        {"past the wall's end", {-20, 0, 30}, {20, 0, 30}, false, {20, 0, 30}, {}},
        {"off the floor's edge", {-20, 0, 0}, {-60, 0, 0}, true, {-49.5f, 0, 0}, {1, 0, 0}},
        {"starting off the mesh", {200, 0, 0}, {0, 0, 0}, true, {200, 0, 0}, {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        // True means that something stopped the ray, not that the way is clear. A start off the
        // mesh counts as blocked on the spot, so the position stays at the start and the distance
        // is 0.
        EXPECT_EQ(mesh->Raycast(c.from, c.to, NavAreas::AllAreas, hit), c.blocked);
        EXPECT_EQ(hit.hit, c.blocked);
        EXPECT_LT(Flat(hit.position, c.stop), 0.3f) << hit.position.ToString();
        EXPECT_NEAR(hit.distance, Vector3::Distance(c.from, hit.position), 1e-3f);
        if (c.normal != Vector3::zero()) {
            // The normal points from the boundary back to the walkable side, against the ray: a
            // ray going toward +x meets the wall with normal -x.
            EXPECT_GT(Vector3::Dot(hit.normal, c.normal), 0.95f) << hit.normal.ToString();
        }
    }
}

TEST_F(NavQueries, ClosestEdgeIsTheWallBeside) {
    NavMeshHit hit;
    ASSERT_TRUE(mesh->FindClosestEdge({-4, 0, 0}, NavAreas::AllAreas, hit));
    EXPECT_NEAR(hit.position.x, -1.5f, 0.3f);
    // From x = -4 to the wall's margin at x = -1.5.
    EXPECT_NEAR(hit.distance, 2.5f, 0.3f);
    EXPECT_FALSE(mesh->FindClosestEdge({200, 0, 0}, NavAreas::AllAreas, hit));
}

}  // namespace
}  // namespace navtest

// What becomes walkable: winding, slope, obstacles lying on the ground; refused input; determinism across threads.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "NavTestSupport.h"
#include "platform/core/Log.h"

namespace navtest {
namespace {

namespace fs = std::filesystem;

// Builds small meshes from hand-made sources and asks where one can stand on them. Walkable does
// the common round: build, then look for a surface within half a metre of a point. The other tests
// call NavMesh::Build themselves, because they look at the distance to the surface, the logged
// messages, a null result or the saved bytes. The fixture turns log echo off for each test and on
// again afterwards.
class NavMeshBuild : public ::testing::Test {
protected:
    NavMeshBuild() { Debug::SetEcho(false); }
    ~NavMeshBuild() override { Debug::SetEcho(true); }

    static bool Walkable(const std::vector<NavMeshBuildSource>& sources, const Vector3& point,
                         const NavMeshSettings& settings = {}) {
        auto mesh = NavMesh::Build(sources, settings);
        EXPECT_NE(mesh, nullptr);
        NavMeshHit hit;
        // EXPECT_NE above records a failed build but lets the function go on, so the pointer is
        // tested again before use. The small radius keeps ground elsewhere from answering for this
        // point.
        return mesh && mesh->SamplePosition(point, 0.5f, NavAreas::AllAreas, hit);
    }
};

TEST_F(NavMeshBuild, OnlyFacesWoundClockwiseFromAboveAreGround) {
    NavMeshBuildSource up = NavMeshBuildSource::Quad(0, 0, 10, 10, 0, NavAreas::Walkable);
    NavMeshBuildSource down = up;
    down.indices = {0, 2, 1, 0, 3, 2};
    EXPECT_TRUE(Walkable({up}, {5, 0, 5}));
    EXPECT_FALSE(Walkable({down}, {5, 0, 5}));
}

TEST_F(NavMeshBuild, SlopesSteeperThanMaxSlopeAreNotWalkable) {
    // Gentle enough that Recast's own step check (maxClimb between cells) lets them all through.
    struct Case {
        float degrees, maxSlope;
        bool walkable;
    } cases[] = {{10, 20, true}, {30, 45, true}, {30, 20, false}, {25, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees, max " << c.maxSlope);
        NavMeshSettings settings;
        settings.maxSlope = c.maxSlope;
        const float rise = 10 * std::tan(c.degrees * Mathf::Deg2Rad);
        NavMeshBuildSource ramp;
        // Seen from above, in x and z, the corners run (0, 0), (0, 10), (10, 10), (10, 0), which
        // is clockwise, so the slope alone decides. For 30 degrees the rise is 5.77 m and the
        // point probed below is (5, 2.89, 5).
        ramp.vertices = {{0, 0, 0}, {0, rise, 10}, {10, rise, 10}, {10, 0, 0}};
        ramp.indices = {0, 1, 2, 0, 2, 3};
        EXPECT_EQ(Walkable({ramp}, {5, rise / 2, 5}, settings), c.walkable);
    }
}

TEST_F(NavMeshBuild, FlatObstacleOnTheGroundCutsAHole) {
    const std::vector<NavMeshBuildSource> sources = {
        NavMeshBuildSource::Quad(-10, -10, 10, 10, 0, NavAreas::Walkable),
        NavMeshBuildSource::Quad(-2, -2, 2, 2, 0, NavAreas::NotWalkable),
    };
    auto mesh = NavMesh::Build(sources, NavMeshSettings{});
    ASSERT_NE(mesh, nullptr);
    NavMeshHit hit;
    ASSERT_TRUE(mesh->SamplePosition({0, 0, 0}, 5, NavAreas::AllAreas, hit));
    // The patch lies at the same height as the ground and still wins over it. From its centre the
    // nearest ground is 2 m of patch plus 0.5 m of radius away.
    EXPECT_NEAR(hit.distance, 2.5f, 0.3f);  // the patch plus the agent's radius
}

TEST_F(NavMeshBuild, UnusableSettingsAreRefusedWithAnError) {
    struct Case {
        const char* name;
        void (*spoil)(NavMeshSettings&);
    } cases[] = {
        {"cell size 0", [](NavMeshSettings& s) { s.cellSize = 0; }},
        {"tile too small", [](NavMeshSettings& s) { s.tileSize = 8; }},
        {"vertical walls", [](NavMeshSettings& s) { s.maxSlope = 90; }},
        {"no height", [](NavMeshSettings& s) { s.agentHeight = -1; }},
        {"too many tiles", [](NavMeshSettings& s) { s.cellSize = 0.001f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshSettings settings;
        // Each case spoils one field of otherwise default settings, so that field alone explains
        // the refusal. At a cell size of 0.001 the 100 m floor would need 100,000 cells along each
        // side.
        c.spoil(settings);
        LogCapture log;
        EXPECT_EQ(NavMesh::Build(WorldSources(), settings), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

TEST_F(NavMeshBuild, BrokenSourceIsSkippedAndTheRestBuilt) {
    NavMeshBuildSource broken = NavMeshBuildSource::Quad(20, 20, 30, 30, 0, NavAreas::Walkable);
    // The quad's corners are numbered 0 to 3, so 9 points past them. The message names the source
    // by its zero-based place in the list, hence source 1.
    broken.indices[4] = 9;
    LogCapture log;
    auto mesh =
        NavMesh::Build({NavMeshBuildSource::Quad(0, 0, 10, 10, 0, NavAreas::Walkable), broken}, NavMeshSettings{});
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(log.Count("source 1 is skipped"), 1);
    NavMeshHit hit;
    EXPECT_TRUE(mesh->SamplePosition({5, 0, 5}, 0.5f, NavAreas::AllAreas, hit));
    EXPECT_FALSE(mesh->SamplePosition({25, 0, 25}, 0.5f, NavAreas::AllAreas, hit));

    // Nothing to walk on is an empty mesh, not a failure.
    auto empty = NavMesh::Build({}, NavMeshSettings{});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->polygonCount(), 0);
    EXPECT_FALSE(empty->SamplePosition({0, 0, 0}, 40, NavAreas::AllAreas, hit));
}

TEST_F(NavMeshBuild, SameMeshWhateverTheThreadCount) {
    TempFolder folder;
    auto bytesBuiltWith = [&](int threads) {
        NavMeshSettings settings = WorldSettings();
        settings.buildThreads = threads;
        auto mesh = NavMesh::Build(WorldSources(), settings);
        const fs::path file = folder.path / ("mesh-" + std::to_string(threads));
        // A failure is recorded with EXPECT, since ASSERT can't be used in a lambda that returns a
        // value. The size check below then keeps two empty files from passing as equal.
        EXPECT_TRUE(mesh && mesh->Save(file));
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string one = bytesBuiltWith(1);
    EXPECT_GT(one.size(), 1000u);
    EXPECT_EQ(one, bytesBuiltWith(4));
}

}  // namespace
}  // namespace navtest

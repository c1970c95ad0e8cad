// The guidance line on the navigation test world (a floor with a wall in the middle), and the arrow turning to
// the line's first bend.
#include "../platform/core/EngineFixture.h"
#include "../platform/nav/NavTestSupport.h"
#include "jobs/BusController.h"
#include "jobs/CarPath.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavSystem.h"
#include "platform/render/LineRenderer.h"

namespace jobstest {
namespace {

using namespace engine;
using citydrive::BusController;
using citydrive::CarPath;

// Places a car with a hidden LineRenderer and a CarPath on the test mesh, then checks the drawn
// route as the target or the car changes. The tests share one rhythm: Aim writes the target,
// frames are stepped until a route update has run, and then the line and the path's buffers are
// read. Aim steps no frames itself, so assertions about a new target belong after Update. The last
// test hands the same CarPath to a BusController, which turns an arrow toward the route's second
// point.
class GuidanceLine : public enginetest::EngineTest {
protected:
    GuidanceLine() {
        NavSystem::Current()->SetNavMesh(navtest::WorldMesh());
        GameObject* car = engine.CreateObject("Car");
        car->transform().SetPosition({-20, 0.5f, 0});
        line = car->AddComponent<LineRenderer>();
        // Starts hidden, so a line found enabled later was switched on during the stepped frames.
        line->SetEnabled(false);
        path = car->AddComponent<CarPath>();
    }
    ~GuidanceLine() override { NavAreas::Reset(); }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02);
    }
    // Long enough for one route update, whatever the phase.
    void Update() { Steps(16); }
    void Aim(const Vector3& target) { path->target = target; }

    LineRenderer* line = nullptr;
    CarPath* path = nullptr;
};

TEST_F(GuidanceLine, DrawsTheRouteAroundTheWallFromTheCarsMeshPoint) {
    Aim({20, 0, 0});
    // 14 frames of 0.02 s are 0.28 s, still too early; two more make 0.32 s, by which the first
    // update has run.
    Steps(14);
    EXPECT_FALSE(line->enabled());  // the first update waits for the interval
    Steps(2);
    ASSERT_TRUE(line->enabled());
    // The straight way along z = 0 would cross the wall, so the route needs at least one bend
    // between its two ends.
    ASSERT_GE(line->positionCount(), 3);
    EXPECT_EQ(path->pathLength, line->positionCount());
    EXPECT_EQ(path->linePositions.size(), size_t(CarPath::BufferSlots));
    EXPECT_LT(navtest::Flat(line->GetPosition(0), {-20, 0, 0}), 0.3f);
    EXPECT_LT(navtest::Flat(line->GetPosition(line->positionCount() - 1), {20, 0, 0}), 0.3f);
    for (int i = 0; i + 1 < line->positionCount(); ++i) {
        EXPECT_EQ(path->linePositions[size_t(i)], line->GetPosition(i));
        EXPECT_FALSE(navtest::SegmentCrossesRect(line->GetPosition(i), line->GetPosition(i + 1), -1, 1, -20, 20))
            << "segment " << i;
    }
}

TEST_F(GuidanceLine, NoDestinationOrAOneCornerRouteHidesTheLine) {
    Aim({20, 0, 0});
    Update();
    ASSERT_TRUE(line->enabled());
    Aim(Vector3::zero());
    Update();
    EXPECT_FALSE(line->enabled());

    Aim({20, 0, 0});
    Update();
    ASSERT_TRUE(line->enabled());
    Aim(path->firstPoint);  // already there: the route is the car's own point
    Update();
    EXPECT_EQ(path->path.corners.size(), 1u);
    EXPECT_FALSE(line->enabled());
}

TEST_F(GuidanceLine, OffTheMeshTheLineKeepsItsLastShape) {
    Aim({20, 0, 0});
    Update();
    ASSERT_TRUE(line->enabled());
    const std::vector<Vector3> drawn = line->positions();
    path->transform().SetPosition({400, 0, 400});
    // The target changes along with the position, so a fresh route would differ from the saved
    // shape and equality shows that none was drawn.
    Aim({-30, 0, -30});
    Update();
    EXPECT_TRUE(line->enabled());
    EXPECT_EQ(line->positions(), drawn);
}

TEST_F(GuidanceLine, TheArrowTurnsTowardTheFirstBendWhileShown) {
    auto* hud = engine.CreateObject("Hud")->AddComponent<BusController>();
    GameObject* arrow = engine.CreateObject("Arrow");
    arrow->transform().SetPosition({-20, 3, 0});
    arrow->SetActive(false);
    hud->arrow = &arrow->transform();
    hud->carPathControl = path;
    Aim({20, 0, 0});
    Update();
    ASSERT_TRUE(line->enabled());
    // Index 0 is the car's own mesh point, so index 1 is the first bend. The arrow sits at y = 3,
    // so this direction also slopes down.
    const Vector3 toBend = path->linePositions[1] - arrow->transform().position();
    EXPECT_EQ(arrow->transform().rotation(), Quaternion::identity());  // hidden, it stays put

    arrow->SetActive(true);
    Steps(1);
    const float firstStep = Quaternion::Angle(Quaternion::identity(), arrow->transform().rotation());
    const float fullTurn = Quaternion::Angle(Quaternion::identity(), Quaternion::LookRotation(toBend));
    EXPECT_NEAR(firstStep, fullTurn * 0.02f * BusController::ArrowTurnRate, 0.5f);  // eased, not snapped
    Steps(100);
    EXPECT_LT(Vector3::Angle(arrow->transform().forward(), toBend), 1.0f);
}

}  // namespace
}  // namespace jobstest

// Return to road: onto the navigation mesh when it is within 30 units, upright with the heading kept, standing.
#include "VehicleFixture.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavSystem.h"

namespace vehicletest {
namespace {

class VehicleReturnToRoad : public VehicleTest {
protected:
    VehicleReturnToRoad() {
        // A 40 m square of road around the origin.
        mesh = NavMesh::Build({NavMeshBuildSource::Quad(-20, -20, 20, 20, 0, NavAreas::Walkable)}, NavMeshSettings{});
        NavSystem::Current()->SetNavMesh(mesh);
        VehicleInputHub::SetCurrent(&hub);
    }
    // Tumbles the car to `at` / `pose`, asks for the return and runs the frame that does it.
    void Return(Car& car, const Vector3& at, const Vector3& euler) {
        car.root->transform().SetPositionAndRotation(at, Quaternion::Euler(euler));
        Steps(1);
        car.body->SetVelocity({3, -2, 1});  // spin would turn it during the step before the return
        hub.returnToRoad = true;
        Steps(1);
    }
    std::shared_ptr<NavMesh> mesh;
};

TEST_F(VehicleReturnToRoad, LandsAboveTheNearestRoadUprightAndStill) {
    ASSERT_TRUE(mesh && mesh->polygonCount() > 0);
    struct Case {
        Vector3 at, euler;
        Vector3 expected;  // where it should end up (the height is checked with the mesh's voxel slack)
        float heading;
    };
    const Case cases[] = {
        {{5, 4, 5}, {40, 30, 0}, {5, 1.5f, 5}, 30},          // nose up above the road
        {{30, 2, 0}, {0, -60, 180}, {19.5f, 1.5f, 0}, -60},  // on its roof beside the road: to the edge
        {{8, 4, -8}, {90, 120, 0}, {8, 1.5f, -8}, 120},      // standing on its nose
        {{-8, 4, 8}, {-90, 120, 0}, {-8, 1.5f, 8}, 120},     // and on its tail
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.euler.ToString());
        LogCapture log;
        Car car = MakeCar("Car", {0, 0, 0});
        Return(car, c.at, c.euler);
        EXPECT_FALSE(hub.returnToRoad);
        EXPECT_TRUE(log.Contains("Return to road"));
        const Vector3 p = car.position();
        EXPECT_NEAR(p.x, c.expected.x, 0.6f);
        EXPECT_NEAR(p.z, c.expected.z, 0.6f);
        EXPECT_GE(p.y, 1.5f - 0.01f);
        EXPECT_LE(p.y, 1.5f + 0.3f);
        EXPECT_NEAR(car.root->transform().up().y, 1, 1e-4f);
        EXPECT_NEAR(Mathf::DeltaAngle(car.heading(), c.heading), 0, 0.5f);
        EXPECT_LT(car.body->velocity().magnitude(), 1e-4f);
        EXPECT_LT(car.body->angularVelocity().magnitude(), 1e-4f);
        engine.Destroy(car.root);
        Steps(1);
    }
}

TEST_F(VehicleReturnToRoad, FarFromAnyRoadOnlySetsTheCarUpright) {
    Car car = MakeCar("Car", {100, 0, 100});
    LogCapture log;
    Return(car, {100, 3, 100}, {0, -60, 180});
    const Vector3 before = car.position();
    EXPECT_FALSE(hub.returnToRoad);
    EXPECT_TRUE(log.Contains("Return to road"));
    EXPECT_NEAR(before.x, 100, 0.1f);  // where the frame's step left it
    EXPECT_NEAR(before.z, 100, 0.1f);
    EXPECT_NEAR(before.y, 3, 0.05f);
    EXPECT_NEAR(car.root->transform().up().y, 1, 1e-4f);
    EXPECT_NEAR(Mathf::DeltaAngle(car.heading(), -60), 0, 0.5f);
    // It drops back onto its wheels from there.
    Steps(100);
    EXPECT_NEAR(car.position().y, 0, 0.1f);
    EXPECT_NEAR(car.position().x, before.x, 0.05f);
}

}  // namespace
}  // namespace vehicletest

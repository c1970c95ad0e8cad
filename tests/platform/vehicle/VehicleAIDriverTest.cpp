// The AI driver base: taking over the controller, waypoints, chasing, the sleeping mode, replaceable steps.
#include <algorithm>

#include "VehicleFixture.h"

namespace vehicletest {
namespace {

class VehicleAIDriverTest : public VehicleTest {
protected:
    // Waypoints on a circle about `center`, clockwise seen from above (so the car keeps turning right).
    void Ring(VehicleAIDriver& ai, const Vector3& center, float radius, int count) {
        for (int i = 0; i < count; ++i) {
            const float a = float(i) / float(count) * 2 * Mathf::PI;
            const Vector3 at = center + Vector3{std::sin(a), 0, std::cos(a)} * radius;
            ai.waypoints.push_back(&Make("Waypoint", at)->transform());
        }
    }
};

TEST_F(VehicleAIDriverTest, TakesOverItsControllerAndReachesItsParts) {
    Car car = MakeCar("Traffic", {0, 0, 0}, 0, CarOptions{.aiDriver = true});
    VehicleAIDriver& ai = *car.ai;
    EXPECT_TRUE(car.controller->externalController);
    EXPECT_EQ(ai.carController(), car.controller);
    EXPECT_EQ(ai.rigid(), car.body);
    ASSERT_EQ(ai.Wheels().size(), 4u);
    for (const VehicleWheelSlot& w : ai.Wheels()) {
        ASSERT_TRUE(w.collider);
        EXPECT_EQ(w.transform, &w.collider->transform());
        ASSERT_TRUE(w.model);
        EXPECT_EQ(w.model->gameObject().name, w.transform->gameObject().name + "Mesh");
    }
    ai.SetDriverAids(false);
    VehicleController& c = *car.controller;
    EXPECT_FALSE(c.ABS || c.TCS || c.ESP || c.steeringHelper || c.tractionHelper);
    ai.SetDirection(-1);
    EXPECT_EQ(c.direction, -1);
    EXPECT_EQ(ai.direction(), -1);
    ai.SetControllerEnabled(false);
    EXPECT_FALSE(c.enabled());
}

TEST_F(VehicleAIDriverTest, FollowsARingOfWaypointsAtItsMaximumSpeed) {
    Car car = MakeCar("Traffic", {0, 0, -25}, -90, CarOptions{.aiDriver = true});
    VehicleAIDriver& ai = *car.ai;
    Ring(ai, {0, 0, 0}, 25, 12);
    ai.currentWaypoint = 7;  // the one just ahead of the car at the bottom of the ring
    ai.maximumSpeed = 30;
    float slowest = 100, fastest = 0, widest = 0, narrowest = 100;
    for (int i = 0; i < 1500; ++i) {
        Steps(1);
        if (i < 500) continue;  // up to speed
        slowest = std::min(slowest, car.controller->speed);
        fastest = std::max(fastest, car.controller->speed);
        const float r = std::hypot(car.position().x, car.position().z);
        widest = std::max(widest, r);
        narrowest = std::min(narrowest, r);
    }
    EXPECT_GE(ai.lap, 1);
    EXPECT_GE(ai.totalWaypointPassed, 12);
    EXPECT_GT(slowest, 25);
    EXPECT_LT(fastest, 33);
    EXPECT_LT(widest, 28);
    EXPECT_GT(narrowest, 18);
}

TEST_F(VehicleAIDriverTest, ChasesItsTargetAndStopsWithoutOne) {
    Car car = MakeCar("Pursuer", {0, 0, 0}, 0, CarOptions{.aiDriver = true});
    VehicleAIDriver& ai = *car.ai;
    ai.aiType = AIType::ChasePlayer;
    GameObject* target = Make("Player", {30, 0, 40});
    ai.targetChase = &target->transform();
    ai.maximumSpeed = 40;
    const Transform& goal = target->transform();
    const float time = StepUntil(20, [&] { return Vector3::Distance(car.position(), goal.position()) < 5; });
    EXPECT_LT(time, 15);
    engine.Destroy(target);
    Steps(1);
    EXPECT_FALSE(ai.targetChase);
    EXPECT_LT(StepUntil(10, [&] { return car.controller->speed < 0.5f; }), 10);
    EXPECT_FLOAT_EQ(car.controller->brakeInput, 1);
}

TEST_F(VehicleAIDriverTest, ReversingHandsTheThrottleToTheBrakePedal) {
    Car car = MakeCar("Traffic", {0, 0, 0}, 0, CarOptions{.aiDriver = true});
    Ring(*car.ai, {0, 0, 40}, 5, 4);
    car.ai->maximumSpeed = 10;
    car.ai->SetDirection(-1);
    Steps(100);
    EXPECT_LT(car.forwardSpeed(), -1);
    EXPECT_FLOAT_EQ(car.controller->brakeInput, car.ai->gasInput);
    EXPECT_FLOAT_EQ(car.controller->gasInput, car.ai->brakeInput);
    EXPECT_EQ(car.controller->direction, -1);  // an AI car never flips its own direction
}

TEST_F(VehicleAIDriverTest, ASleepingCarIsKinematicLeftAloneAndGetsItsSpeedBackOnWaking) {
    Car car = MakeCar("Traffic", {0, 0, 0}, 0, CarOptions{.aiDriver = true});
    VehicleAIDriver& ai = *car.ai;
    Ring(ai, {0, 0, 60}, 50, 8);
    ai.maximumSpeed = 30;
    Steps(100);
    ASSERT_GT(car.controller->speed, 15);

    ai.SetSleeping(true);
    EXPECT_TRUE(ai.isSleeping());
    EXPECT_TRUE(car.body->isKinematic());
    car.controller->gasInput = 0.123f;
    car.root->transform().SetPosition({200, 0, 0});  // moved by code, as a far-away car is
    Steps(50);
    EXPECT_FLOAT_EQ(car.controller->gasInput, 0.123f);  // the AI step is skipped too
    EXPECT_NEAR(car.position().y, 0, 1e-4f);
    EXPECT_NEAR(car.position().x, 200, 1e-4f);

    // The wheel meshes go where the rays meet the ground; out of reach they hang at full travel.
    ai.AlignWheelsToGround();
    for (const VehicleWheelSlot& w : ai.Wheels()) EXPECT_NEAR(w.model->position().y, w.collider->radius, 0.01f);
    car.root->transform().SetPosition({200, 2, 0});
    ai.AlignWheelsToGround();
    for (const VehicleWheelSlot& w : ai.Wheels())
        EXPECT_NEAR(w.model->position().y, w.transform->position().y - w.collider->suspensionDistance, 1e-3f);
    car.root->transform().SetPosition({200, 0, 0});

    ai.GiveSpeed(36);  // kept until the body is dynamic again
    ai.SetSleeping(false);
    EXPECT_FALSE(car.body->isKinematic());
    EXPECT_NEAR(car.forwardSpeed(), 10, 0.01f);
    Steps(1);
    EXPECT_NEAR(car.forwardSpeed(), 10, 0.5f);
}

// A game driver that replaces one step: it never lets go of the brake.
class ParkedDriver : public VehicleAIDriver {
public:
    int steps = 0;
    void HoldSpeed() override {
        ++steps;
        gasInput = 0;
        brakeInput = 1;
    }
};

TEST_F(VehicleAIDriverTest, AGameDriverReplacesAStepAndKeepsTheRest) {
    Car car = MakeCar("Parked", {0, 0, 0});
    auto* driver = car.root->AddComponent<ParkedDriver>();
    EXPECT_TRUE(car.controller->externalController);
    GameObject* ahead = Make("Ahead", {10, 0, 30});
    driver->waypoints.push_back(&ahead->transform());
    Steps(50);
    EXPECT_EQ(driver->steps, 50);
    EXPECT_GT(driver->steerInput, 0.1f);  // the base still steers for the waypoint
    EXPECT_FLOAT_EQ(car.controller->brakeInput, 1);
    EXPECT_LT(car.controller->speed, 0.5f);
}

}  // namespace
}  // namespace vehicletest

// Wheel colliders on a raycast suspension: ride height, grip inside trigger zones, driving, braking, steering.
#include "PhysicsFixture.h"
#include "platform/physics/WheelCollider.h"

namespace physicstest {
namespace {

// A 1200 kg car: a 1.8 x 0.6 x 4 m box, wheels of radius 0.35 at (+-0.8, 0, +-1.3) with 0.3 m of travel resting
// halfway, so the body settles 0.15 + 0.35 = 0.5 m above the road.
struct Car {
    Rigidbody* body;
    WheelCollider* wheels[4];  // front left, front right, rear left, rear right
};

class PhysicsWheel : public PhysicsTest {
protected:
    static constexpr float RideHeight = 0.5f;

    // Spawning at y 1 leaves the car above its rest height, so each test must step the world until
    // the suspension has settled before it measures anything.
    Car MakeCar(const Vector3& at) {
        Car car{};
        GameObject* root = Make("Car", at);
        root->AddComponent<BoxCollider>()->SetSize({1.8f, 0.6f, 4});
        car.body = root->AddComponent<Rigidbody>();
        car.body->SetMass(1200);
        // The order matters: Drive powers indices 2 and 3 and steers 0 and 1, so the front pair
        // must come first.
        const Vector3 mounts[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            // The wheels are placed in world space and parented afterwards, so the mounts hold as
            // local offsets only because the root is not rotated and parenting keeps the world
            // position.
            GameObject* w = Make("Wheel" + std::to_string(i), at + mounts[i]);
            w->transform().SetParent(&root->transform());
            car.wheels[i] = w->AddComponent<WheelCollider>();
            car.wheels[i]->radius = 0.35f;
            car.wheels[i]->suspensionDistance = 0.3f;
        }
        return car;
    }
    void Drive(Car& car, float motor, float brake, float steer) {
        for (int i = 0; i < 4; ++i) {
            // Each call writes all three inputs on all four wheels, so passing 0 clears what an
            // earlier call had set.
            car.wheels[i]->motorTorque = i >= 2 ? motor : 0;
            car.wheels[i]->brakeTorque = brake;
            car.wheels[i]->steerAngle = i < 2 ? steer : 0;
        }
    }
    static float Speed(const Car& car) { return car.body->velocity().magnitude(); }
};

TEST_F(PhysicsWheel, CarRestsAtItsRideHeightOnTheWheels) {
    Ground();
    Car car = MakeCar({0, 1, 0});
    Steps(150);
    EXPECT_NEAR(car.body->position().y, RideHeight, 0.002f);
    EXPECT_NEAR(car.body->transform().up().y, 1, 1e-4f);
    for (WheelCollider* w : car.wheels) {
        EXPECT_TRUE(w->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().name, "Ground");
        // Each wheel carries a quarter of the weight, 1200 x 9.81 / 4 = 2943 N; the tolerance of
        // 30 is about one percent.
        EXPECT_NEAR(hit.force, 1200 * 9.81f / 4, 30);
        EXPECT_NEAR(hit.point.y, 0, 1e-4f);
        Vector3 p;
        Quaternion q;
        w->GetWorldPose(p, q);
        EXPECT_NEAR(p.y, 0.35f, 0.003f);  // the wheel centre sits one radius above the road
        EXPECT_NEAR(w->sprungMass(), 300, 1e-3f);
    }
}

TEST_F(PhysicsWheel, CarInsideALargeTriggerZoneKeepsItsHeightAndGetsStayEveryStep) {
    Ground();
    Car car = MakeCar({0, 1, 0});
    Steps(150);
    const float outside = car.body->position().y;

    Car other = MakeCar({50, 1, 0});
    // The zone spans y -1 to 3, so it encloses the car and the road beneath it, and the suspension
    // has to find the ground through the trigger.
    BoxCollider* zone = StaticBox("Zone", {50, 1, 0}, {20, 4, 20}, true);
    auto* zoneLog = zone->gameObject().AddComponent<EventLog>();
    auto* carLog = other.body->gameObject().AddComponent<EventLog>();
    Steps(150);
    EXPECT_NEAR(other.body->position().y, outside, 0.001f);
    for (WheelCollider* w : other.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().name, "Ground");
    }
    // Five more seconds at rest (asleep for most of it): a stay on every one of the 250 steps.
    zoneLog->lines.clear();
    carLog->lines.clear();
    Steps(250);
    EXPECT_TRUE(other.body->IsSleeping());
    // An exact count also rules out extra events, such as one stay for each wheel.
    EXPECT_EQ(zoneLog->Count("TriggerStay:Car"), 250);
    EXPECT_EQ(carLog->Count("TriggerStay:Zone"), 250);
    EXPECT_NEAR(other.body->position().y, outside, 0.001f);
    // And it still drives out of its sleep.
    Drive(other, 300, 0, 0);
    // One second at about 1.43 m/s^2 covers roughly 0.71 m, which clears the 0.5 m limit only if
    // the torque wakes the body almost at once.
    Steps(50);
    EXPECT_GT(other.body->position().z, 0.5f);
}

TEST_F(PhysicsWheel, MotorTorqueDrivesForwardBrakeTorqueStopsIt) {
    Ground();
    Car car = MakeCar({0, 1, 0});
    Steps(50);
    Drive(car, 300, 0, 0);
    Steps(150);  // 3 s: two driven wheels, 2 x 300 / 0.35 N on 1200 kg is about 1.4 m/s^2
    EXPECT_NEAR(car.body->velocity().z, 1.43f * 3, 0.6f);
    EXPECT_GT(car.body->position().z, 4.5f);
    EXPECT_NEAR(car.body->position().x, 0, 0.05f);
    EXPECT_GT(car.wheels[2]->rpm(), 50);  // about 4.3 m/s on a 0.35 m wheel: 117 rpm
    Drive(car, 0, 1500, 0);
    Steps(100);
    EXPECT_LT(Speed(car), 0.1f);
    float stoppedAt = car.body->position().z;
    // The brakes stay on for this further second, so the car must hold its place and not creep.
    Steps(50);
    EXPECT_NEAR(car.body->position().z, stoppedAt, 0.02f);
    EXPECT_NEAR(car.body->position().y, RideHeight, 0.01f);
}

TEST_F(PhysicsWheel, SameDriveGivesTheSamePosesInAnotherEngine) {
    struct Outcome {
        Vector3 position;
        Quaternion rotation;
        int hits;
    };
    // Each call makes its own engine before building the scene. The outcome holds values rather
    // than pointers, so the first result can still be compared after that engine has gone.
    auto run = [this] {
        Engine other;
        Ground();
        Car car = MakeCar({0, 1, 0});
        Car second = MakeCar({3, 1, 3});  // close enough to collide as they turn
        auto* log = car.body->gameObject().AddComponent<EventLog>();
        Drive(car, 300, 0, 20);
        Drive(second, 250, 0, -15);
        Steps(300);
        // The position comes from one car and the rotation from the other, so a difference in
        // either can show.
        return Outcome{car.body->position(), second.body->rotation(), log->Count("CollisionEnter:Car")};
    };
    Outcome first = run();
    Outcome again = run();
    // Without a collision the comparison would say nothing about repeatable contacts. The poses
    // below are compared exactly, with no tolerance.
    EXPECT_GE(first.hits, 1);
    EXPECT_EQ(first.position.x, again.position.x);
    EXPECT_EQ(first.position.z, again.position.z);
    EXPECT_EQ(first.rotation.y, again.rotation.y);
    EXPECT_EQ(first.rotation.w, again.rotation.w);
}

TEST_F(PhysicsWheel, PooledCarComesBackOnItsWheelsAndADestroyedOneLeavesNothing) {
    Ground();
    Car car = MakeCar({0, 1, 0});
    Steps(50);
    LogCapture log;
    car.body->gameObject().SetActive(false);
    Steps(5);
    EXPECT_EQ(world().BodyCount(), 0);
    // Moved while inactive, the car must take up the new position when it is activated, then drop
    // onto its suspension again.
    car.body->transform().SetPosition({10, 1, 0});
    car.body->gameObject().SetActive(true);
    Steps(100);
    EXPECT_NEAR(car.body->position().y, RideHeight, 0.002f);
    EXPECT_NEAR(car.body->position().x, 10, 1e-3f);
    for (WheelCollider* w : car.wheels) EXPECT_TRUE(w->isGrounded());
    Destroy(&car.body->gameObject());
    // The counts are read after one step, which gives the destruction time to take effect.
    Steps(1);
    EXPECT_EQ(world().BodyCount(), 0);
    EXPECT_EQ(world().ColliderObjectCount(), 1);  // the ground
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(PhysicsWheel, PositiveSteerAngleTurnsRight) {
    Ground();
    Car car = MakeCar({0, 1, 0});
    Steps(50);
    Drive(car, 300, 0, 25);
    Steps(200);
    Vector3 forward = car.body->transform().forward();
    EXPECT_GT(forward.x, 0.3f);
    EXPECT_GT(car.body->position().x, 0.5f);
    Vector3 p;
    Quaternion q;
    car.wheels[0]->GetWorldPose(p, q);
    EXPECT_NEAR(Quaternion::Angle(car.body->rotation(), q) > 0 ? 1 : 0, 1, 0);
    // This dot product is the sine of the steering angle: sin 25 degrees is about 0.42, while a
    // wheel turned left would give a negative value.
    EXPECT_GT(Vector3::Dot(q * Vector3::forward(), car.body->transform().right()), 0.3f);  // steered right
}

}  // namespace
}  // namespace physicstest

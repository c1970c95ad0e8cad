// The mirror between our axes and Bullet's: round trips, and that gravity, rays and torques point the right way.
#include "platform/physics/BulletConvert.h"

#include "PhysicsFixture.h"

namespace physicstest {
namespace {

TEST(PhysicsConvert, PointsAndRotationsRoundTripAndKeepTheirMeaning) {
    const Vector3 points[] = {{1, 2, 3}, {-4.5f, 0, 7}, {0, -1, -2}};
    const Quaternion rotations[] = {Quaternion::Euler(0, 90, 0), Quaternion::Euler(30, -45, 10),
                                    Quaternion::AngleAxis(120, Vector3(1, 1, 0))};
    for (const Vector3& p : points) {
        EXPECT_EQ(bt::FromBt(bt::ToBt(p)), p);
        EXPECT_EQ(bt::AxialFromBt(bt::AxialToBt(p)), p);
        for (const Quaternion& q : rotations) {
            EXPECT_EQ(bt::FromBt(bt::ToBt(q)), q);
            // Rotating then converting equals converting then rotating: the mapping keeps what a rotation does.
            btVector3 turned = btTransform(bt::ToBt(q)) * bt::ToBt(p);
            EXPECT_EQ(bt::FromBt(turned), q * p);
        }
    }
    // Yaw 90 turns forward to the right in our axes; the same rotation in Bullet does the mirrored thing.
    btVector3 forward = btTransform(bt::ToBt(Quaternion::Euler(0, 90, 0))) * bt::ToBt(Vector3::forward());
    EXPECT_EQ(bt::FromBt(forward), Vector3::right());
}

class PhysicsAxes : public PhysicsTest {};

TEST_F(PhysicsAxes, GravityPullsDownAndVelocityMovesAlongOurAxes) {
    Rigidbody* body = DynamicSphere("Ball", {0, 10, 0});
    Steps(1);
    body->SetVelocity({1, 0, 2});
    Steps(50);
    Vector3 p = body->position();
    EXPECT_LT(p.y, 10 - 4.0f);  // about half of 9.81 m in one second
    EXPECT_NEAR(p.x, 1.0f, 0.05f);
    EXPECT_NEAR(p.z, 2.0f, 0.05f);
    EXPECT_LT(body->velocity().y, -9.0f);
}

TEST_F(PhysicsAxes, RayAlongForwardHitsTheFaceFacingIt) {
    StaticBox("Wall", {0, 0, 10}, {4, 4, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_EQ(hit.point, Vector3(0, 0, 9));
    EXPECT_EQ(hit.normal, Vector3::back());
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
}

TEST_F(PhysicsAxes, TorqueAboutUpYawsForwardToTheRight) {
    Physics::SetGravity(Vector3::zero());
    Rigidbody* body = DynamicBox("Spinner", {0, 0, 0});
    body->angularDrag = 0;
    body->AddTorque({0, 1, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(body->angularVelocity().y, 1.0f, 1e-4f);
    Steps(25);  // half a second at 1 rad/s
    Vector3 forward = body->transform().forward();
    EXPECT_NEAR(forward.x, std::sin(0.5f), 1e-2f);
    EXPECT_NEAR(forward.z, std::cos(0.5f), 1e-2f);
    // The same turn from a force: pushing the front to the right.
    Rigidbody* other = DynamicBox("Pushed", {10, 0, 0});
    other->angularDrag = 0;
    other->AddForceAtPosition({1, 0, 0}, {10, 0, 1}, ForceMode::VelocityChange);
    EXPECT_GT(other->angularVelocity().y, 0);
}

}  // namespace
}  // namespace physicstest

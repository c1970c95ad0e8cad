// Fixed joints: holding, breaking under a pull, and the break callback.
#include "PhysicsFixture.h"
#include "platform/physics/FixedJoint.h"

namespace physicstest {
namespace {

struct BreakListener : Component {
    std::vector<float> forces;
    void OnJointBreak(float force) override { forces.push_back(force); }
};

class PhysicsJoint : public PhysicsTest {};

TEST_F(PhysicsJoint, HoldsBelowItsBreakForceAndBreaksAbove) {
    Physics::SetGravity(Vector3::zero());
    Rigidbody* anchor = DynamicBox("Anchor", {0, 5, 0}, {1, 1, 1}, 1);
    anchor->SetConstraints(FreezeAll);
    Rigidbody* hook = DynamicBox("Hook", {0, 5, 1.5f}, {1, 1, 1}, 2);
    auto* joint = hook->gameObject().AddComponent<FixedJoint>();
    joint->SetConnectedBody(anchor);
    joint->breakForce = 100;
    auto* listener = hook->gameObject().AddComponent<BreakListener>();
    // 60 N is held: the hook stays where it was joined.
    for (int i = 0; i < 20; ++i) {
        hook->AddForce({0, 0, 60});
        Steps(1);
    }
    EXPECT_TRUE(listener->forces.empty());
    EXPECT_NEAR(hook->position().z, 1.5f, 0.01f);
    ASSERT_NE(hook->GetComponent<FixedJoint>(), nullptr);
    // 300 N breaks it: the callback hears about the force, the joint goes, the hook flies off.
    for (int i = 0; i < 20; ++i) {
        hook->AddForce({0, 0, 300});
        Steps(1);
    }
    ASSERT_EQ(listener->forces.size(), 1u);
    EXPECT_GT(listener->forces[0], 100);
    EXPECT_EQ(hook->GetComponent<FixedJoint>(), nullptr);
    EXPECT_GT(hook->position().z, 2.0f);
    EXPECT_GT(hook->velocity().z, 1.0f);
}

TEST_F(PhysicsJoint, JointToTheWorldHoldsAgainstGravityAndItsBodiesDoNotCollide) {
    Rigidbody* lamp = DynamicBox("Lamp", {0, 5, 0}, {1, 1, 1}, 3);
    lamp->gameObject().AddComponent<FixedJoint>();
    Rigidbody* shade = DynamicBox("Shade", {0, 4.5f, 0}, {1, 1, 1}, 1);  // overlapping, joined: no push apart
    shade->gameObject().AddComponent<FixedJoint>()->SetConnectedBody(lamp);
    auto* log = shade->gameObject().AddComponent<EventLog>();
    Steps(50);
    EXPECT_NEAR(lamp->position().y, 5, 0.01f);
    EXPECT_NEAR(shade->position().y, 4.5f, 0.01f);
    EXPECT_EQ(log->Count("CollisionEnter:Lamp"), 0);
}

}  // namespace
}  // namespace physicstest

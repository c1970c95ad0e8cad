// Rigid bodies: force modes, constraints, drag and spin limits, teleports, kinematic moves, sleep, compounds.
#include "PhysicsFixture.h"
#include "platform/physics/WheelCollider.h"

namespace physicstest {
namespace {

// Gravity is off for every test here, so speed changes come from what the test does; tests that
// need a fall switch it back on themselves.
class PhysicsBody : public PhysicsTest {
protected:
    PhysicsBody() { Physics::SetGravity(Vector3::zero()); }
    // Angular drag is zeroed so that a spin is not damped between the push and the check. Each
    // call starts at the same spot, so a test that makes several bodies has to move them apart.
    Rigidbody* Free(float mass) {
        Rigidbody* b = DynamicBox("Body", {0, 5, 0}, {1, 1, 1}, mass);
        b->angularDrag = 0;
        return b;
    }
};

TEST_F(PhysicsBody, ForceModesChangeVelocityByTheirAmounts) {
    struct Case {
        ForceMode mode;
        float expected;  // dv after one 0.02 s step for a push of 10 on a 4 kg body
    } cases[] = {
        {ForceMode::Force, 10.0f / 4 * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 4},
        {ForceMode::VelocityChange, 10.0f},
    };
    float x = 0;
    for (const Case& c : cases) {
        Rigidbody* body = Free(4);
        // Bodies of earlier cases stay in the world, so each new one goes 5 m further along x (5,
        // 10, 15, 20) instead of overlapping them.
        body->transform().SetPosition({x += 5, 5, 0});
        Steps(1);
        body->AddForce({0, 0, 10}, c.mode);
        Steps(1);
        EXPECT_NEAR(body->velocity().z, c.expected, 1e-4f) << int(c.mode);
        EXPECT_NEAR(body->velocity().x, 0, 1e-6f);
        // Forces last one step only.
        Steps(1);
        EXPECT_NEAR(body->velocity().z, c.expected, 1e-4f) << int(c.mode);
    }
}

// A yaw of 90 degrees turns the body's own forward axis to world +x, so a push of (0, 0, 3) in its
// frame must read (3, 0, 0). The velocity is read without another step, so the change has to show
// at once.
TEST_F(PhysicsBody, RelativeForceFollowsTheBodysRotation) {
    Rigidbody* body = Free(1);
    body->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Steps(1);
    body->AddRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
    EXPECT_EQ(body->velocity(), Vector3(3, 0, 0));
}

TEST_F(PhysicsBody, FrozenAxesDoNotMove) {
    Rigidbody* body = Free(1);
    body->SetConstraints(FreezeRotationX | FreezeRotationZ | FreezePositionY);
    Steps(1);
    // Torque and force push on all three axes each, so the frozen ones are really tested while
    // yaw, x and z must still respond.
    body->AddTorque({5, 5, 5}, ForceMode::VelocityChange);
    body->AddForce({1, 1, 1}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_NEAR(body->angularVelocity().x, 0, 1e-6f);
    EXPECT_NEAR(body->angularVelocity().z, 0, 1e-6f);
    EXPECT_GT(body->angularVelocity().y, 4);
    EXPECT_EQ(body->velocity(), Vector3(1, 0, 1));
    EXPECT_NEAR(body->position().y, 5, 1e-5f);
    Vector3 up = body->transform().up();
    EXPECT_NEAR(up.y, 1, 1e-4f);  // only yaw happened
}

TEST_F(PhysicsBody, DragSlowsAndSpinIsClampedToMaxAngularVelocity) {
    Rigidbody* body = Free(1);
    body->drag = 1;
    body->maxAngularVelocity = 2;
    Steps(1);
    body->SetVelocity({10, 0, 0});
    body->SetAngularVelocity({0, 50, 0});
    Steps(1);
    // 10 / 1.02 is about 9.804. The tolerance of 0.001 is tight enough to tell this form of
    // damping from 10 * (1 - 0.02) = 9.8 and from an exponential decay, 9.802.
    EXPECT_NEAR(body->velocity().x, 10 / (1 + 0.02f), 1e-3f);
    EXPECT_NEAR(body->angularVelocity().magnitude(), 2, 1e-3f);
}

// The jump of 50 m must not be read as motion, which over one 0.02 s step would be 2500 m/s. The z
// position still advances by 1 m/s * 0.02 s = 0.02 m.
TEST_F(PhysicsBody, TeleportByTransformKeepsVelocity) {
    Rigidbody* body = Free(1);
    Steps(1);
    body->SetVelocity({0, 0, 1});
    body->transform().SetPosition({50, 5, 0});
    Steps(1);
    EXPECT_NEAR(body->position().x, 50, 1e-4f);
    EXPECT_NEAR(body->position().z, 0.02f, 1e-4f);
    EXPECT_EQ(body->velocity(), Vector3(0, 0, 1));
}

TEST_F(PhysicsBody, KinematicMovePositionPushesADynamicBody) {
    GameObject* pusher = Make("Pusher", {0, 0.5f, -2});
    pusher->AddComponent<BoxCollider>();
    auto* kinematic = pusher->AddComponent<Rigidbody>();
    kinematic->SetIsKinematic(true);
    Rigidbody* crate = Free(1);
    crate->transform().SetPosition({0, 0.5f, 0});
    for (int i = 1; i <= 40; ++i) {
        // The 40 targets lie 0.05 m apart, a pace of 2.5 m/s, and end at z = 0. Working each one
        // out from i keeps rounding errors from adding up.
        kinematic->MovePosition({0, 0.5f, -2 + 0.05f * float(i)});
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().z, 0, 1e-4f);
    EXPECT_GT(crate->position().z, 0.5f);
    // The crate must have gained speed from the pusher, not just have been shifted out of its way.
    EXPECT_GT(crate->velocity().z, 1.0f);
}

TEST_F(PhysicsBody, RestingBodySleepsAndWakesWhenPushedOrWhenAStaticColliderMovesIntoIt) {
    Physics::SetGravity({0, -9.81f, 0});
    Ground();
    Rigidbody* body = DynamicBox("Crate", {0, 0.5f, 0});
    Steps(150);
    EXPECT_TRUE(body->IsSleeping());
    body->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    // Checked before the next step: the push itself has to wake the body.
    EXPECT_FALSE(body->IsSleeping());
    Steps(5);
    EXPECT_GT(body->position().z, 0.01f);
    Steps(150);
    ASSERT_TRUE(body->IsSleeping());
    BoxCollider* door = StaticBox("Door", {0, 0.5f, -5}, {4, 1, 1});
    // Gives the door a step at its distant place first, so that what follows is a move of an
    // existing static collider and not the arrival of a new one.
    Steps(1);
    door->transform().SetPosition({0, 0.5f, body->position().z - 0.6f});  // overlapping the crate's back
    Steps(10);
    EXPECT_FALSE(body->IsSleeping());
    // Both boxes are 1 m deep, so centres 0.6 m apart overlap by 0.4 m. Once pushed clear they are
    // about 1 m apart; 0.95 leaves room for slight penetration.
    EXPECT_GT(body->position().z, door->transform().position().z + 0.95f);
}

TEST_F(PhysicsBody, KinematicBodiesIgnoreGravityAndFallOnceMadeDynamic) {
    Physics::SetGravity({0, -9.81f, 0});
    Rigidbody* body = DynamicBox("Crate", {0, 5, 0});
    body->SetIsKinematic(true);
    Steps(25);
    EXPECT_EQ(body->position(), Vector3(0, 5, 0));
    body->SetIsKinematic(false);
    Steps(25);
    // Half a second of free fall covers about 1.2 m, from 5 down to roughly 3.8.
    EXPECT_LT(body->position().y, 4);
    body->SetUseGravity(false);
    float y = body->position().y, vy = body->velocity().y;
    Steps(10);
    EXPECT_NEAR(body->velocity().y, vy, 1e-4f);
    // Without gravity the speed already gained is kept, so ten steps add vy * 0.2 s.
    EXPECT_NEAR(body->position().y, y + vy * 0.2f, 1e-3f);
}

TEST_F(PhysicsBody, ChildCollidersFormOneBodyWithAVolumeWeightedCentre) {
    GameObject* root = Make("Car", {0, 5, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    GameObject* front = Make("Front", {0, 5, 2});
    front->transform().SetParent(&root->transform());
    front->AddComponent<BoxCollider>()->SetSize({2, 2, 2});  // volume 8
    GameObject* back = Make("Back", {0, 5, -2});
    back->transform().SetParent(&root->transform());
    back->AddComponent<BoxCollider>()->SetSize({1, 1, 1});   // volume 1
    // Front weighs 8 at z = 2 and back weighs 1 at z = -2, which gives 14 / 9, about 1.56 ahead of
    // the root. A plain average of the two centres would give 0.
    EXPECT_EQ(rb->centerOfMass(), Vector3(0, 0, (8 * 2 - 2) / 9.0f));
    EXPECT_EQ(front->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    // Both colliders belong to the body, so neither counts as a static object; after the body is
    // destroyed the same count is 2.
    EXPECT_EQ(world().ColliderObjectCount(), 0);
    Steps(1);
    // A point ahead of the centre moves sideways when the body spins.
    rb->SetAngularVelocity({0, 1, 0});
    Vector3 v = rb->GetPointVelocity(rb->worldCenterOfMass() + Vector3(0, 0, 1));
    EXPECT_NEAR(v.x, 1, 1e-4f);
    // Removing the body leaves the colliders static.
    Destroy(rb);
    Steps(1);
    EXPECT_EQ(front->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(world().ColliderObjectCount(), 2);
}

}  // namespace
}  // namespace physicstest

namespace physicstest {
namespace {

class PhysicsFields : public PhysicsTest {};

// Each value is written and read back through the class info by its text name; a dotted name
// reaches into a nested struct.
TEST_F(PhysicsFields, MainFieldsAreReachableByName) {
    GameObject* o = Make("Thing", {0, 0, 0});
    auto* box = o->AddComponent<BoxCollider>();
    auto* body = o->AddComponent<Rigidbody>();
    GameObject* w = Make("Wheel", {0, 0, 0});
    w->transform().SetParent(&o->transform());
    auto* wheel = w->AddComponent<WheelCollider>();
    struct Case {
        Component* target;
        const char* field;
        Value value;
    } cases[] = {
        {body, "mass", 3.0f},
        {body, "isKinematic", true},
        {body, "drag", 0.5f},
        {box, "size", Vector3(1, 2, 3)},
        {box, "isTrigger", true},
        {wheel, "motorTorque", 120.0f},
        {wheel, "suspensionSpring.targetPosition", 0.25f},
        {wheel, "sidewaysFriction.stiffness", 2.0f},
    };
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(c.target->classInfo().Set(c.target, c.field, c.value, &error)) << c.field << ": " << error;
        EXPECT_EQ(c.target->classInfo().Get(c.target, c.field), c.value) << c.field;
    }
    // The typed getters confirm that the writes by name reached the components themselves.
    EXPECT_EQ(body->mass(), 3.0f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(box->size(), Vector3(1, 2, 3));
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(wheel->suspensionSpring.targetPosition, 0.25f);
}

}  // namespace
}  // namespace physicstest

// Trigger and contact events: enter, stay every step (also at rest), exit; forgetting without exit; kinematic
// movers; both sides hear; the layer matrix.
#include "PhysicsFixture.h"

namespace physicstest {
namespace {

// The pointers are null until ZoneWithCrate or the test itself sets them, and each further call of
// ZoneWithCrate points them at new objects. The zone spans y 0..2 and the crate y 0..1, so the
// pair overlaps from the first step.
class PhysicsTrigger : public PhysicsTest {
public:
    // A static zone on the ground and a crate resting inside it; both log their events.
    void ZoneWithCrate() {
        Ground();
        zone = StaticBox("Zone", {0, 1, 0}, {4, 2, 4}, true);
        zoneLog = zone->gameObject().AddComponent<EventLog>();
        crate = DynamicBox("Crate", {0, 0.5f, 0});
        crateLog = crate->gameObject().AddComponent<EventLog>();
    }
    BoxCollider* zone = nullptr;
    EventLog* zoneLog = nullptr;
    Rigidbody* crate = nullptr;
    EventLog* crateLog = nullptr;
};

// Of the 200 steps the first brings the enter and the other 199 a stay each. Falling asleep must
// not interrupt them.
TEST_F(PhysicsTrigger, EnterThenStayEveryStepWhileAsleepThenExit) {
    ZoneWithCrate();
    Steps(200);  // four seconds: the crate falls asleep
    EXPECT_TRUE(crate->IsSleeping());
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Crate"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerStay:Crate"), 199);
    EXPECT_EQ(crateLog->Count("TriggerEnter:Zone"), 1);
    EXPECT_EQ(crateLog->Count("TriggerStay:Zone"), 199);
    EXPECT_EQ(crateLog->Count("CollisionStay:Zone"), 0);  // a trigger never makes contacts
    // Stay arrives on every single step.
    for (std::size_t i = 1; i < zoneLog->lines.size(); ++i)
        ASSERT_EQ(zoneLog->lines[i].step, zoneLog->lines[i - 1].step + 1);
    // x = 10 is well outside the zone, which ends at x = 2. The crate is asleep when it is moved,
    // and the exit must still come.
    crate->transform().SetPosition({10, 0.5f, 0});
    Steps(2);
    EXPECT_EQ(zoneLog->Count("TriggerExit:Crate"), 1);
    EXPECT_EQ(crateLog->Count("TriggerExit:Zone"), 1);
    // The count has not grown, so the step that reports the exit does not report a stay as well.
    EXPECT_EQ(zoneLog->Count("TriggerStay:Crate"), 199);
}

TEST_F(PhysicsTrigger, DeactivatingEitherSideForgetsThePairWithoutExitAndReactivatingEntersAgain) {
    struct Case {
        const char* what;
        std::function<void(PhysicsTrigger&, bool)> set;
    } cases[] = {
        {"zone collider", [](PhysicsTrigger& t, bool on) { t.zone->SetEnabled(on); }},
        {"zone object", [](PhysicsTrigger& t, bool on) { t.zone->gameObject().SetActive(on); }},
        {"crate collider", [](PhysicsTrigger& t, bool on) { t.crate->GetComponent<BoxCollider>()->SetEnabled(on); }},
        {"crate object", [](PhysicsTrigger& t, bool on) { t.crate->gameObject().SetActive(on); }},
    };
    // All cases share one engine and the same object names, so each builds its own zone, crate and
    // ground and clears them away at the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZoneWithCrate();
        Steps(3);
        c.set(*this, false);
        Steps(3);
        EXPECT_EQ(zoneLog->Count("TriggerExit:Crate"), 0);
        EXPECT_EQ(crateLog->Count("TriggerExit:Zone"), 0);
        // Taken after three steps with one side off; three more must add nothing, which shows that
        // the pair is forgotten.
        int stays = zoneLog->Count("TriggerStay:Crate");
        Steps(3);
        EXPECT_EQ(zoneLog->Count("TriggerStay:Crate"), stays);
        c.set(*this, true);
        Steps(2);
        // Two in total: the enter from the start of the case and a new one after switching back
        // on.
        EXPECT_EQ(zoneLog->Count("TriggerEnter:Crate"), 2);
        EXPECT_EQ(crateLog->Count("TriggerEnter:Zone"), 2);
        // A crate left behind would overlap the next zone under the same name and spoil its
        // counts.
        Destroy(&zone->gameObject());
        Destroy(&crate->gameObject());
        Destroy(GameObject::Find("Ground"));
        Steps(1);
    }
}

TEST_F(PhysicsTrigger, KinematicBodyMovedByItsTransformTriggersAndStaticsDoNot) {
    zone = StaticBox("Zone", {0, 0, 10}, {4, 4, 4}, true);
    zoneLog = zone->gameObject().AddComponent<EventLog>();
    GameObject* walker = Make("Walker", {0, 0, 0});
    walker->AddComponent<CapsuleCollider>();
    walker->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* post = Make("Post", {0, 0, 0});
    post->AddComponent<BoxCollider>();  // static: moving it by code raises nothing in a static zone
    for (int i = 0; i < 50; ++i) {
        walker->transform().Translate({0, 0, 0.2f});
        post->transform().Translate({0, 0, 0.2f});
        Steps(1);
    }
    // In past z = 8 - 0.5 and still in at z = 10; out past 12 + 0.5.
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Walker"), 1);
    // At 0.2 m a step the walker gets in around step 38, at z = 7.6, which leaves about 12 stays
    // up to step 50.
    EXPECT_GE(zoneLog->Count("TriggerStay:Walker"), 10);
    EXPECT_EQ(zoneLog->Count("TriggerExit:Walker"), 0);
    for (int i = 0; i < 20; ++i) {
        walker->transform().Translate({0, 0, 0.2f});
        Steps(1);
    }
    EXPECT_EQ(zoneLog->Count("TriggerExit:Walker"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Post"), 0);
}

// The collider sits on Shell and the Rigidbody on its parent Car. The zone hears the collider's
// name, while both Shell and Car hear about the zone and the ground.
TEST_F(PhysicsTrigger, ChildColliderEventsReachItsObjectAndTheBodysObject) {
    Ground();
    zone = StaticBox("Zone", {0, 1, 0}, {4, 2, 4}, true);
    zoneLog = zone->gameObject().AddComponent<EventLog>();
    GameObject* car = Make("Car", {0, 0.5f, 0});
    car->AddComponent<Rigidbody>();
    auto* carLog = car->AddComponent<EventLog>();
    GameObject* body = Make("Shell", {0, 0.5f, 0});
    body->transform().SetParent(&car->transform());
    body->AddComponent<BoxCollider>();
    auto* shellLog = body->AddComponent<EventLog>();
    Steps(2);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Shell"), 1);
    EXPECT_EQ(shellLog->Count("TriggerEnter:Zone"), 1);
    EXPECT_EQ(carLog->Count("TriggerEnter:Zone"), 1);
    EXPECT_EQ(carLog->Count("CollisionEnter:Ground"), 1);
    EXPECT_EQ(shellLog->Count("CollisionEnter:Ground"), 1);
}

TEST_F(PhysicsTrigger, IgnoredLayersRaiseNoTriggersOrContacts) {
    ZoneWithCrate();
    Physics::IgnoreLayerCollision(0, 9);
    // Asked with the layers swapped, since the setting must hold in either order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 0));
    // The layer changes before the first step, so the overlapping pair has had no chance to raise
    // an enter.
    zone->gameObject().SetLayer(9);
    Steps(5);
    EXPECT_EQ(zoneLog->lines.size(), 0u);
    // Contacts too: a crate on layer 9 falls through the ground.
    crate->gameObject().SetLayer(9);
    zone->gameObject().SetLayer(0);
    int stays = crateLog->Count("CollisionStay:Ground");
    Steps(25);
    // 25 steps are half a second, a fall of about 1.2 m from y = 0.5, which ends near -0.7.
    EXPECT_LT(crate->position().y, -0.5f);
    EXPECT_EQ(crateLog->Count("CollisionStay:Ground"), stays);
    EXPECT_EQ(crateLog->Count("TriggerEnter:Zone"), 0);
    Physics::IgnoreLayerCollision(0, 9, false);
    crate->transform().SetPosition({0, 0.5f, 0});
    // A teleport keeps velocity, so without this the crate would go on falling at nearly 5 m/s
    // from its new place.
    crate->SetVelocity(Vector3::zero());
    Steps(2);
    EXPECT_EQ(crateLog->Count("TriggerEnter:Zone"), 1);
}

class PhysicsContact : public PhysicsTest {};

TEST_F(PhysicsContact, FallingBodyEntersStaysAndExitsWithContactData) {
    Ground();
    auto* groundLog = GameObject::Find("Ground")->AddComponent<EventLog>();
    Rigidbody* ball = DynamicSphere("Ball", {0, 3, 0}, 0.5f, 2);
    auto* ballLog = ball->gameObject().AddComponent<EventLog>();
    // The fall of 2.5 m takes about 0.71 s, or 36 steps, so some 24 of the 60 are left for
    // contact.
    Steps(60);
    ASSERT_EQ(ballLog->Count("CollisionEnter:Ground"), 1);
    EXPECT_EQ(groundLog->Count("CollisionEnter:Ball"), 1);
    EXPECT_GT(ballLog->Count("CollisionStay:Ground"), 10);
    // The first copy stored is the one from the enter, taken at the moment of impact.
    const Collision& hit = ballLog->collisions.front();
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.gameObject->name, "Ground");
    // Dropped from 2.5 m above contact: about 7 m/s, the ground rising towards the ball.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.5f), 0.4f);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_EQ(hit.contacts[0].normal, Vector3::up());
    EXPECT_EQ(hit.contacts[0].thisCollider->gameObject().name, "Ball");
    EXPECT_NEAR(hit.contacts[0].point.y, 0, 0.1f);
    EXPECT_GT(hit.impulse.y, 2 * 5.0f);  // stopping 2 kg from 7 m/s
    // The ground gets the same hit from its own side: the other body is the ball, and normal and
    // impulse point down.
    const Collision& seen = groundLog->collisions.front();
    EXPECT_EQ(seen.rigidbody, ball);
    EXPECT_EQ(seen.contacts[0].normal, Vector3::down());
    EXPECT_LT(seen.impulse.y, 0);
    // Asleep on the ground it still touches it: a stay every step.
    Steps(100);
    ASSERT_TRUE(ball->IsSleeping());
    int stays = ballLog->Count("CollisionStay:Ground");
    Steps(20);
    EXPECT_EQ(ballLog->Count("CollisionStay:Ground"), stays + 20);
    ball->SetVelocity({0, 5, 0});
    // In 0.2 s at 5 m/s the ball rises about 0.8 m and is still climbing, so it cannot land again
    // and add a second enter.
    Steps(10);
    EXPECT_EQ(ballLog->Count("CollisionExit:Ground"), 1);
    EXPECT_EQ(groundLog->Count("CollisionExit:Ball"), 1);
}

TEST_F(PhysicsContact, StaticAndKinematicOnlyPairsMakeNoContacts) {
    StaticBox("Wall", {0, 0, 0}, {2, 2, 2});
    auto* wallLog = GameObject::Find("Wall")->AddComponent<EventLog>();
    GameObject* k = Make("Mover", {0, 0, 0});
    k->AddComponent<BoxCollider>();
    k->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Physics::SetGravity(Vector3::zero());
    // Its underside is at y = 0.9, 0.1 m inside the wall's top at y = 1. This contact proves that
    // the wall's log works, so the zero for Mover means something.
    Rigidbody* crate = DynamicBox("Crate", {0, 1.4f, 0});
    Steps(3);
    EXPECT_EQ(wallLog->Count("CollisionEnter:Mover"), 0);
    EXPECT_EQ(wallLog->Count("CollisionEnter:Crate"), 1);
    (void)crate;
}

}  // namespace
}  // namespace physicstest

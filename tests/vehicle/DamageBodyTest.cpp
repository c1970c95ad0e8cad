// The player car's body: dents where it is hit, damage from hard impacts, and the dented shape in the store.
#include <cmath>
#include <vector>

#include "DamageFixture.h"
#include "core/ArrayPrefs.h"
#include "platform/render/ParticleSystem.h"

namespace damagetest {
namespace {

using citydrive::CarDamage2;

float Shift(const std::vector<Vector3>& before, const std::vector<Vector3>& after, std::size_t i) {
    return (after[i] - before[i]).magnitude();
}

TEST_F(DamageTest, DentMovesOnlyVerticesNearTheContactAndRebuildsTheBody) {
    PlayerCar p = MakePlayerCar();
    Mesh& mesh = *p.body->mesh();
    // Taken by value: the dent rewrites the mesh's own vertices, and a reference would end up
    // comparing the new shape with itself.
    const std::vector<Vector3> before = mesh.vertices();
    const std::vector<Vector3> normalsBefore = mesh.normals();
    // The middle of the front face, in world space.
    const Vector3 contact = p.body->transform().TransformPoint({0, 0, 2});

    p.damage->OnMeshForce(contact, 1.0f);

    const std::vector<Vector3>& after = mesh.vertices();
    ASSERT_EQ(after.size(), before.size());
    // Vertices on the range's very edge may go either way by rounding; they are left out.
    int near = 0, moved = 0, far = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const float distance = (p.body->transform().TransformPoint(before[i]) - contact).magnitude();
        const float shift = Shift(before, after, i);
        // The cap on movement holds for every vertex, wherever it lies; the 1e-4 only absorbs
        // rounding.
        EXPECT_LE(shift, p.damage->maxMoveDelta + 1e-4f);
        if (distance > p.damage->demolutionRange + 1e-3f) {
            ++far;
            EXPECT_EQ(shift, 0.0f) << "vertex " << i << " at " << distance << " moved";
        } else if (distance > 1e-3f && distance < p.damage->demolutionRange - 1e-2f) {
            // A vertex at the contact itself matches neither branch, so it is bound by the cap
            // alone.
            ++near;
            moved += shift > 1e-4f;
        }
    }
    // These two keep the loop honest. More far vertices than near ones shows the dent is local,
    // and without at least one near vertex the last check would pass as 0 == 0.
    EXPECT_GT(far, near);
    EXPECT_GT(near, 0);
    EXPECT_EQ(moved, near);
    // Bounds and normals follow the new shape.
    EXPECT_NE(mesh.normals(), normalsBefore);
    // Copied before the recalculation below, which gives the true bounds of the current vertices.
    // If the dent had left the old bounds in place, the copy would differ from them.
    Bounds fresh = mesh.bounds();
    mesh.RecalculateBounds();
    EXPECT_EQ(fresh.min(), mesh.bounds().min());
    EXPECT_EQ(fresh.max(), mesh.bounds().max());
}

TEST_F(DamageTest, VertexAtTheContactMovesOnlyTowardsTheCentreLineAndStaysFinite) {
    // With a manipulator of 0 the corner must stay exactly where it was; at 0.5 and 1 it must come
    // inwards.
    struct Case {
        float manipulator;
        bool cornerMoves;
    };
    for (const Case c : {Case{0.0f, false}, Case{0.5f, true}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.manipulator);
        PlayerCar p = MakePlayerCar();
        Mesh& mesh = *p.body->mesh();
        const Vector3 corner = mesh.vertices().front();
        // A corner vertex is the contact: pushed away from the contact it has no direction at all.
        const Vector3 at = p.body->transform().TransformPoint(corner);
        p.damage->impactDirManipulator = c.manipulator;
        // This overload takes the contact as one Vector4 with 1.0 in the fourth component, where
        // the other tests pass point and force separately.
        p.damage->OnMeshForce(Vector4(at.x, at.y, at.z, 1.0f));
        // Dividing a zero-length direction by its own length gives NaN, so the whole mesh is
        // searched for one before any position is compared.
        for (const Vector3& v : mesh.vertices())
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        const Vector3 now = mesh.vertices().front();
        EXPECT_EQ(now != corner, c.cornerMoves);
        if (c.cornerMoves) {
            // Height is dropped from both sides, leaving the distance to the body's vertical axis.
            // A corner of the 2 x 4 outline starts at sqrt(1 + 4), about 2.24, and must end below
            // that.
            EXPECT_LT(Vector3(now.x, 0, now.z).magnitude(), Vector3(corner.x, 0, corner.z).magnitude());
            EXPECT_NEAR(now.y, corner.y, 0.01f);  // the car leans a little on its springs
        }
    }
}

TEST_F(DamageTest, NoForceLeavesTheBodyAlone) {
    PlayerCar p = MakePlayerCar();
    const std::vector<Vector3> before = p.body->mesh()->vertices();
    // At force 1 this same point dents the body in the first test, so only the force can explain
    // an unchanged shape here.
    p.damage->OnMeshForce(p.body->transform().TransformPoint({0, 0, 2}), -3.0f);  // clamped to no force
    EXPECT_EQ(p.body->mesh()->vertices(), before);
}

TEST_F(DamageTest, ImpactsRaiseDamageStrictlyAboveSevenAndDentAboveTheControllersMinimum) {
    // Damage is the speed beyond 7: 10 gives 3, 20 gives 13, and 7 itself gives 0 although it
    // still dents, being above 1.67. Sparks go with damage, not with dents.
    struct Case {
        float speed;
        float damage;
        bool dents;
        bool sparks;
    };
    // The controller's 2000 N*s on a 1200 kg car make impacts under 5/3 m/s too soft to notice.
    const Case cases[] = {{1.0f, 0.0f, false, false}, {7.0f, 0.0f, true, false}, {10.0f, 3.0f, true, true},
                          {20.0f, 13.0f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Cars from earlier passes are still in the scene, so each one gets its own place: x = 20,
        // 140, 200 and 400.
        PlayerCar p = MakePlayerCar({c.speed * 20, 0, 0});
        EXPECT_NEAR(p.damage->minimumCollisionForce, 2000.0f / 1200.0f, 1e-3f);
        GameObject* wall = Make("Wall", p.car.position() + Vector3(0, 1, 3));
        const std::vector<Vector3> before = p.body->mesh()->vertices();
        const Vector3 front = p.body->transform().TransformPoint({0, 0, 2});
        LogCapture log;
        // The handler is called directly with velocity and normal both along z, so the impact
        // speed is exactly the row's value, with no solver in between.
        p.damage->OnCollisionEnter(Hit(*wall, {0, 0, -c.speed}, front, {0, 0, -1}));
        EXPECT_FLOAT_EQ(p.gas->razbitost, c.damage);
        EXPECT_EQ(p.body->mesh()->vertices() != before, c.dents);
        EXPECT_EQ(log.Contains("change mesh"), c.dents);
        EXPECT_EQ(p.damage->Sparks->isPlaying(), c.sparks);
        if (c.sparks) {
            EXPECT_EQ(p.damage->Sparks->transform().position(), front);
        }
    }
}

TEST_F(DamageTest, DamageAddsUpOverCrashes) {
    PlayerCar p = MakePlayerCar();
    GameObject* wall = Make("Wall", {0, 1, 5});
    const Vector3 front = p.body->transform().TransformPoint({0, 0, 2});
    LogCapture log;
    for (float speed : {9.0f, 12.0f, 8.5f}) {
        p.damage->OnCollisionEnter(Hit(*wall, {0, 0, -speed}, front));
        Steps(1);
    }
    EXPECT_FLOAT_EQ(p.gas->razbitost, 2.0f + 5.0f + 1.5f);
    // Every crash dents, but only the first dent is news.
    EXPECT_EQ(log.Count("change mesh"), 1);
}

TEST_F(DamageTest, TheContactsOfEveryColliderInOneStepAreOneImpact) {
    PlayerCar once = MakePlayerCar({0, 0, 0});
    PlayerCar each = MakePlayerCar({20, 0, 0});
    const auto crash = [&](PlayerCar& p, std::initializer_list<float> speeds) {
        GameObject* wall = Make("Wall", p.car.position() + Vector3(0, 1, 3));
        const Vector3 front = p.body->transform().TransformPoint({0, 0, 2});
        for (float speed : speeds) p.damage->OnCollisionEnter(Hit(*wall, {0, 0, -speed}, front, {0, 0, -1}));
    };
    // What the van's five colliders reported for one wall hit at 10 m/s: it counts at its hardest, and dents once.
    crash(once, {9.99f, 10.07f, 10.07f, 10.07f, 10.07f});
    crash(each, {9.99f});
    EXPECT_NEAR(once.gas->razbitost, 3.07f, 1e-4f);
    EXPECT_TRUE(once.body->mesh()->vertices() == each.body->mesh()->vertices()) << "dented more than once";
    // A softer contact first still lets the harder one count, sparks and all.
    Steps(1);
    once.damage->Sparks->Stop();
    crash(once, {6.0f, 8.0f});
    EXPECT_NEAR(once.gas->razbitost, 3.07f + 1.0f, 1e-4f);
    EXPECT_TRUE(once.damage->Sparks->isPlaying());
}

TEST_F(DamageTest, ACarOfManyCollidersHittingAWallTakesTheDamageOfOneImpact) {
    PlayerCar p = MakePlayerCar();
    // The cab, the bed and the bumpers as their own solid pieces, as the player cars are built.
    const std::pair<Vector3, Vector3> pieces[] = {{{0, 1.2f, 1.4f}, {1.8f, 1.2f, 1.2f}},
                                                  {{0, 1.0f, -0.8f}, {1.8f, 0.6f, 2.6f}},
                                                  {{0, 0.6f, 2.05f}, {1.9f, 0.3f, 0.2f}},
                                                  {{0, 0.6f, -2.05f}, {1.9f, 0.3f, 0.2f}}};
    for (const auto& [center, size] : pieces) {
        auto* box = p.car.root->AddComponent<BoxCollider>();
        box->SetCenter(center);
        box->SetSize(size);
    }
    StaticBox("Wall", {0, 1, 8}, {10, 2, 1});
    Steps(1);
    p.car.body->SetVelocity({0, 0, 10});
    float speedBefore = 0.0f;
    StepUntil(2.0f, [&] {
        if (p.gas->razbitost > 0.0f) return true;
        speedBefore = p.car.forwardSpeed();
        return false;
    });
    Steps(25);
    ASSERT_GT(speedBefore, 9.0f);
    EXPECT_NEAR(p.gas->razbitost, speedBefore - 7.0f, 0.2f);
}

TEST_F(DamageTest, RealCrashIntoAWallDentsTheFront) {
    PlayerCar p = MakePlayerCar();
    StaticBox("Wall", {0, 1, 8}, {10, 2, 1});
    const std::vector<Vector3> before = p.body->mesh()->vertices();
    // This one goes through real contacts instead of a hand-made Collision. 15 is more than twice
    // the damage threshold, and the wall is close enough to be reached in well under a second.
    p.car.body->SetVelocity({0, 0, 15});
    // Stops at the first damage or when time runs out, so the checks below are what tell the two
    // apart. The exact amount depends on the solver and is not compared.
    StepUntil(2.0f, [&] { return p.gas->razbitost > 0; });
    EXPECT_GT(p.gas->razbitost, 0.0f);
    EXPECT_NE(p.body->mesh()->vertices(), before);
}

TEST_F(DamageTest, DentedBodyIsWhatTheFuelComponentSavesAndRestores) {
    PlayerCar first = MakePlayerCar({0, 0, 0}, "Van");
    first.damage->OnMeshForce(first.body->transform().TransformPoint({0.5f, 0.5f, 2}), 1.0f);
    const std::vector<Vector3> dented = first.body->mesh()->vertices();
    // Must come before the second car is made, because that car takes its body from the store
    // while MakePlayerCar starts it.
    first.gas->SaveStats();
    EXPECT_EQ(citydrive::ArrayPrefs::GetVector3Array(first.gas->keyKuzov), dented);

    // The same store key links the two cars; the 20 units between them keep them from touching.
    // The shape must come back exactly, with no tolerance for the trip through the store.
    PlayerCar second = MakePlayerCar({20, 0, 0}, "Van");
    EXPECT_EQ(second.body->mesh()->vertices(), dented);
}

}  // namespace
}  // namespace damagetest

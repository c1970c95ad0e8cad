// Ray casts, sphere casts and overlaps: masks, triggers, ordering, and rays that start inside a collider.
#include "PhysicsFixture.h"

namespace physicstest {
namespace {

class PhysicsQuery : public PhysicsTest {
protected:
    // Along +z: a trigger at 5, a wall on layer 9 at 10, a wall on the default layer at 15.
    void Lane() {
        // Each box is 1 deep, so the near faces lie at z 4.5, 9.5 and 14.5; the distances and ray
        // lengths in these tests are chosen against those figures.
        StaticBox("Zone", {0, 0, 5}, {2, 2, 1}, true);
        StaticBox("Layer9", {0, 0, 10}, {2, 2, 1})->gameObject().SetLayer(9);
        StaticBox("Far", {0, 0, 15}, {2, 2, 1});
    }
    // Turns a miss into the name "none", so a table row can state hit and miss alike as one
    // string.
    std::string FirstHit(uint32_t mask, QueryTriggerInteraction t) {
        RaycastHit hit;
        if (!Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, Physics::Infinity, mask, t)) return "none";
        return hit.collider->gameObject().name;
    }
};

TEST_F(PhysicsQuery, MasksAndTriggerInteractionChooseTheFirstHit) {
    Lane();
    const uint32_t all = LayerMask::Everything, notNine = ~(1u << 9);
    // The UseGlobal rows differ only in the global flag, so that flag must decide them. The Ignore
    // and Collide rows set the flag to the opposite, which shows that an explicit argument
    // overrides it. With bit 9 cleared and triggers ignored only "Far" is left, and a mask of 0
    // hits nothing even when triggers count.
    struct Case {
        uint32_t mask;
        QueryTriggerInteraction triggers;
        bool globalHitsTriggers;
        const char* expected;
    } cases[] = {
        {all, QueryTriggerInteraction::UseGlobal, true, "Zone"},
        {all, QueryTriggerInteraction::UseGlobal, false, "Layer9"},
        {all, QueryTriggerInteraction::Ignore, true, "Layer9"},
        {all, QueryTriggerInteraction::Collide, false, "Zone"},
        {notNine, QueryTriggerInteraction::Ignore, true, "Far"},
        {0, QueryTriggerInteraction::Collide, true, "none"},
    };
    for (const Case& c : cases) {
        // Set again for each row, so no row depends on the one before it; the last row leaves the
        // flag at true.
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        EXPECT_EQ(FirstHit(c.mask, c.triggers), c.expected) << c.mask << " " << int(c.triggers);
    }
}

TEST_F(PhysicsQuery, RaycastAllIsSortedByDistanceAndStopsAtItsLength) {
    Lane();
    auto hits = Physics::RaycastAll({0, 0, 0}, Vector3::forward(), 100, LayerMask::Everything,
                                    QueryTriggerInteraction::Collide);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name, "Zone");
    EXPECT_EQ(hits[1].collider->gameObject().name, "Layer9");
    EXPECT_EQ(hits[2].collider->gameObject().name, "Far");
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 14.5f, 1e-3f);
    // A length of 12 reaches the faces at 4.5 and 9.5 but not the one at 14.5. The trigger is one
    // of the two, as the default arguments let triggers count.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vector3::forward(), 12).size(), 2u);
    // Linecast stops at its end.
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4}));
    RaycastHit hit;
    // The segment also passes through the trigger, so Ignore is needed for the layer 9 wall to be
    // the first hit.
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 12}, hit, LayerMask::Everything, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name, "Layer9");
}

TEST_F(PhysicsQuery, RayStartingInsideAColliderDoesNotReportIt) {
    // Each collider encloses the origin of its ray; beyond it lies a wall the ray must reach.
    StaticBox("Box", {0, 0, 0}, {2, 2, 2});
    Make("Ball", {10, 0, 0})->AddComponent<SphereCollider>()->SetRadius(1);
    // A car: a body with a box on a child, the ray cast from inside like a bumper sensor.
    GameObject* car = Make("Car", {20, 0, 0});
    // The body sits on the parent and the collider on the child, so the later checks can tell the
    // hit's body and transform apart from its collider.
    car->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* shell = Make("Shell", {20, 0, 0});
    shell->transform().SetParent(&car->transform());
    shell->AddComponent<BoxCollider>()->SetSize({2, 2, 4});
    // A closed cube mesh around x = 30.
    std::vector<Vector3> v = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                              {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    // Clockwise seen from outside.
    std::vector<int> cube = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7, 0, 4, 7, 0, 7, 3,
                             1, 2, 6, 1, 6, 5, 3, 7, 6, 3, 6, 2, 0, 1, 5, 0, 5, 4};
    // Winding decides which way a face points. Triangle 0, 3, 2 has edges (0, 2, 0) and (2, 2, 0),
    // whose cross product points to -z, out of the cube; that is the normal expected below when
    // the mesh is hit from outside.
    Make("Mesh", {30, 0, 0})->AddComponent<MeshCollider>()->SetMesh(v, cube);
    // Centred at z 6 and 1 deep, each wall starts at z 5.5, which is the distance every inside ray
    // must report.
    for (float x : {0.0f, 10.0f, 20.0f, 30.0f}) StaticBox("Wall", {x, 0, 6}, {2, 2, 1});
    for (float x : {0.0f, 10.0f, 20.0f, 30.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, 0, 0}, Vector3::forward(), hit)) << x;
        EXPECT_EQ(hit.collider->gameObject().name, "Wall") << x;
        EXPECT_NEAR(hit.distance, 5.5f, 1e-3f) << x;
    }
    // From outside, each is hit on its near face.
    for (float x : {0.0f, 10.0f, 20.0f, 30.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, 0, -5}, Vector3::forward(), hit)) << x;
        EXPECT_NE(hit.collider->gameObject().name, "Wall") << x;
        EXPECT_EQ(hit.normal, Vector3::back()) << x;
        EXPECT_EQ(hit.rigidbody != nullptr, x == 20.0f);
        // For the car the hit's transform is that of the body, "Car", although the collider
        // belongs to "Shell". Without a body it is the collider's own object.
        EXPECT_EQ(hit.transform->gameObject().name, x == 20.0f ? "Car" : hit.collider->gameObject().name);
    }
}

TEST_F(PhysicsQuery, OverlapSphereFindsTouchingCollidersOnTheMask) {
    StaticBox("Near", {2, 0, 0}, {1, 1, 1});
    StaticBox("Inside", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    StaticBox("Far", {10, 0, 0}, {1, 1, 1});
    StaticBox("Zone", {0, 0, 0}, {50, 50, 50}, true);
    StaticBox("Hidden", {0, 2, 0}, {1, 1, 1})->gameObject().SetLayer(LayerMask::IgnoreRaycast);
    Rigidbody* body = DynamicSphere("Body", {-2, 0, 0});
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject().name);
        return out;
    };
    using V = std::vector<std::string>;
    // The names are compared in order, and that order is creation, not distance: "Near" starts 1.5
    // away yet precedes "Inside", which holds the centre. "Hidden" is listed too, so the default
    // mask here is wider than DefaultRaycastLayers.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2)), (V{"Near", "Inside", "Zone", "Hidden", "Body"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2, LayerMask::DefaultRaycastLayers,
                                           QueryTriggerInteraction::Ignore)),
              (V{"Near", "Inside", "Body"}));
    // The zone reaches up to y 25, so a unit sphere at y 20 lies within it and one at y 30 is
    // clear of it.
    EXPECT_FALSE(Physics::CheckSphere({0, 20, 0}, 1, LayerMask::Everything, QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(Physics::CheckSphere({0, 20, 0}, 1));  // the zone, as triggers count by default
    EXPECT_FALSE(Physics::CheckSphere({0, 30, 0}, 1));
    (void)body;
}

TEST_F(PhysicsQuery, SphereCastReportsTheFirstColliderItSweepsInto) {
    StaticBox("Start", {0, 0, 0}, {1, 1, 1});   // overlapped where the sphere starts: not reported
    StaticBox("Post", {1.2f, 0, 10}, {1, 4, 1});  // off the ray's line, inside the sphere's path
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 1}, Vector3::forward(), hit, 20));
    // The post spans x 0.7 to 1.7, so a ray along x 0 misses it while a sphere of radius 1 touches
    // its edge at x 0.7, z 9.5. The centre is then sqrt(1 - 0.49), about 0.71, short of that edge,
    // giving a distance near 8.79.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 1, Vector3::forward(), hit, 20));
    EXPECT_EQ(hit.collider->gameObject().name, "Post");
    EXPECT_NEAR(hit.point.x, 0.7f, 0.05f);
    EXPECT_GT(hit.distance, 8.0f);
    EXPECT_LT(hit.distance, 9.6f);
}

TEST_F(PhysicsQuery, QueriesSeeNewCollidersAtOnceAndMovedOnesAfterASync) {
    BoxCollider* box = StaticBox("Box", {0, 0, 5}, {1, 1, 1});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward()));
    box->transform().SetPosition({0, 0, 50});
    // The query still sees the box at its old place, with its near face at 4.5, because moving the
    // transform alone does not update it.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 10));
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 10));
    // Disabling needs no sync. This last ray has no length limit, so it would reach the box at z
    // 50 if it were still there.
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward()));
}

}  // namespace
}  // namespace physicstest

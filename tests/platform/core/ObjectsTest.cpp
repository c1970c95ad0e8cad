/*
 * Checks the transform hierarchy and the ways of finding objects: poses through parents, cached
 * world poses, reparenting, rotation order, and lookups by name, path, component type, tag and
 * layer. World poses are worked out from local ones through the chain of parents, so the tests
 * change an ancestor and then read a descendant. Deactivating an object hides it and its children
 * from some lookups and not from others. Expected poses are written out as numbers and compared
 * within a small tolerance.
 */
#include "EngineFixture.h"
#include "platform/core/Layers.h"

namespace enginetest {
namespace {

using Objects = EngineTest;

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(Objects, WorldAndLocalPosesComposeThroughParents) {
    Transform& parent = GameObject::Create("Parent")->transform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});  // yaw right: the parent's forward is world +x
    parent.SetLocalScale({2, 2, 2});
    Transform& child = GameObject::Create("Child")->transform();
    child.SetParent(&parent, false);
    child.SetLocalPosition({0, 0, 1});

    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0), then moved
    // by the parent's 10.
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});
    ExpectNear(parent.TransformPoint({0, 1, 0}), {10, 2, 0});
    ExpectNear(parent.InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // A direction is only rotated and keeps its length. A vector is also scaled, giving 2, but
    // neither takes on the parent's position.
    ExpectNear(parent.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent.TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(parent.InverseTransformVector({2, 0, 0}), {0, 0, 1});
    ExpectNear(child.lossyScale(), {2, 2, 2});

    // Setting the world pose writes the local one through the parent.
    child.SetPosition({10, 4, 0});
    // The world offset from the parent is (0, 4, 0), and the parent's scale of 2 halves it.
    ExpectNear(child.localPosition(), {0, 2, 0});
    child.SetRotation(Quaternion::identity());
    // Undoing the parent's yaw of 90 takes -90, which reads as 270.
    ExpectNear(child.localEulerAngles(), {0, 270, 0});
}

TEST_F(Objects, CachedWorldPosesFollowEveryAncestorChange) {
    Transform& a = GameObject::Create("A")->transform();
    Transform& b = GameObject::Create("B")->transform();
    Transform& c = GameObject::Create("C")->transform();
    b.SetParent(&a, false);
    c.SetParent(&b, false);
    c.SetLocalPosition({0, 0, 1});
    ExpectNear(c.position(), {0, 0, 1});  // computed and cached
    a.SetPosition({5, 0, 0});
    // c is two levels below a, so the change must reach its cached pose through b.
    ExpectNear(c.position(), {5, 0, 1});
    b.SetLocalScale({1, 1, 3});
    ExpectNear(c.position(), {5, 0, 3});
    a.Rotate({0, 90, 0});
    // The offset (0, 0, 3) from a turns to (3, 0, 0), and a stands at x = 5.
    ExpectNear(c.position(), {8, 0, 0});
    ExpectNear(c.InverseTransformPoint({8, 0, 0}), {0, 0, 0});
    c.SetParent(nullptr);  // keeps its world pose, then moves on its own
    a.SetPosition({-100, 0, 0});
    ExpectNear(c.position(), {8, 0, 0});
}

TEST_F(Objects, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    Transform& a = GameObject::Create("A")->transform();
    a.SetPosition({5, 0, 0});
    a.SetEulerAngles({0, 45, 0});
    Transform& b = GameObject::Create("B")->transform();
    b.SetPosition({1, 2, 3});
    b.SetParent(&a);
    ExpectNear(b.position(), {1, 2, 3});
    ExpectNear(b.eulerAngles(), {0, 0, 0});
    // With false the local numbers are kept and the world pose changes to match them; without a
    // parent the two are the same.
    b.SetParent(nullptr, false);
    ExpectNear(b.position(), b.localPosition());
    LogCapture log;
    a.SetParent(&b);
    b.SetParent(&a);  // would make a cycle
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The refused call leaves b where it was, at the root with a still under it.
    EXPECT_EQ(b.parent(), nullptr);
}

TEST_F(Objects, LookAtAndEulerOrder) {
    Transform& t = GameObject::Create("T")->transform();
    t.LookAt({0, 0, -10});
    ExpectNear(t.forward(), {0, 0, -1});
    ExpectNear(t.up(), {0, 1, 0});
    t.SetPosition({0, 0, 0});
    t.LookAt({10, 10, 0});
    EXPECT_NEAR(t.eulerAngles().y, 90, 1e-3);
    // Positive pitch looks down, so 45 degrees up is -45 and reads as 315.
    EXPECT_NEAR(t.eulerAngles().x, 315, 1e-3);  // pitched up 45 degrees
    // Roll first, then pitch, then yaw: a rolled and yawed object's right vector leans as expected.
    t.SetEulerAngles({0, 90, 90});
    // The roll takes right from +x to +y, and the yaw turns about that same axis and leaves it
    // there. Yaw before roll would give another result.
    ExpectNear(t.right(), {0, 1, 0});
    ExpectNear(t.forward(), {1, 0, 0});
}

TEST_F(Objects, ChildrenInOrderAndLookupsByNameAndPath) {
    GameObject* car = GameObject::Create("Car");
    for (const char* name : {"Body", "CarStuff", "Wheel"}) GameObject::Create(name)->transform().SetParent(&car->transform());
    GameObject* cameras = GameObject::Create("Cameras");
    cameras->transform().SetParent(car->transform().Find("CarStuff"));
    GameObject* front = GameObject::Create("Front");
    front->transform().SetParent(&cameras->transform());
    // Lookups through a transform still reach this inactive object, while GameObject::Find passes
    // over it.
    front->SetActive(false);

    ASSERT_EQ(car->transform().childCount(), 3);
    EXPECT_EQ(car->transform().GetChild(2)->name(), "Wheel");
    car->transform().GetChild(2)->SetAsFirstSibling();
    EXPECT_EQ(car->transform().GetChild(0)->name(), "Wheel");
    EXPECT_EQ(car->transform().Find("CarStuff/Cameras/Front"), &front->transform());
    EXPECT_EQ(car->transform().Find("Front"), nullptr);  // direct children only
    EXPECT_EQ(car->transform().FindDescendant("Front"), &front->transform());
    EXPECT_EQ(front->transform().path(), "Car/CarStuff/Cameras/Front");
    EXPECT_EQ(GameObject::Find("Car/CarStuff/Cameras"), cameras);
    EXPECT_EQ(GameObject::Find("Front"), nullptr);  // inactive objects are not found
    EXPECT_EQ(GameObject::Find("Cameras"), cameras);
}

struct Marker : Component {};
// Derived from Marker so that a search for the base type must find it as well.
struct Special : Marker {};

TEST_F(Objects, ComponentsByTypeOnTheObjectInChildrenAndInParents) {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid");
    GameObject* leaf = GameObject::Create("Leaf");
    mid->transform().SetParent(&root->transform());
    leaf->transform().SetParent(&mid->transform());
    Special* deep = leaf->AddComponent<Special>();
    Marker* top = root->AddComponent<Marker>();
    // Makes the leaf inactive too, so the searches below must ask for inactive objects to reach
    // it.
    mid->SetActive(false);

    EXPECT_EQ(root->GetComponent<Special>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Special>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Special>(/*includeInactive=*/true), deep);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{top, deep}));
    // The search upwards begins with the object itself, so the leaf's own component is found
    // before the root's.
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(/*includeInactive=*/true), deep);
    Destroy(deep);
    // Destroy takes effect at the end of a frame, so one has to run before the parent search can
    // get past the leaf.
    Frames(1);
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(true), top);
    EXPECT_EQ(FindObjectOfType<Marker>(), top);
}

TEST_F(Objects, TagsAndLayers) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    for (GameObject* o : {a, b, c}) o->SetTag("Cargo");
    b->SetActive(false);
    EXPECT_EQ(a->tag(), "Cargo");
    // b is inactive and is left out although it has the tag.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Cargo"), (std::vector<GameObject*>{a, c}));
    EXPECT_EQ(GameObject::FindWithTag("Untagged"), nullptr);

    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_TRUE(LayerMask::SetLayerName(9, "Car"));
    EXPECT_FALSE(LayerMask::SetLayerName(2, "Mine"));  // built-in names stay
    EXPECT_EQ(LayerMask::NameToLayer("Car"), 9);
    EXPECT_EQ(LayerMask::LayerToName(9), "Car");
    // A name without a layer adds no bit to the mask.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Car", "Nope"}), (1u << 0) | (1u << 9));
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    LogCapture log;
    // Layers are bits of a 32-bit mask, so 40 is out of range: the call logs an error and the
    // object stays on layer 0.
    a->SetLayer(40);
    EXPECT_EQ(a->layer(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace enginetest

#pragma once
// Internals of the physics layer shared by its .cpp files; not for game code.
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace engine::detail {

// What a Bullet object's user index says it is; its user pointer is the Rigidbody or the Collider. User index 2
// holds its layer and user index 3 the flags below, so the broadphase filter never has to reach a component.
enum ObjectKind : int { KindNone = 0, KindBody = 1, KindStatic = 2, KindTrigger = 3 };
enum ObjectFlags : int { FlagDynamic = 1, FlagOnBody = 2, FlagNoSolids = 4 };

enum class Placement { None, Wheel, Solid, Own };

struct ColliderState {
    WorldState* world = nullptr;      // set while the collider is in the world
    Placement placement = Placement::None;
    Rigidbody* body = nullptr;        // the body it is part of (a wheel: the body whose vehicle it rides on)
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // its own object: a static collider or a trigger
    uint64_t serial = 0;              // creation order, for a stable event order
    int listIndex = -1;               // slot in the world's own-object list
    int seenLayer = -1;
    Vector3 seenPosition;             // own object: the transform pose last pushed
    Quaternion seenRotation;
    Vector3 seenLocalPosition;        // on a body's child object: its local pose when the compound was built
    Quaternion seenLocalRotation;
    Transform* seenParent = nullptr;
    bool shapeDirty = true;
    bool queued = false;              // in the world's rebuild list
};

class WheelRaycaster;

// The raycast vehicle of one body. It runs just before the simulation step rather than as a Bullet action after
// it, so the suspension's push and gravity cancel within the step and a parked car reads zero velocity; it skips
// a sleeping chassis.
struct VehicleRig final {
    VehicleRig(WorldState& world, Rigidbody& body);
    ~VehicleRig();
    void Update(float dt);
    void Rebuild();             // wheels added or removed
    void PushInputs(float dt);  // copies the wheel fields to Bullet

    WorldState& world;
    Rigidbody& body;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<WheelCollider*> wheels;
    std::vector<Ref<Collider>> groundColliders;  // what each wheel's ray hit in the last update
    struct WheelCache {
        Vector3 center;
        Vector3 localPosition;
        Quaternion localRotation;
        float steer = 0;
    };
    std::vector<WheelCache> cache;
    bool dirty = true;
    bool updated = false;  // the vehicle has run at least once since it was built
};

struct BodyState {
    WorldState* world = nullptr;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Collider*> solids;    // in the compound, in attach order
    std::vector<Collider*> triggers;  // riding along as their own objects
    std::unique_ptr<VehicleRig> vehicle;
    std::vector<FixedJoint*> joints;  // joints that name this body (either end)
    Vector3 seenPosition;             // the object's pose last written or pushed
    Quaternion seenRotation;
    Vector3 com;                      // centre of mass in the object's frame
    bool autoCom = true;
    std::optional<Vector3> movePosition;
    std::optional<Quaternion> moveRotation;
    btVector3 preVelocity{0, 0, 0};   // before the step, for contact relative velocities
    btVector3 preAngular{0, 0, 0};
    int listIndex = -1;
    int seenLayer = -1;
    bool shapeDirty = true;
    bool queued = false;              // in the world's rebuild list
    bool inBullet = false;
};

struct JointState {
    WorldState* world = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    btJointFeedback feedback;
    int listIndex = -1;
    bool dirty = true;
};

// Bullet's broadphase asks this which pairs may meet: the pair rules and the layer matrix.
struct PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(WorldState& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    WorldState& world;
};

struct WorldState {
    explicit WorldState(PhysicsWorld& owner);
    ~WorldState();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    btDiscreteDynamicsWorld dynamics;
    std::unique_ptr<btEmptyShape> emptyShape;

    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> ownObjects;  // statics and triggers
    std::vector<FixedJoint*> joints;
    std::vector<Rigidbody*> dirtyBodies;
    std::vector<Collider*> dirtyColliders;
    std::array<uint32_t, 32> ignoreMatrix{};  // bit b of row a: layers a and b do not meet
    Vector3 gravity{0, -9.81f, 0};
    uint64_t nextSerial = 1;
    bool matrixDirty = false;
    bool jointsDirty = false;
    float lastDt = 0.02f;

    // Structure: adding, removing and rebuilding.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void AddJoint(FixedJoint& j);
    void RemoveJoint(FixedJoint& j);
    void MarkDirty(Rigidbody& b);
    void MarkDirty(Collider& c);
    void Flush();                         // rebuilds whatever is dirty
    void RebuildBody(Rigidbody& b);
    void RebuildOwnObject(Collider& c);
    void BuildJoint(FixedJoint& j);
    void DropJointConstraint(FixedJoint& j);
    void Readd(btCollisionObject& o);     // lets the broadphase judge the object's pairs afresh
    static void Describe(Rigidbody& b);   // refreshes the layer and flags the filter reads
    static void Describe(Collider& c);
    Rigidbody* FindBody(const Collider& c) const;  // the nearest body up the hierarchy that is in the world
    void Forget(Collider& c);             // drops its pairs: no exit will be raised

    // The step.
    void PushPoses(float dt, bool stepping);
    void PullPoses();
    void WakeAround(const btCollisionObject& moved);
    void RaiseEvents();
    void BreakJoints(float dt);

    bool LayersMeet(int a, int b) const { return !((ignoreMatrix[std::size_t(a & 31)] >> (b & 31)) & 1u); }
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex);
    static Rigidbody* BodyOf(const btCollisionObject* o);
    static int LayerOf(const btCollisionObject* o);

    // Event pairs.
    struct PairKey {
        uint64_t a = 0, b = 0;  // serials, a < b
        auto operator<=>(const PairKey&) const = default;
    };
    struct Pair {
        PairKey key;
        Ref<Collider> first;   // the collider with serial key.a
        Ref<Collider> second;
        bool trigger = false;
        uint32_t contactBegin = 0, contactCount = 0;  // into contacts
        btVector3 impulse{0, 0, 0};                    // on `first`, world (Bullet axes)
    };
    struct RawContact {
        btVector3 point, normalOnFirst;  // normal points from second towards first
        float separation = 0;
    };
    struct ContactEntry {
        PairKey key;
        Collider* first;
        Collider* second;
        bool trigger;
        RawContact contact;
        float impulse;
    };
    // Buffers reused across steps, so a warm step allocates nothing.
    std::vector<ContactEntry> entries;
    std::vector<Pair> previousPairs, currentPairs;
    std::vector<RawContact> contacts;
    struct PendingEvent {
        int kind = 0;  // 0 enter, 1 stay, 2 exit
        std::size_t pair = 0;
    };
    std::vector<Pair> eventPairs;  // the pairs the events below name, copied: callbacks may change the sets
    std::vector<PendingEvent> events;
    Collision scratch[2];
};

// The engine's physics world for a component (its object's engine), or null.
WorldState* WorldFor(const Component& c);

// Removes `item` from `list` at `index` by moving the last element there, and fixes that element's index.
template <class T, class SlotOf>
void SwapRemove(std::vector<T*>& list, T* item, int& index, SlotOf&& slotOf) {
    if (index < 0 || std::size_t(index) >= list.size() || list[std::size_t(index)] != item) return;
    T* last = list.back();
    list[std::size_t(index)] = last;
    slotOf(*last) = index;
    list.pop_back();
    index = -1;
}

// Bullet multiplies the two sides' friction and restitution; storing square roots makes that a geometric mean.
inline float SurfaceValue(float value) { return std::sqrt(std::max(0.0f, value)); }

// Per-axis freezes as Bullet's linear and angular factors (world axes; the mirror keeps them as they are).
inline void ApplyConstraints(btRigidBody& rb, uint32_t c) {
    auto keep = [c](uint32_t bit) { return (c & bit) ? btScalar(0) : btScalar(1); };
    rb.setLinearFactor(btVector3(keep(FreezePositionX), keep(FreezePositionY), keep(FreezePositionZ)));
    rb.setAngularFactor(btVector3(keep(FreezeRotationX), keep(FreezeRotationY), keep(FreezeRotationZ)));
}

}  // namespace engine::detail

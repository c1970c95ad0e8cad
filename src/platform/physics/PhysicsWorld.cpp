/*
 * Runs the physics step and gives game code a static way to reach it. PhysicsWorld drives a
 * WorldState through a fixed sequence of flushing, pushing poses, simulating, pulling poses,
 * raising events and breaking joints. The Physics functions forward to the newest world and fall
 * back to defaults when there is none. Components take another route: WorldFor finds the world
 * registered for their own engine. Both lookups rest on static state that the constructor fills
 * and the destructor undoes.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {
namespace {
// A function-local static is created on first use, so worlds do not depend on the initialisation
// order of globals.
PhysicsWorld*& CurrentSlot() {
    static PhysicsWorld* current = nullptr;
    return current;
}
// Which world belongs to which engine, so components reach their own engine's world.
std::vector<std::pair<const Engine*, detail::WorldState*>>& Owners() {
    static std::vector<std::pair<const Engine*, detail::WorldState*>> owners;
    return owners;
}
}  // namespace

namespace detail {
// Returns the first entry for the component's engine, or null when that engine has no world. If
// two worlds register under one engine, components get the older while Current() gives the newer.
WorldState* WorldFor(const Component& c) {
    const Engine* engine = &c.gameObject().engine();
    for (auto& [e, w] : Owners())
        if (e == engine) return w;
    return nullptr;
}
}  // namespace detail

// The initialiser reads the slot before the body overwrites it, so previous holds the world that
// was current until now.
PhysicsWorld::PhysicsWorld() : impl(std::make_unique<detail::WorldState>(*this)), previous(CurrentSlot()) {
    CurrentSlot() = this;
    // A world made while no engine is current is not registered: the static functions reach it,
    // components do not.
    if (const Engine* engine = Engine::Current()) Owners().emplace_back(engine, impl.get());
}

PhysicsWorld::~PhysicsWorld() {
    // The entry goes before the state is destroyed, so no component can look up a world that is
    // being torn down.
    std::erase_if(Owners(), [&](const auto& entry) { return entry.second == impl.get(); });
    // The slot changes only if this world is the current one; destroying an older world leaves the
    // newer one in place.
    if (CurrentSlot() == this) CurrentSlot() = previous;
    impl.reset();
}

PhysicsWorld* PhysicsWorld::Current() { return CurrentSlot(); }

void PhysicsWorld::Step(float dt) {
    // A zero or negative dt does nothing at all: no flush, no events, and lastDt keeps its value.
    if (dt <= 0) return;
    detail::WorldState& w = *impl;
    w.lastDt = dt;
    // Pending rebuilds come first so that the poses are pushed to finished Bullet objects.
    w.Flush();
    w.PushPoses(dt, true);
    // With a substep limit of 0 Bullet takes the whole dt as one step: 0.02 gives a single step of
    // 0.02, with no remainder carried over.
    w.dynamics.stepSimulation(dt, 0, dt);
    w.PullPoses();
    // Events follow PullPoses, so handlers see the transforms as they are after the step.
    w.RaiseEvents();
    w.BreakJoints(dt);
}

// Nothing is simulated and no events are raised. There is no dt of its own, so the last step's is
// used.
void PhysicsWorld::SyncTransforms() {
    impl->Flush();
    impl->PushPoses(impl->lastDt, false);
}

Vector3 PhysicsWorld::gravity() const { return impl->gravity; }

void PhysicsWorld::SetGravity(const Vector3& g) {
    impl->gravity = g;
    impl->dynamics.setGravity(bt::ToBt(g));
    // Bullet only passes a new gravity to awake bodies; sleeping ones must get it too.
    for (Rigidbody* b : impl->bodies)
        if (b->useGravity() && b->state().rb) b->state().rb->setGravity(bt::ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= LayerMask::Count || b < 0 || b >= LayerMask::Count) {
        Debug::LogError("IgnoreLayerCollision: layer numbers must be between 0 and 31");
        return;
    }
    // The matrix is kept symmetric. Ignoring layers 3 and 5 sets bit 5 in row 3 and bit 3 in row
    // 5, so a lookup may use either order.
    auto set = [&](int row, int column) {
        uint32_t bit = 1u << column;
        uint32_t& r = impl->ignoreMatrix[std::size_t(row)];
        r = ignore ? (r | bit) : (r & ~bit);
    };
    // The old state must be read before the two writes below.
    bool was = GetIgnoreLayerCollision(a, b);
    set(a, b);
    set(b, a);
    // Only a real change pays for re-adding every object, and that happens at the next flush, not
    // here.
    if (was != ignore) impl->matrixDirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // Layers out of range count as not ignored, without the error the setter logs.
    if (a < 0 || a >= LayerMask::Count || b < 0 || b >= LayerMask::Count) return false;
    return !impl->LayersMeet(a, b);
}

int PhysicsWorld::BodyCount() const { return int(impl->bodies.size()); }
int PhysicsWorld::ColliderObjectCount() const { return int(impl->ownObjects.size()); }

// ---- the facade ----

namespace {
// The world is looked up on each call, so the functions follow along when a world is created or
// destroyed.
PhysicsWorld* World() { return PhysicsWorld::Current(); }
}  // namespace

// Without a world the getters answer with defaults: this gravity, no ignored layers, and triggers
// included in queries.
Vector3 Physics::gravity() { return World() ? World()->gravity() : Vector3(0, -9.81f, 0); }
void Physics::SetGravity(const Vector3& g) {
    if (World()) World()->SetGravity(g);
}
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (World()) World()->IgnoreLayerCollision(a, b, ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) { return World() && World()->GetIgnoreLayerCollision(a, b); }
bool Physics::queriesHitTriggers() { return !World() || World()->queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) {
    if (World()) World()->queriesHitTriggers = value;
}
void Physics::SyncTransforms() {
    if (World()) World()->SyncTransforms();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return World() && World()->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    return World() && World()->Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (!World()) return {};
    return World()->RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}
bool Physics::Linecast(const Vector3& start, const Vector3& end, uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
    // The difference is passed unnormalised and its length limits the ray: from (0, 0, 0) to (3,
    // 0, 4) the direction is (3, 0, 4) and the distance 5.
    Vector3 d = end - start;
    return World() && World()->Raycast(start, d, nullptr, d.magnitude(), layerMask, triggers);
}
bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
    Vector3 d = end - start;
    return World() && World()->Raycast(start, d, &hit, d.magnitude(), layerMask, triggers);
}
bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    return World() && World()->SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, triggers);
}
std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    if (!World()) return {};
    return World()->OverlapSphere(center, radius, layerMask, triggers);
}
bool Physics::CheckSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggerInteraction triggers) {
    return World() && World()->CheckSphere(center, radius, layerMask, triggers);
}

}  // namespace engine

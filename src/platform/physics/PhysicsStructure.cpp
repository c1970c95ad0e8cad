// The physics world's structure: which Bullet objects exist, how colliders join bodies, and rebuilding them.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine::detail {

// The Bullet world keeps pointers to the dispatcher, broadphase, solver and configuration passed
// here, so all four must outlive it. The filter gets this world because it looks up the layer
// matrix for pairs.
WorldState::WorldState(PhysicsWorld& o)
    : owner(o), dispatcher(&config), filter(*this), dynamics(&dispatcher, &broadphase, &solver, &config) {
    // The pair cache stores a raw pointer to the filter, which is why the destructor clears it
    // again.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setGravity(bt::ToBt(gravity));
    // Sleeping bodies and unmoved statics keep their boxes; moved ones are refreshed where they are moved.
    dynamics.setForceUpdateAllAabbs(false);
    emptyShape = std::make_unique<btEmptyShape>();
}

WorldState::~WorldState() {
    // Components may outlive the world (an engine torn down out of order): they keep their Bullet objects, out
    // of any world, and hear nothing more.
    for (FixedJoint* j : joints) {
        // The constraint goes first, while the bodies it joins are still in the Bullet world.
        DropJointConstraint(*j);
        j->state().world = nullptr;
        j->state().listIndex = -1;
    }
    for (Rigidbody* b : bodies) {
        BodyState& s = b->state();
        // The rig was built with references to this world and the body, so it is dropped before
        // the body leaves Bullet.
        s.vehicle.reset();
        if (s.inBullet) dynamics.removeRigidBody(s.rb.get());
        s.inBullet = false;
        s.world = nullptr;
        s.listIndex = -1;
        // Solid colliders have no entry in ownObjects, so this is where they are detached.
        // Triggers do have one and are handled by the next loop.
        for (Collider* c : s.solids) c->state().world = nullptr, c->state().body = nullptr;
        s.solids.clear();
        s.triggers.clear();
    }
    for (Collider* c : ownObjects) {
        if (c->state().object) dynamics.removeCollisionObject(c->state().object.get());
        c->state().world = nullptr;
        c->state().body = nullptr;
        c->state().listIndex = -1;
    }
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
}

// ---- what a Bullet object is ----

Collider* WorldState::ColliderOf(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    switch (o->getUserIndex()) {
        case KindStatic:
        case KindTrigger: return static_cast<Collider*>(o->getUserPointer());
        case KindBody: {
            const btCollisionShape* shape = o->getCollisionShape();
            if (!shape->isCompound()) return nullptr;
            auto* compound = static_cast<const btCompoundShape*>(shape);
            if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) {
                // An index outside the compound is only usable when there is no choice: index -1
                // with one child reads child 0, with three children it gives null.
                if (compound->getNumChildShapes() != 1) return nullptr;
                childIndex = 0;
            }
            return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
        }
        default: return nullptr;
    }
}

Rigidbody* WorldState::BodyOf(const btCollisionObject* o) {
    if (!o) return nullptr;
    if (o->getUserIndex() == KindBody) return static_cast<Rigidbody*>(o->getUserPointer());
    // A trigger on a body has its own Bullet object, so its body comes from the collider's state;
    // a collider without a body yields null.
    if (o->getUserIndex() == KindStatic || o->getUserIndex() == KindTrigger)
        return static_cast<Collider*>(o->getUserPointer())->state().body;
    return nullptr;
}

int WorldState::LayerOf(const btCollisionObject* o) { return o ? o->getUserIndex2() : 0; }

// Caches layer and flags in the Bullet object so the pair filter need not touch components. It has
// to run again whenever the layer, the kinematic state or the emptiness of the solids list
// changes.
void WorldState::Describe(Rigidbody& b) {
    btRigidBody& rb = *b.state().rb;
    rb.setUserIndex2(b.gameObject().layer());
    rb.setUserIndex3((b.isKinematic() ? 0 : FlagDynamic) | FlagOnBody | (b.state().solids.empty() ? FlagNoSolids : 0));
}

// FlagDynamic is never set here, so a pair of two such objects can only pass the filter as a
// trigger pair.
void WorldState::Describe(Collider& c) {
    btCollisionObject& o = *c.state().object;
    o.setUserIndex2(c.gameObject().layer());
    o.setUserIndex3(c.state().body ? FlagOnBody : 0);
}

// Called for every overlapping pair the broadphase sees, existing ones included, on every step: keep it cheap.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* pa, btBroadphaseProxy* pb) const {
    auto* a = static_cast<const btCollisionObject*>(pa->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pb->m_clientObject);
    int ka = a->getUserIndex(), kb = b->getUserIndex();
    if (ka == KindNone || kb == KindNone) return false;
    int fa = a->getUserIndex3(), fb = b->getUserIndex3();
    // A body without solid colliders has nothing to touch with, so its pairs are refused even
    // against triggers.
    if ((fa | fb) & FlagNoSolids) return false;
    if (!world.LayersMeet(a->getUserIndex2(), b->getUserIndex2())) return false;
    if (ka == KindTrigger || kb == KindTrigger) {
        // Two triggers, or a trigger and a static collider, with no body on either side stop here.
        if (!((fa | fb) & FlagOnBody)) return false;
        Rigidbody* ba = WorldState::BodyOf(a);
        // A trigger does not report its own body. If a has no body, the flag test above has shown
        // that b has one, so the two sides differ.
        return !ba || ba != WorldState::BodyOf(b);
    }
    // Solid pairs: something must be dynamic for a contact to mean anything.
    return (fa | fb) & FlagDynamic;
}

// ---- colliders ----

Rigidbody* WorldState::FindBody(const Collider& c) const {
    // The walk starts at the collider's own object and goes up to the root, so the nearest body
    // wins. A body that is not in this world is skipped and the search goes on above it.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* b = t->gameObject().GetComponent<Rigidbody>(); b && b->state().world == this) return b;
    return nullptr;
}

// Sorts a collider into one of three placements: wheel of a vehicle rig, child of a body's
// compound, or an object of its own. It only records and queues; Flush builds the Bullet side.
void WorldState::AddCollider(Collider& c) {
    ColliderState& s = c.state();
    if (s.world) return;
    s.world = this;
    // The serial is given once and survives removal and re-adding, so the collider keeps its
    // identity and its place in creation order.
    if (s.serial == 0) s.serial = nextSerial++;
    Rigidbody* body = FindBody(c);
    s.body = body;
    s.seenParent = c.transform().parent();
    if (c.IsWheel()) {
        s.placement = Placement::Wheel;
        if (!body) return;  // it waits for a body; a car being taken apart passes through here quietly
        BodyState& bs = body->state();
        // The first wheel on a body creates the rig; later wheels join it.
        if (!bs.vehicle) bs.vehicle = std::make_unique<VehicleRig>(*this, *body);
        bs.vehicle->wheels.push_back(static_cast<WheelCollider*>(&c));
        bs.vehicle->dirty = true;
        MarkDirty(*body);
        return;
    }
    if (body && !c.isTrigger()) {
        s.placement = Placement::Solid;
        body->state().solids.push_back(&c);
        // The local pose is remembered because a solid's place in the compound is relative to its
        // body.
        s.seenLocalPosition = c.transform().localPosition();
        s.seenLocalRotation = c.transform().localRotation();
        s.shapeDirty = true;
        MarkDirty(*body);
        return;
    }
    // What remains is a static collider without a body, or a trigger with or without one. A
    // trigger on a body is listed twice, in ownObjects and in the body's triggers, and removal
    // must undo both.
    s.placement = Placement::Own;
    if (body) body->state().triggers.push_back(&c);
    s.listIndex = int(ownObjects.size());
    ownObjects.push_back(&c);
    s.shapeDirty = true;
    MarkDirty(c);
}

void WorldState::RemoveCollider(Collider& c) {
    ColliderState& s = c.state();
    if (s.world != this) return;
    Forget(c);
    // The queue holds raw pointers, so a collider about to be destroyed may not stay in it.
    if (s.queued) std::erase(dirtyColliders, &c);
    s.queued = false;
    Rigidbody* body = s.body;
    switch (s.placement) {
        case Placement::Wheel:
            if (body && body->state().vehicle) {
                VehicleRig& rig = *body->state().vehicle;
                std::erase(rig.wheels, static_cast<WheelCollider*>(&c));
                rig.dirty = true;
                MarkDirty(*body);
            }
            break;
        case Placement::Solid:
            if (body) {
                BodyState& bs = body->state();
                std::erase(bs.solids, &c);
                // The compound must not keep a shape its collider may free before the rebuild.
                if (bs.compound && s.shape) bs.compound->removeChildShape(s.shape.get());
                // The compound has just shrunk, and with automatic box updates off its broadphase
                // box would keep the old size until the rebuild.
                if (bs.inBullet && bs.compound) dynamics.updateSingleAabb(bs.rb.get());
                MarkDirty(*body);
            }
            break;
        case Placement::Own:
            if (s.object && s.object->getBroadphaseHandle()) dynamics.removeCollisionObject(s.object.get());
            SwapRemove(ownObjects, &c, s.listIndex, [](Collider& x) -> int& { return x.state().listIndex; });
            if (body) std::erase(body->state().triggers, &c);
            break;
        case Placement::None: break;
    }
    // Clearing the world pointer is what lets AddCollider accept this collider again.
    s.placement = Placement::None;
    s.body = nullptr;
    s.world = nullptr;
}

void WorldState::Forget(Collider& c) {
    uint64_t serial = c.state().serial;
    std::erase_if(previousPairs, [&](const Pair& p) { return p.key.a == serial || p.key.b == serial; });
}

void WorldState::MarkDirty(Collider& c) {
    if (c.state().queued) return;
    c.state().queued = true;
    dirtyColliders.push_back(&c);
}

// shapeDirty is set even when the body is already queued, since Rigidbody::centerOfMass reads it
// to decide on a flush. The queued flag keeps the body from entering the list twice.
void WorldState::MarkDirty(Rigidbody& b) {
    b.state().shapeDirty = true;
    if (b.state().queued) return;
    b.state().queued = true;
    dirtyBodies.push_back(&b);
}

// Removing and adding again discards the object's cached pairs, so the filter judges them afresh.
// An object without a broadphase handle is in no world and is left alone.
void WorldState::Readd(btCollisionObject& o) {
    if (!o.getBroadphaseHandle()) return;
    if (btRigidBody* rb = btRigidBody::upcast(&o)) {
        dynamics.removeRigidBody(rb);
        dynamics.addRigidBody(rb);
    } else {
        dynamics.removeCollisionObject(&o);
        dynamics.addCollisionObject(&o);
    }
}

void WorldState::RebuildOwnObject(Collider& c) {
    ColliderState& s = c.state();
    Transform& t = c.transform();
    // The object leaves Bullet before its shape, flags or pose change and is added back at the
    // end, so no old pair survives.
    if (s.object && s.object->getBroadphaseHandle()) dynamics.removeCollisionObject(s.object.get());
    if (s.shapeDirty || !s.shape) {
        Vector3 scale = t.lossyScale();
        // Mirrored scales are made positive: (-2, 1, 1) gives a shape scaled by (2, 1, 1).
        s.shape = c.MakeShape({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}, false);
        s.shape->setUserPointer(&c);
        s.shapeDirty = false;
    }
    if (!s.object) s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    o.setUserPointer(&c);
    bool trigger = c.isTrigger();
    o.setUserIndex(trigger ? KindTrigger : KindStatic);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    PhysicMaterial m = c.material();
    o.setFriction(SurfaceValue(m.dynamicFriction));
    o.setRestitution(SurfaceValue(m.bounciness));
    // Triggers stay awake so their pairs are tested every step, also against sleeping bodies.
    if (trigger)
        o.forceActivationState(DISABLE_DEACTIVATION);
    else
        o.forceActivationState(ISLAND_SLEEPING);
    s.seenPosition = t.position();
    s.seenRotation = t.rotation();
    s.seenLayer = c.gameObject().layer();
    // The layer and flags must be in place before addCollisionObject, because the filter may read
    // them as soon as the object gets its proxy.
    Describe(c);
    o.setWorldTransform(bt::ToBt(t.TransformPoint(c.ShapeCenter()), s.seenRotation));
    dynamics.addCollisionObject(&o);
}

// ---- flushing ----

void WorldState::Flush() {
    // The order matters: colliders first, then bodies with their vehicles, and joints last, when
    // the bodies they connect have been rebuilt.
    if (matrixDirty) {
        matrixDirty = false;
        for (Rigidbody* b : bodies)
            if (b->state().inBullet) Readd(*b->state().rb);
        for (Collider* c : ownObjects)
            if (c->state().object) Readd(*c->state().object);
    }
    if (!dirtyColliders.empty()) {
        // The list is moved out and the flags are cleared before rebuilding, so a collider marked
        // dirty meanwhile is queued for the next flush rather than lost.
        auto pending = std::move(dirtyColliders);
        dirtyColliders.clear();
        for (Collider* c : pending) c->state().queued = false;
        // Solids and wheels are skipped, as they are built along with their body.
        for (Collider* c : pending)
            if (c->state().world == this && c->state().placement == Placement::Own) RebuildOwnObject(*c);
    }
    if (!dirtyBodies.empty()) {
        auto pending = std::move(dirtyBodies);
        dirtyBodies.clear();
        for (Rigidbody* b : pending) b->state().queued = false;
        for (Rigidbody* b : pending) {
            if (b->state().world != this) continue;
            RebuildBody(*b);
            // The rig follows its body because it works on the rebuilt rigid body.
            if (b->state().vehicle && b->state().vehicle->dirty) b->state().vehicle->Rebuild();
        }
    }
    if (jointsDirty) {
        jointsDirty = false;
        for (std::size_t i = 0; i < joints.size(); ++i)
            if (joints[i]->state().dirty) BuildJoint(*joints[i]);
    }
}

}  // namespace engine::detail

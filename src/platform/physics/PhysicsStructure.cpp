// The physics world's structure: which Bullet objects exist, how colliders join bodies, and rebuilding them.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine::detail {

namespace {
template <class T>
void SwapRemove(std::vector<T*>& list, T* item, int& index, auto&& slotOf) {
    if (index < 0 || std::size_t(index) >= list.size() || list[std::size_t(index)] != item) return;
    T* last = list.back();
    list[std::size_t(index)] = last;
    slotOf(*last) = index;
    list.pop_back();
    index = -1;
}

float Surface(float value) { return std::sqrt(std::max(0.0f, value)); }  // geometric mean once Bullet multiplies
}  // namespace

WorldState::WorldState(PhysicsWorld& o)
    : owner(o), dispatcher(&config), filter(*this), dynamics(&dispatcher, &broadphase, &solver, &config) {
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
        DropJointConstraint(*j);
        j->state().world = nullptr;
        j->state().listIndex = -1;
    }
    for (Rigidbody* b : bodies) {
        BodyState& s = b->state();
        s.vehicle.reset();
        if (s.inBullet) dynamics.removeRigidBody(s.rb.get());
        s.inBullet = false;
        s.world = nullptr;
        s.listIndex = -1;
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
    if (o->getUserIndex() == KindStatic || o->getUserIndex() == KindTrigger)
        return static_cast<Collider*>(o->getUserPointer())->state().body;
    return nullptr;
}

int WorldState::LayerOf(const btCollisionObject* o) { return o ? o->getUserIndex2() : 0; }

void WorldState::Describe(Rigidbody& b) {
    btRigidBody& rb = *b.state().rb;
    rb.setUserIndex2(b.gameObject().layer());
    rb.setUserIndex3((b.isKinematic() ? 0 : FlagDynamic) | FlagOnBody | (b.state().solids.empty() ? FlagNoSolids : 0));
}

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
    if ((fa | fb) & FlagNoSolids) return false;
    if (!world.LayersMeet(a->getUserIndex2(), b->getUserIndex2())) return false;
    if (ka == KindTrigger || kb == KindTrigger) {
        if (!((fa | fb) & FlagOnBody)) return false;
        Rigidbody* ba = WorldState::BodyOf(a);
        return !ba || ba != WorldState::BodyOf(b);
    }
    // Solid pairs: something must be dynamic for a contact to mean anything.
    return (fa | fb) & FlagDynamic;
}

// ---- colliders ----

Rigidbody* WorldState::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* b = t->gameObject().GetComponent<Rigidbody>(); b && b->state().world == this) return b;
    return nullptr;
}

void WorldState::AddCollider(Collider& c) {
    ColliderState& s = c.state();
    if (s.world) return;
    s.world = this;
    if (s.serial == 0) s.serial = nextSerial++;
    Rigidbody* body = FindBody(c);
    s.body = body;
    s.seenParent = c.transform().parent();
    if (c.IsWheel()) {
        s.placement = Placement::Wheel;
        if (!body) {
            Debug::LogWarning("WheelCollider on '" + c.name() + "' has no Rigidbody above it and does nothing");
            return;
        }
        BodyState& bs = body->state();
        if (!bs.vehicle) bs.vehicle = std::make_unique<VehicleRig>(*this, *body);
        bs.vehicle->wheels.push_back(static_cast<WheelCollider*>(&c));
        bs.vehicle->dirty = true;
        MarkDirty(*body);
        return;
    }
    if (body && !c.isTrigger()) {
        s.placement = Placement::Solid;
        body->state().solids.push_back(&c);
        s.seenLocalPosition = c.transform().localPosition();
        s.seenLocalRotation = c.transform().localRotation();
        s.shapeDirty = true;
        MarkDirty(*body);
        return;
    }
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
    std::erase(dirtyColliders, &c);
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
    s.placement = Placement::None;
    s.body = nullptr;
    s.world = nullptr;
}

void WorldState::Forget(Collider& c) {
    uint64_t serial = c.state().serial;
    std::erase_if(previousPairs, [&](const Pair& p) { return p.key.a == serial || p.key.b == serial; });
}

void WorldState::MarkDirty(Collider& c) {
    if (std::find(dirtyColliders.begin(), dirtyColliders.end(), &c) == dirtyColliders.end())
        dirtyColliders.push_back(&c);
}

void WorldState::MarkDirty(Rigidbody& b) {
    b.state().shapeDirty = true;
    if (std::find(dirtyBodies.begin(), dirtyBodies.end(), &b) == dirtyBodies.end()) dirtyBodies.push_back(&b);
}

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
    if (s.object && s.object->getBroadphaseHandle()) dynamics.removeCollisionObject(s.object.get());
    if (s.shapeDirty || !s.shape) {
        Vector3 scale = t.lossyScale();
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
    o.setFriction(Surface(m.dynamicFriction));
    o.setRestitution(Surface(m.bounciness));
    // Triggers stay awake so their pairs are tested every step, also against sleeping bodies.
    if (trigger)
        o.forceActivationState(DISABLE_DEACTIVATION);
    else
        o.forceActivationState(ISLAND_SLEEPING);
    s.seenPosition = t.position();
    s.seenRotation = t.rotation();
    s.seenLayer = c.gameObject().layer();
    Describe(c);
    o.setWorldTransform(bt::ToBt(t.TransformPoint(c.ShapeCenter()), s.seenRotation));
    dynamics.addCollisionObject(&o);
}

// ---- bodies ----

void WorldState::AddBody(Rigidbody& b) {
    BodyState& s = b.state();
    if (s.world) return;
    s.world = this;
    if (!s.rb) {
        btRigidBody::btRigidBodyConstructionInfo info(b.mass(), nullptr, emptyShape.get());
        s.rb = std::make_unique<btRigidBody>(info);
        s.rb->setUserPointer(&b);
        s.rb->setUserIndex(KindBody);
    }
    if (!s.compound) s.compound = std::make_unique<btCompoundShape>(false);
    s.listIndex = int(bodies.size());
    bodies.push_back(&b);
    s.seenLayer = b.gameObject().layer();
    MarkDirty(b);
    // Colliders below that were static or on a body higher up now belong to this one.
    for (Collider* c : b.gameObject().GetComponentsInChildren<Collider>()) {
        ColliderState& cs = c->state();
        if (cs.world != this || cs.body == &b || FindBody(*c) != &b) continue;
        RemoveCollider(*c);
        AddCollider(*c);
    }
    for (FixedJoint* j : joints)
        if (j->connectedBody() == &b || &j->gameObject() == &b.gameObject()) j->state().dirty = jointsDirty = true;
}

void WorldState::RemoveBody(Rigidbody& b) {
    BodyState& s = b.state();
    if (s.world != this) return;
    for (FixedJoint* j : joints)
        if (j->state().constraint) {
            auto& c = *j->state().constraint;
            if (&c.getRigidBodyA() == s.rb.get() || &c.getRigidBodyB() == s.rb.get()) {
                DropJointConstraint(*j);
                j->state().dirty = jointsDirty = true;
            }
        }
    if (s.vehicle)
        for (WheelCollider* w : s.vehicle->wheels) w->state().body = nullptr;
    if (s.inBullet) dynamics.removeRigidBody(s.rb.get());
    s.inBullet = false;
    s.world = nullptr;
    SwapRemove(bodies, &b, s.listIndex, [](Rigidbody& x) -> int& { return x.state().listIndex; });
    std::erase(dirtyBodies, &b);

    // Its colliders fall to the next body up, or become static.
    std::vector<Collider*> riders(s.solids);
    riders.insert(riders.end(), s.triggers.begin(), s.triggers.end());
    if (s.vehicle) riders.insert(riders.end(), s.vehicle->wheels.begin(), s.vehicle->wheels.end());
    for (Collider* c : riders) {
        ColliderState& cs = c->state();
        Forget(*c);
        std::erase(dirtyColliders, c);
        if (cs.placement == Placement::Own) {
            if (cs.object && cs.object->getBroadphaseHandle()) dynamics.removeCollisionObject(cs.object.get());
            SwapRemove(ownObjects, c, cs.listIndex, [](Collider& x) -> int& { return x.state().listIndex; });
        }
        if (cs.placement == Placement::Solid && s.compound && cs.shape) s.compound->removeChildShape(cs.shape.get());
        cs.placement = Placement::None;
        cs.body = nullptr;
        cs.world = nullptr;
    }
    s.solids.clear();
    s.triggers.clear();
    s.vehicle.reset();
    for (Collider* c : riders) AddCollider(*c);
}

void WorldState::RebuildBody(Rigidbody& b) {
    BodyState& s = b.state();
    Transform& t = b.transform();
    Vector3 objectPos = t.position();
    Quaternion objectRot = t.rotation();
    Quaternion inverse = Quaternion::Inverse(objectRot);
    bool wasIn = s.inBullet;
    if (wasIn) dynamics.removeRigidBody(s.rb.get());

    // Shapes first, then the centre of mass they imply, then the compound around it.
    struct Part {
        Collider* c;
        Vector3 center;
        Quaternion rotation;
        float volume;
    };
    std::vector<Part> parts;
    parts.reserve(s.solids.size());
    float totalVolume = 0;
    Vector3 weighted;
    for (Collider* c : s.solids) {
        ColliderState& cs = c->state();
        Transform& ct = c->transform();
        Vector3 scale = ct.lossyScale();
        scale = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
        if (cs.shapeDirty || !cs.shape) {
            cs.shape = c->MakeShape(scale, true);
            cs.shape->setUserPointer(c);
            cs.shapeDirty = false;
        }
        cs.seenLocalPosition = ct.localPosition();
        cs.seenLocalRotation = ct.localRotation();
        cs.seenParent = ct.parent();
        Part p{c, inverse * (ct.TransformPoint(c->ShapeCenter()) - objectPos), inverse * ct.rotation(),
               std::max(c->Volume(scale), 1e-6f)};
        totalVolume += p.volume;
        weighted += p.center * p.volume;
        parts.push_back(p);
    }
    if (s.autoCom) s.com = parts.empty() ? Vector3::zero() : weighted / totalVolume;

    for (int i = s.compound->getNumChildShapes() - 1; i >= 0; --i) s.compound->removeChildShapeByIndex(i);
    for (const Part& p : parts)
        s.compound->addChildShape(bt::ToBt(p.center - s.com, p.rotation), p.c->state().shape.get());
    s.compound->recalculateLocalAabb();

    btRigidBody& rb = *s.rb;
    rb.setCollisionShape(parts.empty() ? static_cast<btCollisionShape*>(emptyShape.get()) : s.compound.get());
    if (!parts.empty()) {
        PhysicMaterial m = parts.front().c->material();
        rb.setFriction(Surface(m.dynamicFriction));
        rb.setRestitution(Surface(m.bounciness));
    }
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.isKinematic()) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb.setCollisionFlags(flags);
        float mass = std::max(b.mass(), 1e-7f);
        btVector3 inertia(mass * 0.1f, mass * 0.1f, mass * 0.1f);
        if (!parts.empty()) s.compound->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    rb.updateInertiaTensor();
    ApplyConstraints(rb, b.constraints());
    rb.setDamping(0, 0);  // drag is applied by the layer, which allows values above 1

    btTransform pose = bt::ToBt(objectPos + objectRot * s.com, objectRot);
    rb.setCenterOfMassTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    s.seenPosition = objectPos;
    s.seenRotation = objectRot;
    s.seenLayer = b.gameObject().layer();
    Describe(b);

    dynamics.addRigidBody(&rb);
    // addRigidBody hands out the world's gravity; a body without gravity must not keep it.
    if (b.useGravity()) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(bt::ToBt(gravity));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    s.inBullet = true;
    s.shapeDirty = false;
    if (s.vehicle) s.vehicle->dirty = true;
    for (FixedJoint* j : s.joints) j->state().dirty = jointsDirty = true;
    for (FixedJoint* j : joints)
        if (!j->state().constraint) j->state().dirty = jointsDirty = true;
}

// ---- joints ----

void WorldState::AddJoint(FixedJoint& j) {
    JointState& s = j.state();
    if (s.world) return;
    s.world = this;
    s.listIndex = int(joints.size());
    joints.push_back(&j);
    s.dirty = jointsDirty = true;
}

void WorldState::RemoveJoint(FixedJoint& j) {
    JointState& s = j.state();
    if (s.world != this) return;
    DropJointConstraint(j);
    SwapRemove(joints, &j, s.listIndex, [](FixedJoint& x) -> int& { return x.state().listIndex; });
    s.world = nullptr;
}

void WorldState::DropJointConstraint(FixedJoint& j) {
    JointState& s = j.state();
    if (!s.constraint) return;
    dynamics.removeConstraint(s.constraint.get());
    for (Rigidbody* b : bodies) std::erase(b->state().joints, &j);
    s.constraint.reset();
}

void WorldState::BuildJoint(FixedJoint& j) {
    JointState& s = j.state();
    s.dirty = false;
    if (s.constraint || j.broken()) return;
    Rigidbody* own = j.GetComponent<Rigidbody>();
    if (!own || own->state().world != this || !own->state().inBullet) return;
    Rigidbody* other = j.connectedBody();
    if (other && (other->state().world != this || !other->state().inBullet)) return;
    btRigidBody& a = *own->state().rb;
    btRigidBody& b = other ? *other->state().rb : btTypedConstraint::getFixedBody();
    btTransform frameA;
    frameA.setIdentity();
    btTransform frameB = b.getCenterOfMassTransform().inverse() * a.getCenterOfMassTransform();
    s.constraint = std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
    s.constraint->setJointFeedback(&s.feedback);
    s.constraint->enableFeedback(true);
    dynamics.addConstraint(s.constraint.get(), true);
    own->state().joints.push_back(&j);
    if (other) other->state().joints.push_back(&j);
    a.activate(true);
    if (other) b.activate(true);
}

// ---- flushing ----

void WorldState::Flush() {
    if (matrixDirty) {
        matrixDirty = false;
        for (Rigidbody* b : bodies)
            if (b->state().inBullet) Readd(*b->state().rb);
        for (Collider* c : ownObjects)
            if (c->state().object) Readd(*c->state().object);
    }
    if (!dirtyColliders.empty()) {
        auto pending = std::move(dirtyColliders);
        dirtyColliders.clear();
        for (Collider* c : pending)
            if (c->state().world == this && c->state().placement == Placement::Own) RebuildOwnObject(*c);
    }
    if (!dirtyBodies.empty()) {
        auto pending = std::move(dirtyBodies);
        dirtyBodies.clear();
        for (Rigidbody* b : pending) {
            if (b->state().world != this) continue;
            RebuildBody(*b);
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

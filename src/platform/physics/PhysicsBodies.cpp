// The physics world's bodies and joints: compounds, mass, and re-homing colliders when a body comes or goes.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine::detail {

// ---- bodies ----

void WorldState::AddBody(Rigidbody& b) {
    BodyState& s = b.state();
    if (s.world) return;
    // Set before the collider loop below, because FindBody considers only bodies that are in the
    // world.
    s.world = this;
    if (!s.rb) {
        // Starts with the empty shape and no motion state; RebuildBody supplies the real shape,
        // inertia and pose. The Bullet body survives RemoveBody, so adding the component again
        // reuses it.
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
        // Skips colliders outside this world, those already on this body, and those under a nested
        // body that is nearer to them.
        if (cs.world != this || cs.body == &b || FindBody(*c) != &b) continue;
        RemoveCollider(*c);
        AddCollider(*c);
    }
    // BuildJoint gives up when an end is not in the world, so joints touching this body get
    // another try.
    for (FixedJoint* j : joints)
        if (j->connectedBody() == &b || &j->gameObject() == &b.gameObject()) j->state().dirty = jointsDirty = true;
}

void WorldState::RemoveBody(Rigidbody& b) {
    BodyState& s = b.state();
    if (s.world != this) return;
    // Constraints refer directly to their two Bullet bodies, so they are dropped before this one
    // leaves. Marking them dirty lets them be built again if the body returns.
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
    // Cleared before the riders are added back, so FindBody passes over this body and finds the
    // next one up.
    s.world = nullptr;
    SwapRemove(bodies, &b, s.listIndex, [](Rigidbody& x) -> int& { return x.state().listIndex; });
    if (s.queued) std::erase(dirtyBodies, &b);
    s.queued = false;

    // Its colliders fall to the next body up, or become static.
    std::vector<Collider*> riders(s.solids);
    riders.insert(riders.end(), s.triggers.begin(), s.triggers.end());
    if (s.vehicle) riders.insert(riders.end(), s.vehicle->wheels.begin(), s.vehicle->wheels.end());
    for (Collider* c : riders) {
        ColliderState& cs = c->state();
        Forget(*c);
        if (cs.queued) std::erase(dirtyColliders, c);
        cs.queued = false;
        if (cs.placement == Placement::Own) {
            // An object without a broadphase handle is not in the Bullet world, so there is
            // nothing to remove.
            if (cs.object && cs.object->getBroadphaseHandle()) dynamics.removeCollisionObject(cs.object.get());
            SwapRemove(ownObjects, c, cs.listIndex, [](Collider& x) -> int& { return x.state().listIndex; });
        }
        // The compound holds plain pointers to shapes the colliders own, so each shape is detached
        // before its collider moves on.
        if (cs.placement == Placement::Solid && s.compound && cs.shape) s.compound->removeChildShape(cs.shape.get());
        cs.placement = Placement::None;
        cs.body = nullptr;
        cs.world = nullptr;
    }
    s.solids.clear();
    s.triggers.clear();
    s.vehicle.reset();
    // Runs only after all riders are detached and this body's lists are empty, so no collider is
    // re-added while still recorded here.
    for (Collider* c : riders) AddCollider(*c);
}

void WorldState::RebuildBody(Rigidbody& b) {
    BodyState& s = b.state();
    Transform& t = b.transform();
    Vector3 objectPos = t.position();
    Quaternion objectRot = t.rotation();
    Quaternion inverse = Quaternion::Inverse(objectRot);
    bool wasIn = s.inBullet;
    // The body is out of Bullet while its shape, mass and flags change, because Bullet picks its
    // collision group and broadphase box on adding. It goes back in below.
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
        // Expresses the part in the body object's frame, without the object's scale. A collider
        // centred at (12, 0, 0) on an unrotated body at (10, 0, 0) gets (2, 0, 0). The volume
        // floor keeps totalVolume above zero for the division below.
        Part p{c, inverse * (ct.TransformPoint(c->ShapeCenter()) - objectPos), inverse * ct.rotation(),
               std::max(c->Volume(scale), 1e-6f)};
        totalVolume += p.volume;
        weighted += p.center * p.volume;
        parts.push_back(p);
    }
    // The volume-weighted mean of the part centres: volumes 1 and 3 at x = 0 and x = 4 give 12 / 4
    // = 3. A centre set by hand is kept.
    if (s.autoCom) s.com = parts.empty() ? Vector3::zero() : weighted / totalVolume;

    // Goes backwards so that removing a child does not disturb the indices still to be visited.
    for (int i = s.compound->getNumChildShapes() - 1; i >= 0; --i) s.compound->removeChildShapeByIndex(i);
    // Bullet treats a body's origin as its centre of mass, so children are placed relative to it:
    // with com at x = 3, parts at 0 and 4 go to -3 and 1.
    for (const Part& p : parts)
        s.compound->addChildShape(bt::ToBt(p.center - s.com, p.rotation), p.c->state().shape.get());
    s.compound->recalculateLocalAabb();

    btRigidBody& rb = *s.rb;
    rb.setCollisionShape(parts.empty() ? static_cast<btCollisionShape*>(emptyShape.get()) : s.compound.get());
    if (!parts.empty()) {
        // Friction and restitution are set here for the whole Bullet body, so the first solid's
        // material speaks for all of them.
        PhysicMaterial m = parts.front().c->material();
        rb.setFriction(SurfaceValue(m.dynamicFriction));
        rb.setRestitution(SurfaceValue(m.bounciness));
    }
    // Both flags are cleared because setMassProps with zero mass also sets the static one, which
    // would otherwise linger after a switch from kinematic.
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
        // Bullet reads zero mass as immovable, so a dynamic body always keeps a little.
        float mass = std::max(b.mass(), 1e-7f);
        // Used when there are no shapes to compute from; zero inertia would stop the body from
        // turning at all. A mass of 2 gives 0.2 per axis.
        btVector3 inertia(mass * 0.1f, mass * 0.1f, mass * 0.1f);
        if (!parts.empty()) s.compound->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        // A body that was kinematic would otherwise never sleep. Plain setActivationState does not
        // leave this state, so the change is forced.
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    rb.updateInertiaTensor();
    ApplyConstraints(rb, b.constraints());
    rb.setDamping(0, 0);  // drag is applied by the layer, which allows values above 1

    btTransform pose = bt::ToBt(objectPos + objectRot * s.com, objectRot);
    rb.setCenterOfMassTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between this pose and the current
    // one; making them equal keeps a rebuild from looking like motion.
    rb.setInterpolationWorldTransform(pose);
    s.seenPosition = objectPos;
    s.seenRotation = objectRot;
    s.seenLayer = b.gameObject().layer();
    // Comes before addRigidBody, as the pair filter reads the layer and flags when the body enters
    // the broadphase.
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
    // Joints still without a constraint may have been waiting for this body to enter Bullet.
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
    // Only marks the joint, since its bodies may not be in Bullet yet.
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
    // Searches all bodies rather than the joint's current ends, because SetConnectedBody has
    // already replaced the old connected body by the time it calls this.
    for (Rigidbody* b : bodies) std::erase(b->state().joints, &j);
    s.constraint.reset();
}

void WorldState::BuildJoint(FixedJoint& j) {
    JointState& s = j.state();
    // Cleared before the checks, so a joint that cannot be built yet waits until something marks
    // it dirty again.
    s.dirty = false;
    if (s.constraint || j.broken()) return;
    Rigidbody* own = j.GetComponent<Rigidbody>();
    if (!own || own->state().world != this || !own->state().inBullet) return;
    Rigidbody* other = j.connectedBody();
    if (other && (other->state().world != this || !other->state().inBullet)) return;
    btRigidBody& a = *own->state().rb;
    // With no connected body, Bullet's shared fixed body stands in for the world.
    btRigidBody& b = other ? *other->state().rb : btTypedConstraint::getFixedBody();
    btTransform frameA;
    frameA.setIdentity();
    // Records the joint's own body as seen from the other one, which is the pose the constraint
    // then holds. With unrotated centres of mass at x = 4 and x = 1, frameB's origin is x = 3.
    btTransform frameB = b.getCenterOfMassTransform().inverse() * a.getCenterOfMassTransform();
    s.constraint = std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
    // Bullet writes the applied force and torque through this pointer, so the feedback lives in
    // the joint's state beside the constraint.
    s.constraint->setJointFeedback(&s.feedback);
    s.constraint->enableFeedback(true);
    dynamics.addConstraint(s.constraint.get(), true);
    own->state().joints.push_back(&j);
    if (other) other->state().joints.push_back(&j);
    a.activate(true);
    if (other) b.activate(true);
}

}  // namespace engine::detail

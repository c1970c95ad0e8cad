// One physics step around Bullet's: poses in, poses out, events, joint breaks.
#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine::detail {

namespace {
// Exact: the pose last seen was read back from the transform, so any write by code shows.
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// A rotation and its negated quaternion count as different here, which costs no more than a
// needless push of the same pose.
bool Same(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

constexpr float TouchDistance = 0.01f;  // shapes this close count as touching

// Calls f for the components of an active object. Since f may run game code that destroys or
// deactivates the object, both are checked after each call, before the list is touched again.
template <class F>
void ForEachComponent(GameObject& object, F&& f) {
    if (!object.activeInHierarchy()) return;
    Ref<GameObject> alive(&object);
    const auto& list = object.components();
    // Goes by index and reads the size anew each time, because a callback may add components and
    // so invalidate iterators.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        f(*c);
        if (!alive || !object.activeInHierarchy()) return;
    }
}

// The objects that hear about a collider: its own, and its body's when that is another.
template <class F>
void ForEachReceiver(Collider& c, F&& f) {
    // Held by reference handle, since the callback on the collider's own object may destroy the
    // body's object. When both are the same object it hears the event once.
    Ref<GameObject> body;
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) body = &rb->gameObject();
    f(c.gameObject());
    if (GameObject* o = body.get()) f(*o);
}

// Also false for null, so a handle to a destroyed collider can be passed in directly.
bool InWorld(const Collider* c) { return c && c->state().world; }
}  // namespace

// Carries changes made by code from transforms into Bullet, first for bodies, then for colliders
// with their own collision object. With stepping false it only syncs poses and shapes; damping,
// vehicles and the joint feedback reset are left out.
void WorldState::PushPoses(float dt, bool stepping) {
    for (Rigidbody* b : bodies) {
        BodyState& s = b->state();
        if (!s.inBullet) continue;
        btRigidBody& rb = *s.rb;
        Transform& t = b->transform();
        // Bullet's broadphase keeps the filter an object was added with, so a new layer takes
        // effect only once the object is described and added again.
        if (int layer = b->gameObject().layer(); layer != s.seenLayer) {
            s.seenLayer = layer;
            Describe(*b);
            Readd(rb);
        }
        // Requested moves go into the transform first; the comparison below then finds them like
        // any other write. If only one of the two was requested, the other keeps its present
        // value. Resetting them makes each request count once.
        if (s.movePosition || s.moveRotation) {
            t.SetPositionAndRotation(s.movePosition.value_or(t.position()), s.moveRotation.value_or(t.rotation()));
            s.movePosition.reset();
            s.moveRotation.reset();
        }
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        // PullPoses stores the pose it wrote as the seen one, so Bullet's own motion does not come
        // back here as a change.
        if (!Same(p, s.seenPosition) || !Same(q, s.seenRotation)) {
            s.seenPosition = p;
            s.seenRotation = q;
            // Bullet places a body by its centre of mass, the transform by its origin. With p =
            // (0, 5, 0), no rotation and com = (0, 1, 0), Bullet gets (0, 6, 0). PullPoses undoes
            // the same offset.
            btTransform pose = bt::ToBt(p + q * s.com, q);
            if (b->isKinematic()) {
                rb.setWorldTransform(pose);  // Bullet derives the kinematic velocity from the move
            } else {
                // A dynamic body is teleported: the interpolation pose is set as well so that no
                // motion from the old place remains, and the body is woken because a sleeping one
                // would ignore the change.
                rb.setCenterOfMassTransform(pose);
                rb.setInterpolationWorldTransform(pose);
                rb.activate(true);
            }
        }
        // Child colliders moved or re-parented by code reshape the compound.
        for (Collider* c : s.solids) {
            ColliderState& cs = c->state();
            Transform& ct = c->transform();
            // A collider on the body's own object moves with the body and cannot shift relative to
            // it.
            if (&ct == &t) continue;
            if (ct.parent() != cs.seenParent || !Same(ct.localPosition(), cs.seenLocalPosition) ||
                !Same(ct.localRotation(), cs.seenLocalRotation)) {
                // One moved child is enough to mark the whole compound, hence the break. The
                // rebuild itself waits for Flush after the loops.
                MarkDirty(*b);
                break;
            }
        }
        if (!stepping) continue;
        if (!b->isKinematic() && rb.isActive()) {
            // Dividing by 1 + drag * dt keeps the factor between 0 and 1 however large the drag
            // is, so damping cannot reverse the motion. Drag 2 at dt 0.02 gives 1 / 1.04, about
            // 0.96.
            if (b->drag > 0) rb.setLinearVelocity(rb.getLinearVelocity() * (1.0f / (1.0f + b->drag * dt)));
            if (b->angularDrag > 0)
                rb.setAngularVelocity(rb.getAngularVelocity() * (1.0f / (1.0f + b->angularDrag * dt)));
        }
        // Kept for RaiseEvents: after the step the solver has already changed the velocities, and
        // the approach speed of an impact would be lost. Taken after damping, so it is the speed
        // the step starts with.
        s.preVelocity = rb.getLinearVelocity();
        s.preAngular = rb.getAngularVelocity();
        // Inputs go in before Update, which works with them in the same step.
        if (s.vehicle && s.vehicle->vehicle) {
            s.vehicle->PushInputs(dt);
            s.vehicle->Update(dt);
        }
    }
    for (Collider* c : ownObjects) {
        ColliderState& s = c->state();
        // Without a broadphase handle the object is not in Bullet's world, and there is nothing to
        // move.
        if (!s.object || !s.object->getBroadphaseHandle()) continue;
        Transform& t = c->transform();
        if (int layer = c->gameObject().layer(); layer != s.seenLayer) {
            s.seenLayer = layer;
            Describe(*c);
            Readd(*s.object);
        }
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        if (Same(p, s.seenPosition) && Same(q, s.seenRotation)) continue;
        s.seenPosition = p;
        s.seenRotation = q;
        // The object sits at the shape's centre, which can be offset from the transform's origin.
        s.object->setWorldTransform(bt::ToBt(t.TransformPoint(c->ShapeCenter()), q));
        // Refreshes the bounds at once, so that WakeAround and later queries find the collider in
        // its new place.
        dynamics.updateSingleAabb(s.object.get());
        if (!c->isTrigger()) WakeAround(*s.object);
    }
    // Must follow both loops, as the first of them is what marks bodies dirty.
    if (!dirtyBodies.empty()) Flush();
    if (stepping)
        for (FixedJoint* j : joints) {
            // The solver may skip a joint, for instance between sleeping bodies; without the reset
            // BreakJoints would judge it by the force of an earlier step.
            j->state().feedback.m_appliedForceBodyA.setZero();
            j->state().feedback.m_appliedTorqueBodyA.setZero();
        }
}

// A static collider moved onto sleeping bodies must wake them, or they would hang in it.
void WorldState::WakeAround(const btCollisionObject& moved) {
    struct Wake final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // Static and kinematic objects are passed over, since only dynamic bodies can hang.
            // The forced activation also works on bodies that are asleep.
            if (o->getUserIndex() == KindBody && (o->getUserIndex3() & FlagDynamic)) o->activate(true);
            return true;
        }
    } wake;
    btVector3 lo, hi;
    // Uses the pose just set, so the caller must move the object first. This compares bounding
    // boxes only: a body near the collider may wake without touching it.
    moved.getCollisionShape()->getAabb(moved.getWorldTransform(), lo, hi);
    dynamics.getBroadphase()->aabbTest(lo, hi, wake);
}

void WorldState::PullPoses() {
    for (Rigidbody* b : bodies) {
        BodyState& s = b->state();
        // For kinematic bodies the transform leads and Bullet follows, so nothing is read back.
        if (!s.inBullet || b->isKinematic()) continue;
        btRigidBody& rb = *s.rb;
        // A sleeping body has not moved, and leaving its transform alone avoids needless writes.
        if (!rb.isActive()) continue;
        float maxSpin = std::max(0.0f, b->maxAngularVelocity);
        btVector3 w = rb.getAngularVelocity();
        // Scaling the whole vector keeps the spin axis: a limit of 7 and a spin of 14 give a
        // factor of 0.5. A body without spin never gets here, so the length is not zero. A
        // negative limit counts as 0.
        if (w.length2() > maxSpin * maxSpin) rb.setAngularVelocity(w * (maxSpin / w.length()));
        const btTransform& pose = rb.getCenterOfMassTransform();
        Quaternion q = bt::RotationFromBt(pose);
        Vector3 p = bt::PositionFromBt(pose) - q * s.com;
        Transform& t = b->transform();
        t.SetPositionAndRotation(p, q);
        // Read back from the transform instead of storing p and q, because a parent's conversion
        // can change the last digits. The comparison in PushPoses is exact and would take such a
        // difference for a write by code.
        s.seenPosition = t.position();
        s.seenRotation = t.rotation();
    }
}

// ---- events ----

void WorldState::RaiseEvents() {
    // Works in stages: collect contact points, sort them, group them into pairs, merge those with
    // the previous step's pairs into events, then run the callbacks. The lists are complete before
    // any game code runs.
    entries.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool trigger = o0->getUserIndex() == KindTrigger || o1->getUserIndex() == KindTrigger;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Manifolds can keep points whose shapes have come slightly apart. A distance of 0.005
            // or any penetration counts, 0.02 does not.
            if (pt.getDistance() > TouchDistance) continue;
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Checked per collider, because the children of one body may be on different layers
            // while Bullet filters the body as a whole.
            if (!LayersMeet(c0->gameObject().layer(), c1->gameObject().layer())) continue;
            // The lower serial always comes first, so a pair has the same key in each step,
            // whichever way round Bullet lists its objects.
            bool swap = c1->state().serial < c0->state().serial;
            ContactEntry e;
            e.first = swap ? c1 : c0;
            e.second = swap ? c0 : c1;
            e.key = {e.first->state().serial, e.second->state().serial};
            e.trigger = trigger;
            e.contact.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            // Bullet's normal points from its second object to its first. Flipping it together
            // with the swap makes it point towards e.first in both cases.
            e.contact.normalOnFirst = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
            e.contact.separation = pt.getDistance();
            e.impulse = pt.getAppliedImpulse();
            entries.push_back(e);
        }
    }
    // Sorting by key puts a pair's points next to each other, which the grouping below depends on.
    // The position breaks ties, so contacts come in an order that does not depend on the
    // manifolds.
    std::sort(entries.begin(), entries.end(), [](const ContactEntry& a, const ContactEntry& b) {
        if (a.key != b.key) return a.key < b.key;
        const btVector3 &p = a.contact.point, &q = b.contact.point;
        if (p.x() != q.x()) return p.x() < q.x();
        if (p.y() != q.y()) return p.y() < q.y();
        return p.z() < q.z();
    });
    currentPairs.clear();
    contacts.clear();
    for (const ContactEntry& e : entries) {
        // A changed key starts a new pair. Keys (1,2), (1,2), (3,4) give two pairs, with
        // contactBegin 0 and 2 and counts 2 and 1.
        if (currentPairs.empty() || currentPairs.back().key != e.key) {
            Pair p;
            p.key = e.key;
            p.first = e.first;
            p.second = e.second;
            p.trigger = e.trigger;
            p.contactBegin = uint32_t(contacts.size());
            currentPairs.push_back(p);
        }
        Pair& p = currentPairs.back();
        contacts.push_back(e.contact);
        p.contactCount++;
        // Summed as vectors, so impulses along opposing normals cancel out.
        p.impulse += e.contact.normalOnFirst * e.impulse;
    }

    // Merge with the last step's pairs: both = stay, new = enter, gone = exit.
    events.clear();
    eventPairs.clear();
    // Both lists are sorted by key, so one pass is enough. Previous (1,2), (1,3) against current
    // (1,3), (2,5) gives an exit, a stay and an enter, in that order. Events hold an index and not
    // a pointer, because eventPairs may reallocate while it grows.
    std::size_t i = 0, j = 0;
    while (i < previousPairs.size() || j < currentPairs.size()) {
        if (j == currentPairs.size() || (i < previousPairs.size() && previousPairs[i].key < currentPairs[j].key)) {
            eventPairs.push_back(previousPairs[i++]);
            events.push_back({2, eventPairs.size() - 1});
        } else if (i == previousPairs.size() || currentPairs[j].key < previousPairs[i].key) {
            eventPairs.push_back(currentPairs[j++]);
            events.push_back({0, eventPairs.size() - 1});
        } else {
            // A stay takes the current pair, whose contacts and impulse are those of this step.
            eventPairs.push_back(currentPairs[j++]);
            ++i;
            events.push_back({1, eventPairs.size() - 1});
        }
    }
    // Done before the callbacks; the events work on copies in eventPairs, so the swap does not
    // affect them.
    std::swap(previousPairs, currentPairs);
    // From here on callbacks may add, remove or disable anything: each event checks its colliders again.
    for (const PendingEvent& ev : events) {
        const Pair& p = eventPairs[ev.pair];
        Collider* a = p.first.get();
        Collider* b = p.second.get();
        // If an earlier callback destroyed either collider or took it out of the world, the pair
        // raises no event here, exits included.
        if (!InWorld(a) || !InWorld(b)) continue;
        if (p.trigger) {
            auto send = [&](Collider& self, Collider& other) {
                Ref<Collider> otherRef(&other);
                ForEachReceiver(self, [&](GameObject& o) {
                    ForEachComponent(o, [&](Component& c) {
                        if (!otherRef) return;
                        if (ev.kind == 0) c.OnTriggerEnter(other);
                        else if (ev.kind == 1) c.OnTriggerStay(other);
                        else c.OnTriggerExit(other);
                    });
                });
            };
            send(*a, *b);
            // The first side's callbacks may have removed either collider, so both are checked
            // again before the second side hears.
            if (InWorld(a) && InWorld(b)) send(*b, *a);
            continue;
        }
        // Contacts: one Collision for each side, describing the other.
        auto fill = [&](Collision& out, Collider& self, Collider& other, bool selfIsFirst) {
            Rigidbody* selfBody = self.attachedRigidbody();
            Rigidbody* otherBody = other.attachedRigidbody();
            out.collider = &other;
            out.rigidbody = otherBody;
            out.gameObject = otherBody ? &otherBody->gameObject() : &other.gameObject();
            out.transform = &out.gameObject->transform();
            out.contacts.clear();
            // The pair's first contact stands for the whole pair when velocities are compared.
            btVector3 at = p.contactCount ? contacts[p.contactBegin].point : btVector3(0, 0, 0);
            auto velocityAt = [&](Rigidbody* body) {
                if (!body) return btVector3(0, 0, 0);
                BodyState& bs = body->state();
                // Velocity of a point on a turning body: linear part plus spin crossed with the
                // arm from the centre of mass. A collider without a body counts as still, so a
                // body falling at 3 onto the ground sees a relative velocity of 3 upwards.
                return bs.preVelocity + bs.preAngular.cross(at - bs.rb->getCenterOfMassPosition());
            };
            out.relativeVelocity = bt::FromBt(velocityAt(otherBody) - velocityAt(selfBody));
            out.impulse = bt::FromBt(selfIsFirst ? p.impulse : -p.impulse);
            for (uint32_t k = 0; k < p.contactCount; ++k) {
                const RawContact& rc = contacts[p.contactBegin + k];
                ContactPoint cp;
                cp.point = bt::FromBt(rc.point);
                // Stored normals point towards the first collider; flipped for the second, they
                // point towards the receiving side in both cases.
                cp.normal = bt::FromBt(selfIsFirst ? rc.normalOnFirst : -rc.normalOnFirst);
                cp.thisCollider = &self;
                cp.otherCollider = &other;
                cp.separation = rc.separation;
                out.contacts.push_back(cp);
            }
        };
        const bool exiting = ev.kind == 2;
        auto send = [&](Collider& self, Collider& other, bool selfIsFirst) {
            // One reused Collision for each side. Later events overwrite it, so a handler that
            // wants to keep the data has to copy it.
            Collision& out = scratch[selfIsFirst ? 0 : 1];
            if (exiting) {
                // The pair's contacts belong to the last step's buffer, which is gone.
                Rigidbody* otherBody = other.attachedRigidbody();
                out.contacts.clear();
                out.relativeVelocity = out.impulse = Vector3::zero();
                out.collider = &other;
                out.rigidbody = otherBody;
                out.gameObject = otherBody ? &otherBody->gameObject() : &other.gameObject();
                out.transform = &out.gameObject->transform();
            } else {
                fill(out, self, other, selfIsFirst);
            }
            Ref<Collider> otherRef(&other);
            ForEachReceiver(self, [&](GameObject& o) {
                ForEachComponent(o, [&](Component& c) {
                    // The Collision holds plain pointers to the other collider, so delivery stops
                    // once a callback has destroyed it.
                    if (!otherRef) return;
                    if (ev.kind == 0) c.OnCollisionEnter(out);
                    else if (ev.kind == 1) c.OnCollisionStay(out);
                    else c.OnCollisionExit(out);
                });
            });
        };
        send(*a, *b, true);
        if (InWorld(a) && InWorld(b)) send(*b, *a, false);
    }
}

// ---- joints ----

void WorldState::BreakJoints(float /*dt*/) {
    // Reads the feedback the solver left after the step. Going by index with a fresh size each
    // time matters, because OnJointBreak may change the list.
    for (std::size_t i = 0; i < joints.size(); ++i) {
        FixedJoint* j = joints[i];
        JointState& s = j->state();
        if (!s.constraint) continue;
        float force = float(s.feedback.m_appliedForceBodyA.length());
        float torque = float(s.feedback.m_appliedTorqueBodyA.length());
        bool byForce = force > j->breakForce;
        // Force is tested first, and torque decides only when force holds. With limits 100 and 50,
        // a force of 80 and a torque of 60 break the joint and 60 is reported.
        if (!byForce && !(torque > j->breakTorque)) continue;
        Ref<FixedJoint> ref(j);
        // The constraint goes before the callback, so game code already finds the joint broken.
        DropJointConstraint(*j);
        j->brokenFlag = true;
        float applied = byForce ? force : torque;
        GameObject& object = j->gameObject();
        ForEachComponent(object, [&](Component& c) { c.OnJointBreak(applied); });
        // The callback may have destroyed the joint itself. The object is used again only if the
        // joint still exists.
        if (FixedJoint* still = ref.get()) object.engine().Destroy(still);
    }
}

}  // namespace engine::detail

// Ray casts, sphere casts and sphere overlaps.
#include <algorithm>
#include <cmath>


#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsRays.h"

namespace engine {

using detail::KindBody;
using detail::KindNone;
using detail::KindTrigger;
using detail::WorldState;

namespace {

constexpr float LongestRay = 1e5f;  // "infinite" rays stop at 100 km, where float precision still holds

// Filters in two steps: Object drops whole collision objects before their shapes are tested,
// Accepts judges the collider that was finally hit. A body passes the first step whatever its
// layer, because the colliders in its compound can have their own layers and trigger flags.
struct QueryFilter {
    uint32_t mask;
    bool triggers;

    bool Object(const btCollisionObject* o) const {
        int kind = o->getUserIndex();
        if (kind == KindNone) return false;
        if (kind == KindTrigger && !triggers) return false;
        if (kind == KindBody) return true;  // judged per child collider
        return LayerMask::Contains(mask, WorldState::LayerOf(o));
    }
    bool Accepts(const Collider* c) const {
        // A null collider is refused here, so callers can pass on a failed lookup unchecked.
        return c && (triggers || !c->isTrigger()) && LayerMask::Contains(mask, c->gameObject().layer());
    }
};

// UseGlobal is resolved against queriesHitTriggers when the query starts. Any value other than
// Collide and UseGlobal leaves triggers out.
QueryFilter MakeFilter(const PhysicsWorld& world, uint32_t mask, QueryTriggerInteraction t) {
    bool triggers = t == QueryTriggerInteraction::Collide ||
                    (t == QueryTriggerInteraction::UseGlobal && world.queriesHitTriggers);
    return {mask, triggers};
}

struct RayHitRecord {
    Collider* collider;
    btScalar fraction;
    btVector3 normal;
};

// Collects hits passing the filter: the nearest only, or the nearest per collider.
struct RayCollector final : detail::RaySink {
    RayCollector(const QueryFilter& f, bool all) : filter(f), collectAll(all) {}
    bool AcceptObject(const btCollisionObject* o) override { return filter.Object(o); }
    void Hit(const btCollisionObject* o, int child, btScalar fraction, const btVector3& normal) override {
        // The child index means something for bodies only; objects of other kinds are looked up
        // with -1.
        Collider* c = WorldState::ColliderOf(o, o->getUserIndex() == KindBody ? child : -1);
        // Returning before maxFraction is lowered matters: a filtered collider must not hide an
        // accepted one behind it.
        if (!filter.Accepts(c)) return;
        // maxFraction stays as it is in this mode, so the cast goes on to the end of the segment.
        // The linear search keeps one record per collider, replaced when a nearer hit arrives.
        if (collectAll) {
            auto it = std::find_if(hits.begin(), hits.end(), [&](const RayHitRecord& h) { return h.collider == c; });
            if (it == hits.end())
                hits.push_back({c, fraction, normal});
            else if (fraction < it->fraction)
                *it = {c, fraction, normal};
            return;
        }
        if (hits.empty() || fraction < hits.front().fraction) hits.assign(1, {c, fraction, normal});
        // Tells CastRay to stop reporting anything farther. With a hit at 0.4, a box entered at
        // 0.7 is then rejected inside its own test.
        maxFraction = fraction;
    }
    QueryFilter filter;
    bool collectAll;
    std::vector<RayHitRecord> hits;
};

RaycastHit MakeHit(Collider* c, const Vector3& point, const btVector3& normal, float distance) {
    RaycastHit h;
    h.point = point;
    // A zero normal is handed on unchanged, since normalizing it would divide by zero.
    h.normal = bt::FromBt(normal.length2() > 0 ? normal.normalized() : normal);
    h.distance = distance;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    // With a body attached, the transform is the body's and not that of the child collider;
    // h.collider still names the exact one.
    h.transform = h.rigidbody ? &h.rigidbody->transform() : &c->transform();
    return h;
}

// Turns a direction and a distance into a unit vector and a finite length. It refuses a direction
// that normalizes to zero and a distance that is zero, negative or NaN; the negated comparison is
// what catches NaN. An infinite maxDistance gives a length of 100000.
bool RayEnds(const Vector3& direction, float maxDistance, Vector3& unit, float& length) {
    unit = direction.normalized();
    if (unit.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    length = std::min(maxDistance, LongestRay);
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    Vector3 unit;
    float length;
    if (!RayEnds(direction, maxDistance, unit, length)) return false;
    // Body changes still waiting must reach Bullet before the broadphase is read, or the ray would
    // meet the old shapes.
    impl->Flush();
    RayCollector cb(MakeFilter(*this, layerMask, triggers), false);
    detail::CastRay(*impl, bt::ToBt(origin), bt::ToBt(origin + unit * length), cb);
    if (cb.hits.empty()) return false;
    // The caller may pass null when a yes or no is enough.
    if (hit) {
        const RayHitRecord& r = cb.hits.front();
        // Fractions are relative to the clipped length, not to maxDistance: 0.25 of a 40 m ray is
        // 10 m.
        float d = float(r.fraction) * length;
        *hit = MakeHit(r.collider, origin + unit * d, r.normal, d);
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggerInteraction triggers) {
    Vector3 unit;
    float length;
    if (!RayEnds(direction, maxDistance, unit, length)) return {};
    impl->Flush();
    RayCollector cb(MakeFilter(*this, layerMask, triggers), true);
    detail::CastRay(*impl, bt::ToBt(origin), bt::ToBt(origin + unit * length), cb);
    // The broadphase does not visit objects in order of distance, so the hits are sorted here.
    // Equal fractions fall back to the collider's serial, which keeps the result repeatable.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const RayHitRecord& a, const RayHitRecord& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.collider->state().serial < b.collider->state().serial;
    });
    std::vector<RaycastHit> out;
    out.reserve(cb.hits.size());
    for (const RayHitRecord& r : cb.hits) {
        float d = float(r.fraction) * length;
        out.push_back(MakeHit(r.collider, origin + unit * d, r.normal, d));
    }
    return out;
}

// Sweeps a sphere with Bullet's own convex test instead of CastRay. The distance is the travel of
// the sphere's centre, while the point lies on the surface hit: with radius 0.5 and a wall 10 m
// straight ahead, the distance is about 9.5 and the point about 10 m away.
bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                              float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    Vector3 unit;
    float length;
    if (!RayEnds(direction, maxDistance, unit, length) || !(radius > 0)) return false;
    impl->Flush();
    struct Sweep final : btCollisionWorld::ConvexResultCallback {
        explicit Sweep(const QueryFilter& f) : filter(f) {}
        // Replaces Bullet's group and mask test, so the layer mask of the query alone decides.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            if (r.m_hitFraction <= 0) return m_closestHitFraction;  // overlapping at the start: not a hit
            const btCollisionObject* o = r.m_hitCollisionObject;
            // For a compound, Bullet passes the child's index in m_triangleIndex. The shape info
            // can be null, and then the lookup uses -1.
            int child = o->getUserIndex() == KindBody && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = WorldState::ColliderOf(o, child);
            // Returning the unchanged fraction makes Bullet carry on as if this hit had not
            // happened. On a tie the first collider stays.
            if (!filter.Accepts(c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            collider = c;
            // Bullet fills this point in world space despite its name, so only the normal may need
            // rotating.
            point = r.m_hitPointLocal;
            normal = normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return m_closestHitFraction;
        }
        QueryFilter filter;
        Collider* collider = nullptr;
        btVector3 point, normal;
    };
    Sweep cb(MakeFilter(*this, layerMask, triggers));
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), bt::ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), bt::ToBt(origin + unit * length));
    impl->dynamics.convexSweepTest(&sphere, from, to, cb, 0);
    if (!cb.collider) return false;
    if (hit) *hit = MakeHit(cb.collider, bt::FromBt(cb.point), cb.normal, float(cb.m_closestHitFraction) * length);
    return true;
}

namespace {
// Gathers each collider touching the probe once. Bullet calls addSingleResult for single contact
// points and may put the probe on either side, so the other side is worked out per call.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const QueryFilter& f, const btCollisionObject* probe) : filter(f), probe(probe) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != probe && filter.Object(o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports points where the shapes are near but still apart; those have a
        // positive distance.
        if (cp.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* other = a->getCollisionObject() == probe ? b : a;
        const btCollisionObject* o = other->getCollisionObject();
        // For a body, the wrapper holds the child shape that was touched, and its user pointer
        // leads to the collider. This relies on child shapes carrying a Collider there.
        Collider* c = o->getUserIndex() == KindBody
                          ? static_cast<Collider*>(other->getCollisionShape()->getUserPointer())
                          : WorldState::ColliderOf(o, -1);
        if (!filter.Accepts(c)) return 0;
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
};
}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    // Written this way round so that NaN is refused along with negative radii. Zero is allowed and
    // becomes a tiny sphere below, which makes it a point test.
    if (!(radius >= 0)) return {};
    impl->Flush();
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world and merely points at the sphere, so both must live
    // until contactTest returns.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::ToBt(center)));
    OverlapCollector cb(MakeFilter(*this, layerMask, triggers), &probe);
    impl->dynamics.contactTest(&probe, cb);
    // Ordering by serial makes the result independent of the order in which Bullet found the
    // contacts.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const Collider* a, const Collider* b) { return a->state().serial < b->state().serial; });
    return cb.found;
}

// Does the full overlap including its sorting, so it costs as much as OverlapSphere. A negative
// radius gives false.
bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, uint32_t layerMask,
                               QueryTriggerInteraction triggers) {
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

}  // namespace engine

/*
 * Casts a segment against collision objects and reports entry points to a RaySink as fractions of
 * the segment. The world version lets the broadphase pick candidates through Visitor, which asks
 * the sink about each before testing it; the list version goes straight to the shapes. Both end in
 * TestShape, which opens compounds, solves boxes and spheres in their local space and leaves other
 * shapes to Bullet through Forward. The sink's maxFraction is the shared state: each test reads it
 * as its limit, so a sink that lowers it in Hit prunes the tests after it.
 */
#include "platform/physics/PhysicsRays.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>

#include "platform/physics/PhysicsInternal.h"

namespace engine::detail {

namespace {

// Segment from + t * (to - from) against a box centred at the origin; false when it starts inside or misses.
bool RayBox(const btVector3& from, const btVector3& delta, const btVector3& half, btScalar limit, btScalar& t,
            btVector3& normal) {
    // The surface counts as inside, so a ray starting exactly on a face does not hit the box.
    if (std::fabs(from.x()) <= half.x() && std::fabs(from.y()) <= half.y() && std::fabs(from.z()) <= half.z())
        return false;
    // Narrows the range of t that lies between the two faces of each axis. From x = -5 with delta
    // 10 and half size 1, the x faces are crossed at 0.4 and 0.6, so enter is 0.4 and the normal
    // is -x. Starting exit at limit rejects a box entered beyond it.
    btScalar enter = 0, exit = limit;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        btScalar o = from[i], d = delta[i], h = half[i];
        // Parallel to these faces, the division would blow up; the ray either runs between them
        // all along or misses.
        if (std::fabs(d) < btScalar(1e-12)) {
            if (o < -h || o > h) return false;
            continue;
        }
        btScalar t0 = (-h - o) / d, t1 = (h - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    if (axis < 0) return false;
    t = enter;
    normal.setZero();
    // The normal points back against the ray, out of the face it came through.
    normal[axis] = delta[axis] > 0 ? -1 : 1;
    return true;
}

// Solves |from + t * delta| = r, with b as half the usual linear term. From (-5, 0, 0) with delta
// (10, 0, 0) and r = 1: a = 100, b = -50, c = 24, disc = 100, so t = (50 - 10) / 100 = 0.4. The
// smaller root is the entry.
bool RaySphere(const btVector3& from, const btVector3& delta, btScalar r, btScalar limit, btScalar& t,
               btVector3& normal) {
    btScalar c = from.length2() - r * r;
    // Starts inside or on the surface.
    if (c <= 0) return false;
    btScalar a = delta.length2(), b = from.dot(delta);
    btScalar disc = b * b - a * c;
    if (a <= 0 || disc < 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    // A negative t means the sphere lies behind the start.
    if (t < 0 || t > limit) return false;
    normal = (from + delta * t).normalized();
    return true;
}

// Bullet's own test for the other shapes, reporting into the sink.
struct Forward final : btCollisionWorld::RayResultCallback {
    Forward(RaySink& s, const btCollisionObject* o, int c) : sink(s), object(o), child(c) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        // Starting from the sink's limit lets Bullet skip hits beyond one already found.
        m_closestHitFraction = s.maxFraction;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        sink.Hit(object, child, r.m_hitFraction, n);
        // Read back after Hit: a nearest-only sink has lowered it, while a collecting sink has
        // left it alone and so keeps receiving farther hits.
        m_closestHitFraction = sink.maxFraction;
        return m_closestHitFraction;
    }
    RaySink& sink;
    const btCollisionObject* object;
    int child;
};

void TestShape(const btCollisionObject* o, int child, const btCollisionShape* shape, const btTransform& pose,
               const btVector3& from, const btVector3& to, RaySink& sink) {
    const int type = shape->getShapeType();
    if (type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE) {
        // Moving the ray into the shape's space keeps its proportions, so t found there is valid
        // for the world segment too. Only the normal has to be turned back.
        btTransform inverse = pose.inverse();
        btVector3 localFrom = inverse * from;
        btVector3 localDelta = inverse.getBasis() * (to - from);
        btScalar t;
        btVector3 n;
        bool hit = false;
        if (type == BOX_SHAPE_PROXYTYPE) {
            btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            hit = RayBox(localFrom, localDelta, half, sink.maxFraction, t, n);
        } else {
            btScalar radius = static_cast<const btSphereShape*>(shape)->getRadius();
            hit = RaySphere(localFrom, localDelta, radius, sink.maxFraction, t, n);
        }
        if (hit) sink.Hit(o, child, t, pose.getBasis() * n);
        return;
    }
    if (type == COMPOUND_SHAPE_PROXYTYPE) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        // The child's index replaces the one passed in, and its pose is built on the parent's.
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            TestShape(o, i, compound->getChildShape(i), pose * compound->getChildTransform(i), from, to, sink);
        return;
    }
    if (type == EMPTY_SHAPE_PROXYTYPE) return;
    Forward forward(sink, o, child);
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o), shape, pose, forward);
}

struct Visitor final : btBroadphaseRayCallback {
    Visitor(const btVector3& f, const btVector3& t, RaySink& s) : from(f), to(t), sink(s) {
        btVector3 dir = (to - from);
        btScalar length = dir.length();
        // A zero-length ray gets an arbitrary axis, which avoids dividing by zero.
        dir = length > 0 ? dir / length : btVector3(1, 0, 0);
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The direction is of unit length, so this limit is a distance and not a fraction.
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at the very start, so the remaining candidates are not
        // tested.
        if (sink.maxFraction <= 0) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!sink.AcceptObject(o)) return true;
        TestShape(o, -1, o->getCollisionShape(), o->getWorldTransform(), from, to, sink);
        return true;
    }
    btVector3 from, to;
    RaySink& sink;
};

}  // namespace

// Candidates do not come sorted by distance; a nearest hit results from the sink lowering
// maxFraction.
void CastRay(WorldState& world, const btVector3& from, const btVector3& to, RaySink& sink) {
    Visitor visitor(from, to, sink);
    world.dynamics.getBroadphase()->rayTest(from, to, visitor);
}

}  // namespace engine::detail

namespace engine::detail {

void CastRay(const btCollisionObject* const* objects, std::size_t count, const btVector3& from, const btVector3& to,
             RaySink& sink) {
    // The caller's list must already be filtered, and its objects must have a shape.
    for (std::size_t i = 0; i < count && sink.maxFraction > 0; ++i)
        TestShape(objects[i], -1, objects[i]->getCollisionShape(), objects[i]->getWorldTransform(), from, to, sink);
}

}  // namespace engine::detail

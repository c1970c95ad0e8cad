// The collider shapes: box, sphere, capsule and triangle mesh.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {

namespace {
// Scale may be negative on a mirrored object, so the colliders pass it through here before using
// it as a size.
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxOf(const Vector3& v) { return std::max({v.x, v.y, v.z}); }

// World-space extents of a box with half-size `half` turned by `q`.
Vector3 RotatedExtents(const Quaternion& q, const Vector3& half) {
    // Each half-axis is rotated on its own and the absolute results are added, which gives the
    // smallest axis-aligned box around the turned one. Half (1, 2, 3) turned 90 degrees about z
    // gives (0, 1, 0) + (2, 0, 0) + (0, 0, 3) = (2, 1, 3).
    return Abs(q * Vector3(half.x, 0, 0)) + Abs(q * Vector3(0, half.y, 0)) + Abs(q * Vector3(0, 0, half.z));
}

// Triangle data that lives exactly as long as the mesh shape using it.
struct MeshStorage {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    // Must stay declared after both vectors: members are built in declaration order, and this one
    // stores raw pointers into them. Resizing either vector later would leave those pointers
    // dangling.
    btTriangleIndexVertexArray array;
    MeshStorage(std::vector<btScalar> v, std::vector<int> i)
        : vertices(std::move(v)), indices(std::move(i)),
          array(int(indices.size() / 3), indices.data(), int(3 * sizeof(int)), int(vertices.size() / 3),
                vertices.data(), int(3 * sizeof(btScalar))) {}
};
// Bullet's mesh shape does not own its triangle data. Having MeshStorage as the first base means
// the data exists before the shape's constructor builds its tree from it, and is destroyed after
// the shape.
class OwnedTriangleMesh final : private MeshStorage, public btBvhTriangleMeshShape {
public:
    OwnedTriangleMesh(std::vector<btScalar> v, std::vector<int> i)
        : MeshStorage(std::move(v), std::move(i)), btBvhTriangleMeshShape(&array, true) {}
};
}  // namespace

// ---- box ----

void BoxCollider::SetCenter(const Vector3& c) {
    centerValue = c;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
    // A negative size would reverse the limits given to std::clamp in ClosestPoint, which is
    // undefined behaviour.
    sizeValue = Abs(s);
    ShapeChanged();
}

Bounds BoxCollider::bounds() const {
    Vector3 half = Vector3::Scale(sizeValue, Abs(transform().lossyScale())) * 0.5f;
    return Bounds::FromCenterExtents(WorldPoint(centerValue), RotatedExtents(transform().rotation(), half));
}

// Works in the box's own frame, undoing rotation but not scale, because the half-size already
// carries the scale. With half (1, 1, 1), local (3, 0.5, 0) clamps to (1, 0.5, 0); a point inside
// comes back as itself, up to rounding.
Vector3 BoxCollider::ClosestPoint(const Vector3& point) const {
    Quaternion q = transform().rotation();
    Vector3 c = WorldPoint(centerValue);
    Vector3 half = Vector3::Scale(sizeValue, Abs(transform().lossyScale())) * 0.5f;
    Vector3 local = Quaternion::Inverse(q) * (point - c);
    Vector3 clamped(std::clamp(local.x, -half.x, half.x), std::clamp(local.y, -half.y, half.y),
                    std::clamp(local.z, -half.z, half.z));
    return c + q * clamped;
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vector3& scale, bool) const {
    // The floor keeps a flat box from having zero thickness: a size of 0 on y becomes a half-size
    // of 0.0001.
    Vector3 half = Vector3::Max(Vector3::Scale(sizeValue, scale) * 0.5f, Vector3(1e-4f, 1e-4f, 1e-4f));
    return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
}

// Can be zero for a flat box; RebuildBody puts its own floor under the result before using it as a
// weight.
float BoxCollider::Volume(const Vector3& scale) const {
    Vector3 s = Vector3::Scale(sizeValue, scale);
    return s.x * s.y * s.z;
}

void BoxCollider::Reflect(ClassBuilder<BoxCollider>& c) {
    c.Inherit<Collider>();
    // Writes through reflection go through the setters, so they get the same absolute value and
    // ShapeChanged call as writes from code.
    c.Property<Vector3>("center", [](BoxCollider& b) { return b.center(); },
                        [](BoxCollider& b, Vector3 v) { b.SetCenter(v); });
    c.Property<Vector3>("size", [](BoxCollider& b) { return b.size(); },
                        [](BoxCollider& b, Vector3 v) { b.SetSize(v); });
}

// ---- sphere ----

void SphereCollider::SetCenter(const Vector3& c) {
    centerValue = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    radiusValue = std::fabs(r);
    ShapeChanged();
}

// A sphere stays round under uneven scale by following the largest axis: radius 0.5 under scale
// (1, -3, 2) gives 1.5.
float SphereCollider::WorldRadius() const { return radiusValue * MaxOf(Abs(transform().lossyScale())); }

Bounds SphereCollider::bounds() const {
    float r = WorldRadius();
    return Bounds::FromCenterExtents(WorldPoint(centerValue), {r, r, r});
}

Vector3 SphereCollider::ClosestPoint(const Vector3& point) const {
    Vector3 c = WorldPoint(centerValue);
    Vector3 d = point - c;
    float r = WorldRadius();
    // A point inside is its own closest point. This test also catches a point exactly at the
    // centre, where there would be no direction to normalize.
    return d.sqrMagnitude() <= r * r ? point : c + d.normalized() * r;
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vector3& scale, bool) const {
    // Takes the largest component without Abs, so the scale must already be non-negative, as
    // RebuildBody passes it.
    return std::make_unique<btSphereShape>(std::max(radiusValue * MaxOf(scale), 1e-4f));
}

float SphereCollider::Volume(const Vector3& scale) const {
    float r = radiusValue * MaxOf(scale);
    return 4.0f / 3.0f * Mathf::PI * r * r * r;
}

void SphereCollider::Reflect(ClassBuilder<SphereCollider>& c) {
    c.Inherit<Collider>();
    c.Property<Vector3>("center", [](SphereCollider& s) { return s.center(); },
                        [](SphereCollider& s, Vector3 v) { s.SetCenter(v); });
    c.Property<float>("radius", [](SphereCollider& s) { return s.radius(); },
                      [](SphereCollider& s, float v) { s.SetRadius(v); });
}

// ---- capsule ----

void CapsuleCollider::SetCenter(const Vector3& c) {
    centerValue = c;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
    radiusValue = std::fabs(r);
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    heightValue = std::fabs(h);
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int a) {
    // The axis is used as a vector index and to pick the Bullet shape, so it is held to 0, 1 or 2
    // for x, y or z.
    axis = std::clamp(a, 0, 2);
    ShapeChanged();
}

namespace {
// Radius and full height of a capsule under a scale: the radius takes the larger of the two cross axes.
void ScaledCapsule(float radius, float height, int axis, const Vector3& scale, float& r, float& h) {
    // The modulo picks the two axes other than the capsule's own: for axis 1 they are 2 and 0.
    float a = scale[(axis + 1) % 3], b = scale[(axis + 2) % 3];
    r = radius * std::max(a, b);
    // The height includes both caps, so it cannot drop below two radii. Radius 0.5 and height 2 on
    // y under scale (1, 1, 3) give r = 1.5 and h = max(2, 3) = 3, which is a sphere.
    h = std::max(height * scale[axis], 2 * r);
}
}  // namespace

// Finds the centres of the two end caps in world space; the capsule is every point within r of the
// segment between them. For r = 0.5 and h = 2 the ends lie 0.5 either side of the centre.
// ScaledCapsule keeps that half-length from going negative.
void CapsuleCollider::Segment(Vector3& a, Vector3& b, float& r) const {
    float h;
    ScaledCapsule(radiusValue, heightValue, axis, Abs(transform().lossyScale()), r, h);
    Vector3 along;
    along[axis] = 1;
    Vector3 c = WorldPoint(centerValue);
    Vector3 half = transform().rotation() * along * (h * 0.5f - r);
    a = c - half;
    b = c + half;
}

Bounds CapsuleCollider::bounds() const {
    Vector3 a, b;
    float r;
    Segment(a, b, r);
    // A box around the two cap centres, grown by the radius on each side, encloses the capsule
    // exactly.
    return Bounds::FromMinMax(Vector3::Min(a, b) - Vector3(r, r, r), Vector3::Max(a, b) + Vector3(r, r, r));
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& point) const {
    Vector3 a, b;
    float r;
    Segment(a, b, r);
    Vector3 ab = b - a;
    // t is how far along the segment the point projects, clamped to its ends. When the capsule is
    // a sphere both ends coincide, and the check avoids dividing by zero.
    float t = ab.sqrMagnitude() > 0 ? Mathf::Clamp01(Vector3::Dot(point - a, ab) / ab.sqrMagnitude()) : 0;
    Vector3 onAxis = a + ab * t;
    Vector3 d = point - onAxis;
    return d.sqrMagnitude() <= r * r ? point : onAxis + d.normalized() * r;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vector3& scale, bool) const {
    float r, h;
    ScaledCapsule(radiusValue, heightValue, axis, scale, r, h);
    r = std::max(r, 1e-4f);
    // Bullet measures a capsule between its cap centres, so both radii come off the full height.
    // Raising r to its floor can make the difference negative, hence the clamp at 0.
    float cylinder = std::max(0.0f, h - 2 * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

float CapsuleCollider::Volume(const Vector3& scale) const {
    float r, h;
    ScaledCapsule(radiusValue, heightValue, axis, scale, r, h);
    // A cylinder between the cap centres plus one whole sphere made of the two caps.
    return Mathf::PI * r * r * (h - 2 * r) + 4.0f / 3.0f * Mathf::PI * r * r * r;
}

void CapsuleCollider::Reflect(ClassBuilder<CapsuleCollider>& c) {
    c.Inherit<Collider>();
    c.Property<Vector3>("center", [](CapsuleCollider& s) { return s.center(); },
                        [](CapsuleCollider& s, Vector3 v) { s.SetCenter(v); });
    c.Property<float>("radius", [](CapsuleCollider& s) { return s.radius(); },
                      [](CapsuleCollider& s, float v) { s.SetRadius(v); });
    c.Property<float>("height", [](CapsuleCollider& s) { return s.height(); },
                      [](CapsuleCollider& s, float v) { s.SetHeight(v); });
    c.Property<int>("direction", [](CapsuleCollider& s) { return s.direction(); },
                    [](CapsuleCollider& s, int v) { s.SetDirection(v); });
}

// ---- mesh ----

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    // Drops an incomplete last triangle: 7 indices become 6.
    indices.resize(indices.size() / 3 * 3);
    // One bad index empties the whole mesh, replacing the previous one too. Later code can
    // therefore index the vertices without checking.
    for (int i : indices)
        if (i < 0 || std::size_t(i) >= vertices.size()) {
            Debug::LogError("MeshCollider on '" + name() + "': a triangle index is out of range; mesh ignored");
            vertices.clear();
            indices.clear();
            break;
        }
    vertexList = std::move(vertices);
    indexList = std::move(indices);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool c) {
    convexFlag = c;
    ShapeChanged();
}

Bounds MeshCollider::bounds() const {
    // Without vertices there is no front() to start from, so the result is a zero-size box at the
    // object's position.
    if (vertexList.empty()) return Bounds(transform().position(), Vector3::zero());
    Vector3 lo = vertexList.front(), hi = lo;
    for (const Vector3& v : vertexList) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    // Rotating the local box rather than each vertex can give a looser box than the mesh needs.
    // The vertex loop runs on every call, as nothing is cached.
    Bounds local = Bounds::FromMinMax(lo, hi);
    Vector3 half = Vector3::Scale(local.extents, Abs(transform().lossyScale()));
    return Bounds::FromCenterExtents(WorldPoint(local.center), RotatedExtents(transform().rotation(), half));
}

// Measures against the world bounding box, so the result can lie off the mesh's surface.
Vector3 MeshCollider::ClosestPoint(const Vector3& point) const { return bounds().ClosestPoint(point); }

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const Vector3& scale, bool onBody) const {
    // An empty shape instead of null lets RebuildBody use the result without a check.
    if (vertexList.empty() || indexList.empty()) return std::make_unique<btEmptyShape>();
    std::vector<btScalar> points;
    points.reserve(vertexList.size() * 3);
    for (const Vector3& v : vertexList) {
        // Scale is baked into the points, so a new scale needs a new shape.
        btVector3 p = bt::ToBt(Vector3::Scale(v, scale));
        points.insert(points.end(), {p.x(), p.y(), p.z()});
    }
    // Bullet's triangle mesh shape is meant for objects that do not move, so a mesh on a body uses
    // its hull even when convex is off.
    if (onBody || convexFlag) {
        if (onBody && !convexFlag)
            Debug::LogWarning("MeshCollider on '" + name() + "' is on a Rigidbody: it collides as its convex hull");
        auto hull =
            std::make_unique<btConvexHullShape>(points.data(), int(vertexList.size()), int(3 * sizeof(btScalar)));
        // The hull shape has copied the points, so the local vector may go; this call drops those
        // that are not corners of the hull.
        hull->optimizeConvexHull();
        return hull;
    }
    // The mirror between our axes and Bullet's reverses winding; swapping two corners keeps the front side.
    std::vector<int> triangles;
    triangles.reserve(indexList.size());
    for (std::size_t i = 0; i + 2 < indexList.size(); i += 3)
        triangles.insert(triangles.end(), {indexList[i], indexList[i + 2], indexList[i + 1]});
    return std::make_unique<OwnedTriangleMesh>(std::move(points), std::move(triangles));
}

float MeshCollider::Volume(const Vector3& scale) const {
    // These bounds already contain the object's scale; applying the parameter as well would count
    // it twice.
    Bounds b = bounds();
    (void)scale;
    return b.size().x * b.size().y * b.size().z;
}

void MeshCollider::Reflect(ClassBuilder<MeshCollider>& c) {
    c.Inherit<Collider>();
    c.Property<bool>("convex", [](MeshCollider& m) { return m.convex(); },
                     [](MeshCollider& m, bool v) { m.SetConvex(v); });
}

}  // namespace engine
